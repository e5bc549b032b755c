/*
 * Composes the label of a document citation and paints it as a tinted capsule. texte shortens the
 * title, taille measures that label, and dessin sizes its image from taille, so the three must
 * agree on font and padding.
 */
#include "PastilleCitation.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Typographie.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {

QFont police() {
    return Typographie::texte(15, QFont::Medium, Typographie::Dessin::defaut, 1);
}

// Les bornes des caractères perçus (un émoji composé compte pour un).
QList<qsizetype> bornes(const QString& t) {
    // Holds the end offset of each perceived character; the finder returns -1 past the end, so an
    // empty title gives an empty list.
    QList<qsizetype> r;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        r << p;
    return r;
}

}  // namespace

QString PastilleCitation::texte(const QString& titre) {
    const QList<qsizetype> b = bornes(titre);
    // b[26] is the offset where the 27th character ends, so the cut on a title of 30 cannot split
    // a composed emoji.
    const QString t = b.size() <= 28 ? titre : titre.left(b[26]) + QChar(0x2026);
    return t + QStringLiteral("  ") + QChar(0x2715);
}

QSizeF PastilleCitation::taille(const QString& titre) {
    const QFontMetricsF m(police());
    const QString t = texte(titre);
    return {std::ceil(m.horizontalAdvance(t)) + 16, std::ceil(m.height()) + 6};
}

QImage PastilleCitation::dessin(const QString& titre, bool sombre, double echelle) {
    const QSizeF s = taille(titre);
    QImage image((s * echelle).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With this ratio set, the painter below works in points, whatever echelle is.
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    const QColor encre = Apparence::couleur(&Palette::lien).resoudre(sombre ? Aspect::sombre : Aspect::clair);
    QColor aplat = encre;
    aplat.setAlphaF(float(encre.alphaF() * 0.13));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double H = s.height();
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(QPointF(0, 0), s), H / 2, H / 2);
    p.fillPath(capsule, aplat);
    const QFont f = police();
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(encre);
    const double h = m.height();
    p.drawText(QRectF(8, (H - h) / 2, s.width() - 8, h), Qt::AlignLeft | Qt::AlignTop, texte(titre));
    return image;
}
