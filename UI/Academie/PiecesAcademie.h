#pragma once
// Les petites vues de l'académie, partagées par la liste des parcours et la
// page d'une vidéo : le cadre défilant de la page, la surface cliquable des
// cartes, la barre d'avancement, le badge d'état, la vignette d'une vidéo, le
// voile « Lire la vidéo » posé sur le lecteur avant la lecture, et le bouton
// en capsule.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <optional>

class API;
class QVBoxLayout;
class Texte;

namespace PiecesAcademie {
// Le triangle de lecture dans `cadre`, son côté plat un peu rentré.
QPainterPath triangleDeLecture(const QRectF& cadre);
// La part remplie d'une barre : 0 sous 0, au plus 1.
double partBornee(double part);

struct Teinte {
    Role encre;
    std::optional<Role> fond;  // à 10 %
    Role bord;
    double opaciteBord = 1;
};
Teinte teinte(const QString& etat);
}  // namespace PiecesAcademie

// La page défilante : une pile alignée à gauche, marges de 24, au plus 896 de
// large, centrée dans la largeur.
// `rafraichir` : l'action de F5 et Ctrl+R sur la page (aucune : pas de rafraîchissement).
class PageAcademie final : public QScrollArea {
    Q_OBJECT
public:
    explicit PageAcademie(double espacement, TirerPourRafraichir::Action rafraichir = {}, QWidget* parent = nullptr);
    QVBoxLayout* pile() const { return pile_; }
    TirerPourRafraichir* rafraichissement() const { return rafraichir_; }

private:
    QVBoxLayout* pile_;
    TirerPourRafraichir* rafraichir_ = nullptr;
};

// Une carte cliquable : fond `carte`, lavis à 60 % sous le pointeur, coins de 12, bord `bordure`.
class SurfaceCliquable final : public BoutonBase {
    Q_OBJECT
public:
    explicit SurfaceCliquable(std::function<void()> action, QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return contenu_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QVBoxLayout* contenu_;
};

class BarreAcademie final : public QWidget {
    Q_OBJECT
public:
    explicit BarreAcademie(double part, QWidget* parent = nullptr);
    double part() const { return part_; }
    void definirPart(double part);
    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double part_;
};

// Rien sans libellé ; sinon une capsule teintée selon l'état servi.
class BadgeDEtat final : public QWidget {
    Q_OBJECT
public:
    BadgeDEtat(QString etat, QString libelle, QWidget* parent = nullptr);
    void definir(QString etat, QString libelle);
    const QString& libelle() const { return libelle_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString etat_;
    QString libelle_;
};

// La vignette 16:9 d'une vidéo : le lavis, puis l'image servie par-dessus
// (rognée pour remplir), par le cache partagé des vignettes.
class VignetteAcademie final : public QWidget {
    Q_OBJECT
public:
    explicit VignetteAcademie(QString chemin, QWidget* parent = nullptr);
    void utiliser(API* api) { api_ = api; }
    const QImage& image() const { return image_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return largeur * 9 / 16; }
    QSize sizeHint() const override { return {320, 180}; }
    // Les coins arrondis du dessin (aucun : un rectangle).
    void definirRayon(double rayon) { rayon_ = rayon; }
    // En tête de carte : le haut arrondi de la carte, un filet `bordure` dessous.
    void definirCarte(bool carte) { carte_ = carte; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void charger();
    QString chemin_;
    API* api_ = nullptr;
    QImage image_;
    QPointer<QObject> tache_;
    double rayon_ = 0;
    bool carte_ = false;
};

// Le voile posé sur le lecteur tant que la vidéo n'a pas démarré : la
// vignette, un disque noir à 55 % et le triangle blanc ; « Lire la vidéo ».
class VignetteAvantLecture final : public BoutonBase {
    Q_OBJECT
public:
    VignetteAvantLecture(QString chemin, std::function<void()> lire, QWidget* parent = nullptr);
    VignetteAcademie* vignette() const { return vignette_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    VignetteAcademie* vignette_;
    QWidget* disque_;
};

// Le bouton en capsule : pictogramme avant, titre en 14 moyen, pictogramme après.
class BoutonAcademie final : public BoutonBase {
    Q_OBJECT
public:
    BoutonAcademie(QString titre, std::optional<Picto> avant, std::optional<Picto> apres,
                   std::optional<QString> aide, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<Picto> avant_;
    std::optional<Picto> apres_;
};
