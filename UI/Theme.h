#pragma once
// Les couleurs des vues : un rôle de la palette résolu pour l'aspect de la
// fenêtre qui dessine (sa propriété "quorel.aspect", sinon l'aspect effectif
// de l'application), au moment du dessin.

#include "Core/Apparence/Apparence.h"

#include <QtGui/QColor>
#include <QtGui/QPalette>

#include <functional>
#include <optional>

class QWidget;
namespace Plateforme {
class SchemaDuBureau;
}

class QScrollBar;

namespace Theme {

// L'aspect automatique suit le choix clair ou sombre du bureau, les animations
// et la taille du texte suivent ses réglages (le démarrage de l'application y
// passe le portail ; les tests, la doublure).
void suivreLeBureau(Plateforme::SchemaDuBureau& schema);
// Le démarrage de l'application, avant toute fenêtre : le suivi du bureau (la
// police des titres s'enregistre au premier titre).
void preparerLeDemarrage(Plateforme::SchemaDuBureau& schema);

Aspect aspect(const QWidget* vue);
// Force l'aspect d'une fenêtre et de ses enfants (les rendus des tests).
void imposerAspect(QWidget* fenetre, std::optional<Aspect> aspect);
// Appelle `change` quand l'aspect de `vue` a pu changer : thème, mode ou
// bureau, aspect imposé à sa fenêtre, passage dans une autre fenêtre. Le
// suivi part avec la vue.
void suivreAspect(QWidget* vue, std::function<void()> change);

QColor couleur(const CouleurDynamique& c, const QWidget* vue);
QColor couleur(Role role, const QWidget* vue);
QColor avecOpacite(QColor c, double opacite);
// De `a` (part 0) à `b` (part 1), canal par canal.
QColor melanger(const QColor& a, const QColor& b, double part);

// La couleur qu'on confie à une pièce : fixe, ou un rôle de la palette que la
// pièce résout pour son aspect à chaque dessin (elle suit alors un changement).
class Nuance {
public:
    Nuance(QColor c) : fixe_(c) {}
    Nuance(Qt::GlobalColor c) : fixe_(QColor(c)) {}
    Nuance(Role role) : dynamique_(Apparence::couleur(role)) {}
    Nuance(CouleurDynamique c) : dynamique_(std::move(c)) {}
    QColor pour(const QWidget* vue) const { return fixe_ ? *fixe_ : couleur(dynamique_, vue); }

private:
    std::optional<QColor> fixe_;
    CouleurDynamique dynamique_;
};

// Une palette de widget standard (champ de saisie…) tenue aux couleurs du
// thème : `remplir` la recalcule avant chaque dessin, si bien qu'elle suit un
// changement d'aspect ou de thème.
void suivrePalette(QWidget* vue, std::function<void(QPalette&, const QWidget*)> remplir);

// Un fil de défilement discret plutôt que la barre du système : gris
// translucide, lisible sur les deux aspects.
void poserFilDeDefilement(QScrollBar* barre);

// Le réglage « réduire les animations » du bureau.
bool mouvementReduit();
void definirMouvementReduit(bool reduit);

}  // namespace Theme
