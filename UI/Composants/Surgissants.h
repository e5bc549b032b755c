#pragma once
// Les fenêtres surgissantes de la trousse (menus, volets, bulles) : leur
// création, leur place contre ce qui les ouvre, toujours dans la zone
// disponible de l'écran (elles passent de l'autre côté ou glissent quand la
// place manque), et leur présence sur le bus d'accessibilité.

#include "MenuQuorel.h"

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QString>

#include <functional>

class QWidget;

namespace Surgissants {

// Le côté de l'ancre où la fenêtre s'ouvre de préférence.
enum class Cote { dessous, dessus, droite, gauche };
// Sur l'autre axe : centrée sur l'ancre, ou alignée sur son début (bord
// gauche, ou bord haut pour les côtés droite et gauche).
enum class Alignement { centre, debut };

struct Pose {
    // Ce qui ouvre la fenêtre, en coordonnées de l'écran (un point : taille nulle).
    QRect ancre;
    Cote cote = Cote::dessous;
    Alignement alignement = Alignement::centre;
    // L'écart entre l'ancre et ce que la fenêtre montre (au moins la marge
    // de la fenêtre de ce côté : elle ne couvre jamais l'ancre).
    int ecart = 0;
    // La marge transparente que la fenêtre garde autour de ce qu'elle montre
    // (son ombre), relue à chaque pose : elle suit le compositeur.
    std::function<QMargins()> marges;
};

// Le cadre d'une fenêtre de `taille`, dont `marges` entourent ce qu'elle
// montre, posée contre l'ancre : du côté voulu quand elle y tient dans
// `zone`, sinon de l'autre côté quand elle y tient, sinon du côté le plus
// large ; sur l'autre axe, ce qu'elle montre centré sur l'ancre ou aligné
// sur son début ; puis décalée pour rester dans `zone`.
QRect cadre(QSize taille, QMargins marges, const Pose& pose, const QRect& zone);

// L'ancre d'une vue : son rectangle sur l'écran.
QRect ancreDe(const QWidget* vue);
// La zone disponible de l'écran qui porte l'ancre (celui de `repli`, sinon
// le premier, quand aucun écran ne la porte).
QRect zoneDe(const QRect& ancre, const QWidget* repli = nullptr);

// Donne à la fenêtre la taille que son contenu demande.
void ajuster(QWidget* fenetre);

// La zone où se posent les fenêtres surgissantes : celle de l'écran de
// l'ancre, `kBord` points en deçà de ses bords.
inline constexpr int kBord = 8;
QRect zoneDePose(const QRect& ancre, const QWidget* repli = nullptr);
// La hauteur que cette zone laisse à ce que montre une fenêtre entourée de `marges`.
int placeALEcran(const QRect& ancre, const QWidget* repli, QMargins marges);
// Un menu surgissant prend la hauteur de ses rangées tant que l'écran de l'ancre la lui laisse.
void tenirALEcran(QWidget* contenu, const QRect& ancre, const QWidget* repli);

// Une fenêtre surgissante sans cadre, transparente autour de ce qu'elle
// montre, à l'aspect de `source` (sa fenêtre en est la mère), nommée pour
// l'accessibilité.
QWidget* creer(QWidget* source, const QString& nom);

// La marge d'ombre d'un contenu de fenêtre surgissante : celle du fond d'un
// panneau de menu habillé, aucune pour un autre.
std::function<QMargins()> margesDe(const QWidget* contenu);

// Pose la fenêtre (à sa taille) par `cadre` dans la zone de l'écran de
// l'ancre ; quand elle a des marges, elle reprend sa taille voulue et se
// repose à l'arrivée ou au départ du compositeur.
void poser(QWidget* fenetre, const Pose& pose);

// Ferme le menu ; la suite, quand il y en a une, tourne au tour suivant.
using Fermer = std::function<void(std::function<void()> puis)>;
// Un menu en un point (au clic droit) : sa fenêtre, détruite à sa fermeture,
// son coin au point ; le panneau la ferme quand une entrée le demande.
// `elements` reçoit de quoi la fermer.
QWidget* menuAuPoint(QWidget* source, const QString& nom, QPoint point, PanneauDeMenu::Options options,
                     const std::function<ElementsMenu(const Fermer&)>& elements);

}  // namespace Surgissants
