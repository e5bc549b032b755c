#pragma once
// Les surfaces des écrans et des feuilles : la carte, la rangée de carte,
// la carte vide en pointillés, la section de feuille et son surtitre,
// l'étiquette de groupe, le filet, la vignette de pictogramme et le fond des
// menus.

#include "Boutons.h"
#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"

#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class QGraphicsDropShadowEffect;

class QPainter;
class Texte;

// Le fond lissé d'un rectangle arrondi. Posé sur les pixels, ce que ses coins
// laissent entier (rangées ou colonnes) se peint d'un aplat, au pixel près
// comme le tracé lissé le peindrait : seules les bandes des coins passent par lui.
void remplirArrondi(QPainter& p, const QRectF& r, double rayon, const QColor& fond);
// Le filet intérieur lissé d'un rectangle arrondi, d'une épaisseur donnée : le
// tracé de r rentré d'une demi-épaisseur. Posé sur les pixels, d'une épaisseur
// entière, ses côtés droits se peignent d'aplats et seuls ses coins passent par
// le tracé, au pixel près.
void tracerArrondi(QPainter& p, const QRectF& r, double rayon, const QColor& couleur, double epaisseur);

class Carte final : public QWidget {
    Q_OBJECT
public:
    explicit Carte(std::optional<double> rembourrage = std::nullopt, bool emphase = false, QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return contenu_; }
    double epaisseurBordure() const { return emphase_ ? 1.5 : 1; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool emphase_;
    QVBoxLayout* contenu_;
};

class CarteRangee final : public BoutonBase {
    Q_OBJECT
public:
    CarteRangee(Picto picto, QString titre, std::optional<QString> sousTitre, int lignesSousTitre,
                QWidget* fin = nullptr, QWidget* parent = nullptr);
    QLabel* sousTitre() const { return sousTitre_; }
    int margeVerticale() const { return sousTitre_ ? 12 : 10; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* titre_;
    QLabel* sousTitre_ = nullptr;
};

// La rangée d'une liste où l'on choisit une entrée (familles de thèmes,
// espaces) : un bouton fait d'enfants, sur le lavis quand elle est choisie
// (dans les coins arrondis de sa carte), lue comme sélectionnée.
class RangeeChoisie : public BoutonBase {
    Q_OBJECT
public:
    RangeeChoisie(bool choisie, QWidget* parent = nullptr);
    bool choisie() const { return choisie_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool choisie_;
};

class CarteVide final : public QWidget {
    Q_OBJECT
public:
    explicit CarteVide(std::function<void()> action = nullptr, QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return contenu_; }
    bool estBouton() const { return action_ != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    std::function<void()> action_;
    QVBoxLayout* contenu_;
    bool presse_ = false;
};

class SurtitreDeFeuille final : public QWidget {
    Q_OBJECT
public:
    explicit SurtitreDeFeuille(const QString& texte, QWidget* parent = nullptr);
};

class SectionDeFeuille final : public QWidget {
    Q_OBJECT
public:
    SectionDeFeuille(const QString& titre, std::optional<QString> description, bool premiere,
                     QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return contenu_; }

private:
    QVBoxLayout* contenu_;
};

class EtiquetteGroupe final : public QWidget {
    Q_OBJECT
public:
    EtiquetteGroupe(const QString& texte, double marge, QWidget* parent = nullptr);
    QString texte() const;
    Texte* libelle() const { return etiquette_; }

private:
    Texte* etiquette_;
};

// Un filet d'un pixel de l'écran, dans la couleur des séparateurs.
class Separateur final : public QWidget {
    Q_OBJECT
public:
    explicit Separateur(QWidget* parent = nullptr);
    static double hauteur();
    // Le filet en haut de `sur`, sur la largeur donnée : une rangée le peint
    // elle-même, sans widget de plus.
    static void peindre(QPainter& p, const QWidget* sur, double largeur);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class VignettePicto final : public QWidget {
    Q_OBJECT
public:
    VignettePicto(Picto picto, double cote, std::optional<QColor> teinte = std::nullopt,
                  std::optional<QColor> encre = std::nullopt, QWidget* parent = nullptr);
    double rayon() const { return cote_ >= 36 ? 13 : 9; }
    double cotePicto() const { return cote_ * 0.58; }
    // Une teinte qui suit le thème : le rôle est résolu à chaque dessin.
    void definirTeinte(Role role);
    QColor teinte() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    double cote_;
    std::optional<QColor> teinte_;
    std::optional<QColor> encre_;
    std::optional<Role> roleTeinte_;
};

// La surface flottante des menus et des sommaires, avec son ombre.
class FondDeMenu final : public QWidget {
    Q_OBJECT
public:
    enum class Ombre { menu, sommaire };
    FondDeMenu(Ombre ombre, double rembourrage, QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return contenu_; }
    QWidget* surface() const { return surface_; }
    double opaciteOmbre() const;
    // La place laissée autour de la surface pour l'ombre.
    static QMargins margesOmbre(Ombre ombre);

    void majOmbre();

protected:
    void changeEvent(QEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    Ombre ombre_;
    QWidget* surface_;
    QVBoxLayout* contenu_;
    QGraphicsDropShadowEffect* effet_;
};
