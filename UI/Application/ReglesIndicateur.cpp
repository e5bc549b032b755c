/*
 * Converts between an indicator's position on screen and two fractions of the free space, and
 * places the transcription panel beside it. origine and place are inverses as long as the
 * indicator fits and the fractions stay within range.
 */
#include "ReglesIndicateur.h"

#include <algorithm>
#include <cmath>

namespace ReglesIndicateur {

namespace {

// En coordonnées y vers le haut : le bas du rectangle est y, le haut y + h.
double basDe(const QRectF& r) {
    return r.y();
}
double hautDe(const QRectF& r) {
    return r.y() + r.height();
}

double libre(double etendue, double item) {
    // A 100-wide item on a 1000-wide screen leaves 1000 - 16 - 100 = 884. An item too large gives
    // 0, never a negative range.
    const double l = etendue - 2 * marge - item;
    return (std::isnan(l) || l < 0) ? 0 : l;
}

}  // namespace

double borner(double v) {
    if (!std::isfinite(v))
        return 1;
    return std::clamp(v, 0.0, 1.0);
}

QPointF origine(const QRectF& ecran, const QSizeF& taille, const Place& p) {
    const double px = borner(p.x);
    const double py = borner(p.y);
    const double x = ecran.x() + marge + px * libre(ecran.width(), taille.width());
    // The fraction counts downwards while y grows upwards, hence the subtraction. With a screen
    // from 0 to 800 and a height of 40, 0 gives y = 752 and 1 gives 752 - 744 = 8.
    const double y = hautDe(ecran) - marge - taille.height() - py * libre(ecran.height(), taille.height());
    return {x, y};
}

Place place(const QPointF& o, const QRectF& ecran, const QSizeF& taille) {
    const double lx = libre(ecran.width(), taille.width());
    const double ly = libre(ecran.height(), taille.height());
    // Without free space the fraction has no meaning; 1 avoids dividing by zero and matches the
    // default place.
    const double px = lx > 0 ? (o.x() - ecran.x() - marge) / lx : 1;
    const double py = ly > 0 ? (hautDe(ecran) - marge - taille.height() - o.y()) / ly : 1;
    return {borner(px), borner(py)};
}

QRectF cadreDeLaTranscription(const QRectF& indicateur, const QRectF& ecran) {
    const double hauteur = std::min(hauteurTranscriptionMax, std::max(0.0, ecran.height() - 2 * marge));
    const double centreX = indicateur.x() + indicateur.width() / 2;
    const double centreEcran = ecran.x() + ecran.width() / 2;
    // The panel opens towards the roomier side. On a 1000-wide screen, an indicator at x = 884
    // puts it at 884 - 8 - 340 = 536.
    const double x0 = centreX >= centreEcran ? indicateur.x() - ecartTranscription - largeurTranscription
                                             : indicateur.x() + indicateur.width() + ecartTranscription;
    const double gauche = ecran.x() + marge;
    // The inner maximum keeps the upper limit from falling below the left margin, so on a screen
    // too narrow for the panel the left edge wins.
    const double x =
        std::min(std::max(gauche, ecran.x() + ecran.width() - marge - largeurTranscription), std::max(x0, gauche));
    const double y0 = basDe(indicateur) + indicateur.height() / 2 - hauteur / 2;
    const double bas = basDe(ecran) + marge;
    const double y = std::min(std::max(bas, hautDe(ecran) - marge - hauteur), std::max(y0, bas));
    return {x, y, largeurTranscription, hauteur};
}

}  // namespace ReglesIndicateur
