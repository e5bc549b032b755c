#pragma once
// Les pièces des écrans de connexion qui montrent les fournisseurs
// d'identité : leurs marques (tracés vectoriels à toute taille), le bouton
// « Continuer avec … » avec son attente, et le séparateur « ou ».

#include "Boutons.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"

#include <QtGui/QPainterPath>

class QPainter;

namespace MarquesFournisseurs {

// Une partie du G (données de chemin dans une boîte de 18) et sa couleur.
struct Partie {
    QPainterPath chemin;
    QColor couleur;
};
// Un carré (x, y en unités de côté / 21) et sa couleur.
struct Carre {
    double x;
    double y;
    QColor couleur;
};

// Un chemin de boîte `boite` mis à l'échelle min(l, h) / boite depuis l'origine.
QPainterPath aLEchelle(const QPainterPath& chemin, double boite, QSizeF taille);

// La marque d'un fournisseur dans un carré de côté `cote` posé en `origine`.
void dessiner(QPainter& p, FournisseurDeConnexion f, QPointF origine, double cote, bool sombre);

}  // namespace MarquesFournisseurs

// Une marque seule, cachée de l'accessibilité (le bouton qui la porte la nomme).
class MarqueFournisseur : public QWidget {
    Q_OBJECT
public:
    MarqueFournisseur(FournisseurDeConnexion fournisseur, double cote, QWidget* parent = nullptr);
    FournisseurDeConnexion fournisseur() const { return fournisseur_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FournisseurDeConnexion fournisseur_;
    double cote_;
};

class MarqueGoogle final : public MarqueFournisseur {
    Q_OBJECT
public:
    explicit MarqueGoogle(double cote, QWidget* parent = nullptr);
    // Les quatre parties du G, construites une fois.
    static const QList<MarquesFournisseurs::Partie>& parties();
    static void dessiner(QPainter& p, QPointF origine, double cote);
};

class MarqueMicrosoft final : public MarqueFournisseur {
    Q_OBJECT
public:
    explicit MarqueMicrosoft(double cote, QWidget* parent = nullptr);
    // Les quatre carrés, construits une fois.
    static const QList<MarquesFournisseurs::Carre>& carres();
    static void dessiner(QPainter& p, QPointF origine, double cote);
};

// La pomme, noire sur fond clair et blanche en sombre.
class MarqueApple final : public MarqueFournisseur {
    Q_OBJECT
public:
    explicit MarqueApple(double cote, QWidget* parent = nullptr);
    // Son contour dans une boîte de 24.
    static const QPainterPath& pomme();
    static void dessiner(QPainter& p, QPointF origine, double cote, bool sombre);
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
