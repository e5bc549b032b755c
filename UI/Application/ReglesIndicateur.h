#pragma once
// Où poser l'indicateur d'enregistrement flottant et son volet de
// transcription : des fonctions pures sur des rectangles, en coordonnées
// d'écran (origine en bas à gauche, y vers le haut), `ecran` étant toujours la
// zone utile d'un écran. La place retenue est un couple de fractions de
// l'espace libre, qui garde un sens sur un autre écran ou pour une autre taille.

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

namespace ReglesIndicateur {

// x : 0 au bord gauche, 1 au bord droit ; y : 0 en haut, 1 en bas.
struct Place {
    double x = 1;
    double y = 1;
    bool operator==(const Place&) const = default;
};

inline constexpr double marge = 8;
inline constexpr double largeurTranscription = 340;
inline constexpr double hauteurTranscriptionMax = 380;
inline constexpr double ecartTranscription = 8;

// Une fraction lue : infinie ou indéfinie, 1 ; sinon bornée à [0, 1].
double borner(double v);

QPointF origine(const QRectF& ecran, const QSizeF& taille, const Place& place);
Place place(const QPointF& origine, const QRectF& ecran, const QSizeF& taille);
// `indicateur` sans la marge transparente de son panneau.
QRectF cadreDeLaTranscription(const QRectF& indicateur, const QRectF& ecran);

}  // namespace ReglesIndicateur
