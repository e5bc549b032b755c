/*
 * Turns shapes described on a 24-unit grid into strokes at whatever size the widget has. Each
 * paint event of an icon works out the unit from the current size, builds the path for it and
 * hands it to one shared pen routine, so no path is cached and a resize needs no bookkeeping. The
 * alert is a plain layout of one such icon and two texts; it paints just the tinted background,
 * over which its children then draw.
 */
#include "UI/FenetreNote/MarquesDuMicro.h"

#include "Core/Apparence/Apparence.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Le trait des deux pictogrammes : 1,7 u, bouts et jointures ronds.
void dessiner(QWidget* vue, const QPainterPath& chemin, double u, const QColor& couleur) {
    QPainter p(vue);
    p.setRenderHint(QPainter::Antialiasing);
    QPen trait(couleur, 1.7 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    trait.setMiterLimit(10);
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    p.drawPath(chemin);
}

// The smaller side sets the scale, so the drawing fits a widget that isn't square, starting from
// its top left corner. At 18 × 18 the unit is 0.75 px and the stroke 1.275 px wide.
double uniteDe(const QWidget* vue) {
    return std::min(vue->width(), vue->height()) / 24.0;
}

void habillerPicto(QWidget* vue) {
    vue->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Rien pour l'accessibilité : la marque accompagne un texte.
    vue->setAccessibleName(QString());
    vue->setFocusPolicy(Qt::NoFocus);
}

}  // namespace

IconeMicroBarre::IconeMicroBarre(Role couleur, QWidget* parent) : QWidget(parent), couleur_(couleur) {
    habillerPicto(this);
}

QPainterPath IconeMicroBarre::trace(double u) {
    QPainterPath c;
    c.addRoundedRect(QRectF(9 * u, 3 * u, 6 * u, 11 * u), 3 * u, 3 * u);
    // Le berceau : demi-cercle sous la capsule, de π à 0 par π/2 (y vers le bas).
    const double r = 6.5 * u;
    // Start exactly where the arc does, at 12 − 6.5 = 5.5, or arcTo would add a joining line. Qt
    // counts angles counter-clockwise from the right, so 180 plus a sweep of 180 goes from left to
    // right through the bottom, at 11 + 6.5 = 17.5, where the stem begins.
    c.moveTo(5.5 * u, 11 * u);
    c.arcTo(QRectF(12 * u - r, 11 * u - r, 2 * r, 2 * r), 180, 180);
    c.moveTo(12 * u, 17.5 * u);
    c.lineTo(12 * u, 21 * u);
    c.moveTo(4 * u, 4 * u);
    c.lineTo(20 * u, 20 * u);
    return c;
}

void IconeMicroBarre::paintEvent(QPaintEvent*) {
    dessiner(this, trace(uniteDe(this)), uniteDe(this), Theme::couleur(couleur_, this));
}

IconeCouches::IconeCouches(QWidget* parent) : QWidget(parent) {
    habillerPicto(this);
}

QPainterPath IconeCouches::trace(double u) {
    QPainterPath c;
    c.moveTo(4 * u, 8.5 * u);
    c.lineTo(12 * u, 4.5 * u);
    c.lineTo(20 * u, 8.5 * u);
    c.lineTo(12 * u, 12.5 * u);
    c.closeSubpath();
    for (const double y : {12.5, 16.5}) {
        c.moveTo(4 * u, y * u);
        c.lineTo(12 * u, (y + 4) * u);
        c.lineTo(20 * u, y * u);
    }
    return c;
}

void IconeCouches::paintEvent(QPaintEvent*) {
    const QColor couleur = Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), this);
    dessiner(this, trace(uniteDe(this)), uniteDe(this), couleur);
}

AlerteMicro::AlerteMicro(const QString& titre, const QString& texte, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("alerteMicro"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(12, 10, 12, 10);
    rangee->setSpacing(10);
    auto* icone = new IconeMicroBarre(&Palette::destructif, this);
    icone->setFixedSize(18, 18);
    rangee->addWidget(icone, 0, Qt::AlignTop);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    titre_ = new Texte(titre, Typographie::texte(13, QFont::DemiBold), &Palette::encre, this);
    texte_ = new Texte(texte, Typographie::texte(12, QFont::Normal), &Palette::encre, this);
    texte_->setWordWrap(true);
    texte_->definirInterligne(3);
    // Trois lignes au plus : la hauteur s'arrête là, le reste est coupé.
    const QFontMetricsF m(texte_->font());
    // Three line heights plus the two gaps between them; the 3 px of each gap must match
    // definirInterligne above. With 15.2 px lines, 45.6 + 6 = 51.6 is rounded up to 52 so that the
    // last line isn't shaved.
    texte_->setMaximumHeight(int(std::ceil(3 * m.height() + 2 * 3)));
    colonne->addWidget(titre_);
    colonne->addWidget(texte_);
    colonne->addStretch();
    rangee->addLayout(colonne, 1);
    setAccessibleName(titre + QStringLiteral(". ") + texte);
}

void AlerteMicro::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BarreBasseNote::dessinerFondDeLigne(p, rect(), this,
                                        Theme::avecOpacite(Theme::couleur(&Palette::destructif, this), 0.14));
}
