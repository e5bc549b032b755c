/*
 * Paints page backgrounds: a see-through wash, an opaque page that lays the same wash over its
 * base colour, and a page with a tiled line drawing. LavisDuTheme::voile picks the wash for a
 * theme and an aspect, and dessiner turns it into a radial or linear gradient; FondDePage calls
 * both. The theme is read again at each paint, so a change of aspect needs only a repaint.
 */
#include "Lavis.h"

#include "UI/Theme.h"

#include <QtGui/QPainter>

#include <cmath>
#include <numbers>

LavisDuTheme::LavisDuTheme(RoleVoile role, QWidget* parent) : QWidget(parent), role_(role) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this, qOverload<>(&QWidget::update));
}

std::optional<Voile> LavisDuTheme::voile(const ThemeServi& famille, Aspect aspect, RoleVoile role) {
    if (!famille.voiles)
        return std::nullopt;
    const Voiles& v = aspect == Aspect::sombre ? famille.voiles->dark : famille.voiles->light;
    const auto& choisi = v.*role;
    // A wash without stops counts as absent: a QGradient with no stops would paint Qt's default
    // black to white.
    if (!choisi || choisi->arrets.isEmpty())
        return std::nullopt;
    return choisi;
}

double LavisDuTheme::hauteurRadiale(const Voile& v) {
    // With hauteur 300, ry 0.4 and rx 0.5 this gives 240; dessiner multiplies by rx again and gets
    // a vertical radius of 120, which is 300 × 0.4.
    return v.rx > 0 ? v.hauteur * v.ry / v.rx : v.hauteur;
}

// Both points sit on a circle of radius 0.5 around the centre, opposite each other. Angle 0 runs
// from (0.5, 0) to (0.5, 1), top to bottom; 90 runs from (0, 0.5) to (1, 0.5), left to right.
std::pair<QPointF, QPointF> LavisDuTheme::pointsLineaires(double angle) {
    const double e = angle * std::numbers::pi / 180;
    const double s = (angle - 180) * std::numbers::pi / 180;
    return {QPointF(0.5 + 0.5 * std::sin(s), 0.5 + 0.5 * std::cos(s)),
            QPointF(0.5 + 0.5 * std::sin(e), 0.5 + 0.5 * std::cos(e))};
}

void LavisDuTheme::dessiner(QPainter& p, const QRectF& zone, const Voile& v) {
    if (v.forme == QStringLiteral("radial")) {
        // Un dégradé elliptique collé en haut de la zone ; le reste reste clair.
        const QRectF cadre(zone.left(), zone.top(), zone.width(), hauteurRadiale(v));
        const QPointF centre(cadre.left() + v.cx * cadre.width(), cadre.top() + v.cy * cadre.height());
        // The gradient is a circle of radius 1 that the brush transform stretches into an ellipse,
        // scaling about the centre so that it stays put.
        QRadialGradient g(centre, 1, centre);
        g.setStops(v.stops());
        // Le rayon suit la largeur et la hauteur du cadre (ellipse), à la fraction `rx`.
        QTransform t;
        t.translate(centre.x(), centre.y());
        // The floor of 1e-6 keeps the matrix invertible when rx is zero.
        t.scale(std::max(1e-6, v.rx * cadre.width()), std::max(1e-6, v.rx * cadre.height()));
        t.translate(-centre.x(), -centre.y());
        QBrush pinceau(g);
        pinceau.setTransform(t);
        p.fillRect(cadre, pinceau);
    } else {
        const auto [a, b] = pointsLineaires(v.angle);
        QLinearGradient g(zone.left() + a.x() * zone.width(), zone.top() + a.y() * zone.height(),
                          zone.left() + b.x() * zone.width(), zone.top() + b.y() * zone.height());
        g.setStops(v.stops());
        p.fillRect(zone, g);
    }
}

void LavisDuTheme::paintEvent(QPaintEvent*) {
    const auto v = voile(Apparence::famille(), Theme::aspect(this), role_);
    if (!v)
        return;
    QPainter p(this);
    dessiner(p, QRectF(rect()), *v);
}

FondDePage::FondDePage(QWidget* parent) : QWidget(parent) {
    // Les couleurs du thème sont opaques : le fond peint chacun de ses pixels, et
    // ce qu'il couvre (la fenêtre, les pages d'en dessous) ne se peint pas avant lui.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this, qOverload<>(&QWidget::update));
}

void FondDePage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // This fill comes first and covers the whole rectangle: with WA_OpaquePaintEvent, Qt erases
    // nothing beforehand.
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
    if (const auto v = LavisDuTheme::voile(Apparence::famille(), Theme::aspect(this), &Voiles::fond))
        LavisDuTheme::dessiner(p, QRectF(rect()), *v);
}

FondProjet::FondProjet(std::optional<QColor> couleur, QWidget* parent) : QWidget(parent), couleur_(couleur) {}

void FondProjet::definirCouleur(std::optional<QColor> couleur) {
    if (couleur == couleur_)
        return;
    couleur_ = couleur;
    update();
}

QList<QPointF> FondProjet::origines(double largeur, double hauteur) {
    QList<QPointF> r;
    // The bound goes one tile past the edge: a width of 300 gives columns at 0, 120, 240 and 360,
    // and a zero size still gives one tile.
    for (double y = 0; y < hauteur + 120; y += 120)
        for (double x = 0; x < largeur + 120; x += 120)
            r.push_back({x, y});
    return r;
}

// The shapes stay between 18 and 101 on both axes, inside a 120 tile, so neighbouring copies don't
// touch.
QPainterPath FondProjet::motif() {
    QPainterPath m;
    m.moveTo(18, 40);
    m.cubicTo(18, 30, 26, 22, 36, 22);
    m.cubicTo(36, 32, 28, 40, 18, 40);
    m.moveTo(18, 40);
    m.lineTo(36, 22);
    m.moveTo(86, 30);
    m.cubicTo(80, 30, 76, 26, 76, 21);
    m.cubicTo(81, 21, 85, 25, 86, 30);
    m.moveTo(86, 30);
    m.lineTo(86, 38);
    m.moveTo(52, 78);
    m.cubicTo(52, 71, 57, 66, 64, 66);
    m.cubicTo(64, 73, 59, 78, 52, 78);
    m.moveTo(52, 78);
    m.lineTo(52, 85);
    m.addEllipse(QRectF(25, 91, 10, 10));
    m.addEllipse(QRectF(92, 54, 8, 8));
    return m;
}

void FondProjet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
    if (!couleur_)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QPen stylo(Theme::avecOpacite(*couleur_, 0.08), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stylo.setMiterLimit(10);
    p.setPen(stylo);
    const QPainterPath m = motif();
    for (const QPointF& o : origines(width(), height()))
        p.drawPath(m.translated(o));
}
