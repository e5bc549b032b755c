#pragma once
// Le bouton compact : une capsule d'au moins 96 points de large qui lance
// une action, ou ouvre le menu de téléchargement d'un document produit (sans
// flèche de menu).

#include "Boutons.h"
#include "VignetteFichier.h"

#include <QtCore/QPointer>

class PanneauDeMenu;

class BoutonCompact final : public BoutonBase {
    Q_OBJECT
public:
    BoutonCompact(QString titre, std::optional<Picto> picto, bool principal, bool destructif, bool actif, bool enCours,
                  double hauteur, std::function<void()> action,
                  std::optional<ChoixDeTelechargement> choix = std::nullopt, QWidget* parent = nullptr);

    // Les mesures d'une capsule qui n'a pas celles de sa hauteur (texte, pictogramme,
    // espace entre eux, marge de chaque côté, largeur au moins).
    struct Mesures {
        double texte;
        double picto;
        double espacement;
        double marge;
        double largeurMin;
    };
    void definirMesures(const Mesures& m);
    void definirActif(bool actif);
    void definirEnCours(bool enCours);
    void definirChoix(std::optional<ChoixDeTelechargement> choix);
    bool actif() const { return actif_; }
    bool enCours() const { return enCours_; }
    // La capsule d'accent (halo, pression) : principal et actif.
    bool accent() const { return principal_ && actif_; }
    QColor couleurEncre() const;
    HaloMagnetique* halo() const { return halo_; }
    // Le menu de téléchargement ouvert, s'il l'est.
    PanneauDeMenu* menu() const;
    bool menuOuvert() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;

private:
    void majEtat();
    void ouvrirMenu();
    Mesures mesures() const;
    bool principal_;
    bool destructif_;
    bool actif_;
    bool enCours_;
    double hauteur_;
    std::optional<Picto> picto_;
    std::optional<Mesures> mesures_;
    std::function<void()> action_;
    std::optional<ChoixDeTelechargement> choix_;
    // La lueur peut vivre chez un ancêtre, qui la détruit parfois avant le bouton.
    QPointer<HaloMagnetique> halo_;
    QPointer<QWidget> fenetreMenu_;
};
