#pragma once
// Les boutons de l'application : le bouton principal (capsule d'accent avec
// sa lueur), le bouton discret, le bouton rond à pictogramme, le lien et
// l'entrée de menu ; plus le survol arrondi des rangées.
//
// Tous montrent la main au survol quand ils sont actifs, se voient au
// clavier (Tab, Espace et Entrée) et portent un nom accessible.

#include "Core/Apparence/Picto.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/HaloMagnetique.h"
#include "UI/Theme.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <memory>
#include <optional>

class Animateur;
class QGraphicsOpacityEffect;
class QPainter;

// ---- Les styles : ce que reçoit un bouton des écrans pour se comporter
// comme ceux de la trousse ----

// La main au survol tant que la vue est active ; la flèche quand elle ne
// l'est plus (Qt rend le curseur quand la vue disparaît).
class CurseurMain final : public QObject {
    Q_OBJECT
public:
    explicit CurseurMain(QWidget* vue);
    static void appliquer(QWidget* vue);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
};

// L'étiquette atténuée pendant l'appui, sans animation.
class AttenuationDAppui final : public QObject {
    Q_OBJECT
public:
    AttenuationDAppui(QAbstractButton* bouton, double opaciteAppui);
    double opacite() const;

private:
    // L'effet appartient au bouton : un autre effet posé ensuite le détruit.
    QPointer<QGraphicsOpacityEffect> effet_;
};

// L'anneau du focus venu du clavier : `lien` à 0,55, 2 points, autour de la
// forme (sur son bord quand elle remplit la vue).
namespace AnneauDeFocus {
void dessiner(QPainter& p, const QWidget* vue, const QRectF& forme, double rayon);
// Un focus reçu par Tab, Maj+Tab, un raccourci ou le programme (pas par un clic).
bool venuDuClavier(Qt::FocusReason raison);
}  // namespace AnneauDeFocus

// Le clavier d'une rangée peinte à la main (un QAbstractButton nu) : Entrée et
// celle du pavé la pressent comme Espace, et elle se repeint quand son focus
// change ; `focusClavier` dit si l'anneau se montre.
class ClavierDeRangee final : public QObject {
    Q_OBJECT
public:
    explicit ClavierDeRangee(QAbstractButton* rangee);
    static bool focusClavier(const QWidget* rangee);

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    bool clavier_ = false;
};

// Le style ordinaire : la main, et l'étiquette à 0,62 pendant l'appui.
namespace BoutonQuorel {
inline constexpr double opaciteAppui = 0.62;
inline double opacite(bool presse) {
    return presse ? opaciteAppui : 1;
}
void habiller(QAbstractButton* bouton);
}  // namespace BoutonQuorel

// Les rangées d'une liste de choix : étiquette en `encre`, 0,6 pendant l'appui.
namespace LigneDeChoix {
inline constexpr double opaciteAppui = 0.6;
inline double opacite(bool presse) {
    return presse ? opaciteAppui : 1;
}
void habiller(QAbstractButton* bouton);
}  // namespace LigneDeChoix

// Le bouton plat de Qt, avec la main.
namespace BoutonNu {
void habiller(QAbstractButton* bouton);
}

// La capsule d'accent : `action`, `actionSurvol` sous le pointeur (fondu de
// 0,2 s), `champ` quand le bouton est inactif ; 0,97 pendant l'appui.
namespace StyleAction {
inline constexpr int fonduSurvolMs = 200;
inline constexpr int fonduAppuiMs = 150;
QColor fond(bool actif, double survol, const QWidget* vue);
// L'échelle visée : 0,97 pour un bouton actif pressé, hors mouvement réduit.
double echelleVisee(bool actif, bool presse);
}  // namespace StyleAction

// Sans fond : l'appui et le halo seulement (l'étiquette porte sa surface).
namespace StyleNeutre {
using StyleAction::echelleVisee;
}

// Ce que partagent les boutons : survol, pression, curseur, focus.
class BoutonBase : public QAbstractButton {
    Q_OBJECT
public:
    explicit BoutonBase(QWidget* parent = nullptr);
    bool survole() const { return survole_; }
    // L'échelle de pression du moment (1, ou vers 0,97 pendant l'appui).
    double echellePression() const;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void hideEvent(QHideEvent*) override;
    // Le cercle ou la capsule de focus clavier.
    void dessinerFocus(QPainter& p, const QRectF& forme, double rayon);
    // Qui presse se rétrécit (styles d'accent) : à appeler depuis les sous-classes.
    void suivrePression(bool actif);
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void appliquerCurseur();
    // La durée du fondu de survol (0,12 s ; 0,2 s pour la capsule d'accent).
    void definirFonduSurvol(int ms) { fonduSurvol_ = ms; }
    bool focusClavier() const { return focusClavier_ && hasFocus(); }
    // Le rouet tourne tant que `enCours` est vrai.
    void faireTourner(bool enCours);
    int phase() const { return phase_; }
    Animateur* survolAnime_;

private:
    bool survole_ = false;
    bool suitPression_ = false;
    bool focusClavier_ = false;
    int fonduSurvol_ = 120;
    int phase_ = 0;
    std::unique_ptr<Plateforme::Echeance> tour_;
    Animateur* pression_;
};

class BoutonPrincipal final : public BoutonBase {
    Q_OBJECT
public:
    BoutonPrincipal(QString titre, std::optional<Picto> picto, double hauteur, QWidget* parent = nullptr);

    void definirEnCours(bool enCours);
    void definirActif(bool actif);
    bool enCours() const { return enCours_; }
    bool actif() const { return actif_; }
    HaloMagnetique* halo() const { return halo_; }

    // Taille du texte et côté du pictogramme selon la hauteur.
    static std::pair<double, double> tailles(double hauteur);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;

private:
    void majEtat();
    double hauteur_;
    std::optional<Picto> picto_;
    bool enCours_ = false;
    bool actif_ = true;
    // La lueur peut vivre chez un ancêtre, qui la détruit parfois avant le bouton.
    QPointer<HaloMagnetique> halo_;
};

class BoutonDiscret final : public BoutonBase {
    Q_OBJECT
public:
    BoutonDiscret(QString titre, std::optional<Picto> picto, double hauteur, bool destructif = false,
                  QWidget* parent = nullptr);
    void definirEnCours(bool enCours);
    void definirActif(bool actif);
    QColor couleurEncre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double hauteur_;
    std::optional<Picto> picto_;
    bool destructif_;
    bool enCours_ = false;
    bool actif_ = true;
};

class BoutonRond final : public BoutonBase {
    Q_OBJECT
public:
    enum class Allure { action, carte, nu };
    BoutonRond(Picto picto, Allure allure, double cote, std::optional<Theme::Nuance> encre = std::nullopt,
               std::optional<QString> libelle = std::nullopt, QWidget* parent = nullptr);
    void definirEnCours(bool enCours);
    double cotePicto() const;
    Allure allure() const { return allure_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    Allure allure_;
    double cote_;
    std::optional<Theme::Nuance> encre_;
    bool enCours_ = false;
    // La lueur peut vivre chez un ancêtre, qui la détruit parfois avant le bouton.
    QPointer<HaloMagnetique> halo_;
};

class Lien final : public BoutonBase {
    Q_OBJECT
public:
    Lien(QString titre, std::optional<Picto> picto = std::nullopt, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // La graisse du texte, demi-grasse d'ordinaire.
    void definirGraisse(QFont::Weight graisse);
    // La couleur du lien ; éteint, l'encre tertiaire.
    QColor couleurEncre() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<Picto> picto_;
    QFont::Weight graisse_ = QFont::DemiBold;
};

namespace BoutonMenu {
// Une entrée de menu : titre, pictogramme modèle de 20 points au trait 2.
QAction* creer(const QString& titre, Picto picto, bool destructif, std::function<void()> action, QObject* parent);
}  // namespace BoutonMenu

// Le fond arrondi qui marque une rangée retenue ou survolée : posé sur une
// vue, il peint sous son contenu (la teinte, ou le lavis ; à 60 % au survol).
class SurvolQuorel : public QObject {
    Q_OBJECT
public:
    SurvolQuorel(QWidget* vue, bool retenu, double rayon, std::optional<Theme::Nuance> teinte = std::nullopt,
                 bool rond = false);
    void definirRetenu(bool retenu);
    bool survole() const { return survole_; }
    // L'opacité du fond en ce moment (0 : rien).
    double opacite() const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* vue_;
    bool retenu_;
    double rayon_;
    std::optional<Theme::Nuance> teinte_;
    bool rond_;
    bool survole_ = false;
    Animateur* anime_;
};

// Le survol rond : un cercle de la teinte (ou du lavis), plein au survol.
class SurvolRond final : public SurvolQuorel {
    Q_OBJECT
public:
    explicit SurvolRond(QWidget* vue, std::optional<Theme::Nuance> teinte = std::nullopt)
        : SurvolQuorel(vue, false, 0, teinte, true) {}
};
