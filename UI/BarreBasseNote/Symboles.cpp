/*
 * Draws the dock's small filled symbols as shapes that scale with the square they are given, and
 * wraps one in a widget that lets the mouse through. dessinerSymbole holds all the geometry;
 * SymboleVue keeps a symbol and a role and calls it from paintEvent, turning the role into a
 * colour at that moment. The painter is saved on entry and restored at the end, so a caller finds
 * its pen and brush unchanged.
 */
#include "UI/BarreBasseNote/Symboles.h"

#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace BarreBasseNote {

void dessinerSymbole(QPainter& p, Symbole s, const QRectF& c, const QColor& couleur) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(couleur);
    const double t = std::min(c.width(), c.height());
    // The symbol fits a centred square on the shorter side: in a frame of 30 by 20, t is 20 and r
    // starts 5 points from the left.
    const QRectF r(c.center().x() - t / 2, c.center().y() - t / 2, t, t);
    // The sign is subtracted from the shape, so whatever lies behind shows through it. With t = 20
    // and point true, the stroke is 2.4 wide and runs from 5 to 11.8, and the dot from 13.2 to
    // 15.6.
    const auto percer = [&](QPainterPath forme, bool point) {
        // Le signe en creux : un trait et un point (ou un point puis un trait).
        QPainterPath signe;
        const double l = t * 0.12, x = r.center().x() - l / 2;
        if (point) {
            signe.addRoundedRect(QRectF(x, r.top() + t * 0.25, l, t * 0.34), l / 2, l / 2);
            signe.addEllipse(QRectF(x, r.top() + t * 0.66, l, l));
        } else {
            signe.addEllipse(QRectF(x, r.top() + t * 0.24, l, l));
            signe.addRoundedRect(QRectF(x, r.top() + t * 0.43, l, t * 0.33), l / 2, l / 2);
        }
        p.drawPath(forme.subtracted(signe));
    };
    switch (s) {
        case Symbole::octogone: {
            QPolygonF o;
            for (int i = 0; i < 8; ++i) {
                const double a = M_PI / 8 + i * M_PI / 4;
                // Dividing by cos(π/8) puts the flat sides, not the corners, at t / 2 from the
                // centre, and the start angle of π/8 lays one flat side on top.
                o << r.center() + QPointF(std::cos(a), std::sin(a)) * t / 2 / std::cos(M_PI / 8);
            }
            QPainterPath f;
            f.addPolygon(o.intersected(QPolygonF(r)));
            f.closeSubpath();
            percer(f, true);
            break;
        }
        case Symbole::triangle: {
            QPainterPath f;
            f.moveTo(r.center().x(), r.top() + t * 0.04);
            f.lineTo(r.right(), r.bottom() - t * 0.06);
            f.lineTo(r.left(), r.bottom() - t * 0.06);
            f.closeSubpath();
            percer(f, true);
            break;
        }
        case Symbole::info: {
            QPainterPath f;
            f.addEllipse(r);
            percer(f, false);
            break;
        }
        case Symbole::lecture: {
            QPainterPath f;
            f.moveTo(r.left() + t * 0.18, r.top() + t * 0.08);
            f.lineTo(r.right() - t * 0.06, r.center().y());
            f.lineTo(r.left() + t * 0.18, r.bottom() - t * 0.08);
            f.closeSubpath();
            p.drawPath(f);
            break;
        }
        case Symbole::coche: {
            QPen trait(couleur, t * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(trait);
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF{QPointF(r.left() + t * 0.12, r.top() + t * 0.55),
                                     QPointF(r.left() + t * 0.4, r.top() + t * 0.82),
                                     QPointF(r.right() - t * 0.1, r.top() + t * 0.18)});
            break;
        }
    }
    p.restore();
}

SymboleVue::SymboleVue(Symbole symbole, double taille, Role role, double largeur, QWidget* parent)
    : QWidget(parent), symbole_(symbole), taille_(taille), role_(role) {
    // Rounded up so that a fractional size is not cut: 12.5 gives a widget of 13, and paintEvent
    // leaves 0.25 on each side.
    setFixedSize(static_cast<int>(std::ceil(std::max(largeur, taille))), static_cast<int>(std::ceil(taille)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymboleVue::definir(Symbole symbole, Role role) {
    symbole_ = symbole;
    role_ = role;
    update();
}

void SymboleVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF cadre((width() - taille_) / 2, (height() - taille_) / 2, taille_, taille_);
    dessinerSymbole(p, symbole_, cadre, Theme::couleur(role_, this));
}

}  // namespace BarreBasseNote
