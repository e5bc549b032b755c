#pragma once
// Les petites pièces que partagent les vues de la recherche : un texte posé
// (`Texte::inerte`), et un bouton fait d'enfants qui ne peint que
// son anneau de focus.

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>

namespace PiecesDeRecherche {

inline Texte* texte(const QString& t, double taille, QFont::Weight poids, Role role, QWidget* parent,
                    Typographie::Dessin dessin = Typographie::Dessin::defaut) {
    return Texte::inerte(t, taille, poids, role, parent, dessin);
}

class ZoneBouton : public BoutonBase {
public:
    using BoutonBase::BoutonBase;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (focusClavier())
            dessinerFocus(p, QRectF(rect()).adjusted(1, 1, -1, -1), 10);
    }
};

}  // namespace PiecesDeRecherche
