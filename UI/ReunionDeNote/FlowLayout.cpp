/*
 * Arranges items in wrapping rows, in two passes that have to agree: tailleSous measures for the
 * size queries and setGeometry places, both with the same mesure and the same break test. Height
 * depends on width, so a parent obtains it through heightForWidth, while sizeHint describes a
 * single unbroken row. The layout owns its items until takeAt hands one back.
 */
#include "FlowLayout.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

FlowLayout::FlowLayout(double espacement, QWidget* parent) : QLayout(parent), espacement_(espacement) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop. Deleting an item that wraps
    // a widget leaves the widget to its parent.
    while (QLayoutItem* e = takeAt(0))
        delete e;
}

void FlowLayout::addItem(QLayoutItem* item) {
    elements_.append(item);
    invalidate();
}

int FlowLayout::count() const {
    return static_cast<int>(elements_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    // value() gives null outside the range, the answer that Qt expects when it walks through a
    // layout.
    return elements_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= elements_.size())
        return nullptr;
    QLayoutItem* e = elements_.takeAt(index);
    invalidate();
    return e;
}

QSize FlowLayout::mesure(QLayoutItem* item, double largeur) {
    QSize ideale = item->sizeHint();
    if (std::isfinite(largeur) && ideale.width() > largeur) {
        const int w = static_cast<int>(largeur);
        // Redemandé sous la largeur offerte : un élément qui se replie donne sa hauteur pour elle.
        const QSize mini = item->minimumSize();
        // An ideal width of 200 offered 120, with a minimum of 150, takes 150: the height is asked
        // for 150 and the item overflows by 30.
        const int largeurPrise = std::max(w, mini.width());
        const int hauteur = item->hasHeightForWidth() ? item->heightForWidth(largeurPrise) : ideale.height();
        ideale = QSize(std::min(ideale.width(), largeurPrise), hauteur);
    }
    return ideale;
}

QSizeF FlowLayout::tailleSous(double largeur) const {
    double x = 0, haut = 0, hauteurDeLigne = 0, plusLarge = 0;
    for (QLayoutItem* e : elements_) {
        if (e->isEmpty())
            continue;
        const QSize t = mesure(e, largeur);
        // The x > 0 test keeps the first item of a row from breaking. With a width of 100 and a
        // gap of 6, items of 40 and 50 end at 96; the next one starts at 102 and wraps.
        if (x > 0 && x + t.width() > largeur) {
            haut += hauteurDeLigne + espacement_;
            x = 0;
            hauteurDeLigne = 0;
        }
        // Taken before the gap is added to x, so the gap after the last item does not count.
        plusLarge = std::max(plusLarge, x + t.width());
        x += t.width() + espacement_;
        hauteurDeLigne = std::max<double>(hauteurDeLigne, t.height());
    }
    return {std::min(largeur, plusLarge), haut + hauteurDeLigne};
}

int FlowLayout::heightForWidth(int largeur) const {
    const QMargins m = contentsMargins();
    return static_cast<int>(std::ceil(tailleSous(largeur - m.left() - m.right()).height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    const QSizeF t = tailleSous();
    return QSize(static_cast<int>(std::ceil(t.width())), static_cast<int>(std::ceil(t.height()))).grownBy(m);
}

QSize FlowLayout::minimumSize() const {
    // Au moins l'élément le plus étroit de ce qu'il peut être ; la hauteur suit la largeur.
    int w = 0;
    for (QLayoutItem* e : elements_)
        if (!e->isEmpty())
            w = std::max(w, e->minimumSize().width());
    const QMargins m = contentsMargins();
    return QSize(w, 0).grownBy(m);
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect zone = rect.marginsRemoved(contentsMargins());
    const double minX = zone.x(), maxX = zone.x() + zone.width();
    double x = minX, y = zone.y(), hauteurDeLigne = 0;
    for (QLayoutItem* e : elements_) {
        if (e->isEmpty())
            continue;
        const QSize t = mesure(e, zone.width());
        // Must stay the same test as in tailleSous, shifted by minX; otherwise the rows would not
        // fit the height announced by heightForWidth.
        if (x > minX && x + t.width() > maxX) {
            x = minX;
            y += hauteurDeLigne + espacement_;
            hauteurDeLigne = 0;
        }
        // Only the placed position is rounded; x and y keep their fractions, so rounding errors do
        // not add up along a row.
        e->setGeometry(QRect(QPoint(static_cast<int>(std::round(x)), static_cast<int>(std::round(y))), t));
        x += t.width() + espacement_;
        hauteurDeLigne = std::max<double>(hauteurDeLigne, t.height());
    }
}
