#pragma once
// Les pièces des écrans de connexion qui montrent les fournisseurs
// d'identité : leurs marques (tracés vectoriels à toute taille), le bouton
// « Continuer avec … » avec son attente, et le séparateur « ou ».

#include "Boutons.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"

#include <QtGui/QPainterPath>

class QPainter;

namespace MarquesFournisseurs {

// Les quatre parties du G (données de chemin dans une boîte de 18), chacune
// avec sa couleur, construites une fois.
struct Partie {
    QPainterPath chemin;
    QColor couleur;
};
const QList<Partie>& partiesGoogle();
// Les quatre carrés (x, y en unités de côté / 21) et leurs couleurs.
struct Carre {
    double x;
    double y;
    QColor couleur;
};
const QList<Carre>& carresMicrosoft();
// La pomme dans une boîte de 24.
const QPainterPath& pomme();

// Un chemin de boîte `boite` mis à l'échelle min(l, h) / boite depuis l'origine.
QPainterPath aLEchelle(const QPainterPath& chemin, double boite, QSizeF taille);

// Les marques dans un carré de côté `cote` posé en `origine`.
void dessinerGoogle(QPainter& p, QPointF origine, double cote);
void dessinerMicrosoft(QPainter& p, QPointF origine, double cote);
void dessinerApple(QPainter& p, QPointF origine, double cote, bool sombre);
void dessiner(QPainter& p, FournisseurDeConnexion f, QPointF origine, double cote, bool sombre);

}  // namespace MarquesFournisseurs

// Une marque seule, cachée de l'accessibilité (le bouton qui la porte la nomme).
class MarqueFournisseur final : public QWidget {
    Q_OBJECT
public:
    MarqueFournisseur(FournisseurDeConnexion fournisseur, double cote, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FournisseurDeConnexion fournisseur_;
    double cote_;
};

// Deux filets et « ou » entre eux.
class SeparateurOu final : public QWidget {
    Q_OBJECT
public:
    explicit SeparateurOu(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class BoutonFournisseur final : public BoutonBase {
    Q_OBJECT
public:
    BoutonFournisseur(FournisseurDeConnexion fournisseur, bool enCours, bool actif, std::function<void()> action,
                      QWidget* parent = nullptr);
    void definirEnCours(bool enCours);
    void definirActif(bool actif);
    FournisseurDeConnexion fournisseur() const { return fournisseur_; }
    // « Connexion… » pendant l'attente, sinon « Continuer avec <nom> ».
    QString titre() const;
    QColor couleurEncre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void majEtat();
    FournisseurDeConnexion fournisseur_;
    bool enCours_;
    bool actif_;
};
