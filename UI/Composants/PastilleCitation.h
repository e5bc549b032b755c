#pragma once
// La pastille d'une citation de document dans le texte du compositeur :
// son image (titre abrégé, « ✕ », capsule teintée du lien), et la citation
// qu'elle porte.

#include <QtCore/QString>
#include <QtGui/QImage>

struct PastilleCitation {
    QString slug;
    QString ref;

    // Le titre tel qu'écrit : entier jusqu'à 28 caractères, sinon les 27
    // premiers et « … » ; puis deux espaces et « ✕ ».
    static QString texte(const QString& titre);
    // L'image pour l'aspect demandé, à la densité `echelle` (sa taille en
    // points : largeur du texte arrondie + 16, hauteur arrondie + 6).
    static QImage dessin(const QString& titre, bool sombre, double echelle = 2);
    // La taille en points de cette image.
    static QSizeF taille(const QString& titre);
};
