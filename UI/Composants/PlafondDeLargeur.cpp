/*
 * Gives a single child at most a set width, and passes size questions on to it with that cap
 * applied. Size hints, height for width and final geometry all go through largeurOfferte, so
 * measuring and placing agree. Items beyond the first are stored and counted but never measured or
 * placed.
 */
#include "PlafondDeLargeur.h"

#include <algorithm>
#include <cmath>
#include <limits>

PlafondDeLargeur::PlafondDeLargeur(std::optional<double> plafond, QWidget* parent)
    : QLayout(parent), plafond_(plafond) {
    setContentsMargins(0, 0, 0, 0);
}

PlafondDeLargeur::~PlafondDeLargeur() {
    // The layout owns its items: takeAt unlinks each one before it is deleted, and returns null
    // once the list is empty.
    while (QLayoutItem* i = takeAt(0))
        delete i;
}

void PlafondDeLargeur::definirPlafond(std::optional<double> plafond) {
    plafond_ = plafond;
    invalidate();
}

std::optional<double> PlafondDeLargeur::largeurOfferte(std::optional<double> proposee, std::optional<double> plafond) {
    if (!plafond)
        return proposee;
    // An absent proposal counts as infinite, so the cap itself comes out. With a cap of 300, a
    // proposal of 500 gives 300 and one of 200 stays 200.
    return std::min(*plafond, proposee.value_or(std::numeric_limits<double>::infinity()));
}

void PlafondDeLargeur::addItem(QLayoutItem* item) {
    items_.push_back(item);
}
QLayoutItem* PlafondDeLargeur::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}
QLayoutItem* PlafondDeLargeur::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}
int PlafondDeLargeur::count() const {
    return int(items_.size());
}

QSize PlafondDeLargeur::sizeHint() const {
    if (items_.isEmpty())
        return {0, 0};
    QLayoutItem* enfant = items_.first();
    const QSize s = enfant->sizeHint();
    const int l = int(std::lround(largeurOfferte(double(s.width()), plafond_).value_or(s.width())));
    const int h = enfant->hasHeightForWidth() ? enfant->heightForWidth(l) : s.height();
    return {l, h};
}

QSize PlafondDeLargeur::minimumSize() const {
    if (items_.isEmpty())
        return {0, 0};
    const QSize m = items_.first()->minimumSize();
    return {int(std::lround(largeurOfferte(double(m.width()), plafond_).value_or(m.width()))), m.height()};
}

bool PlafondDeLargeur::hasHeightForWidth() const {
    return !items_.isEmpty() && items_.first()->hasHeightForWidth();
}

int PlafondDeLargeur::heightForWidth(int largeur) const {
    if (items_.isEmpty())
        return 0;
    // A proposal is passed, so the result always holds a value, even without a cap.
    const int l = int(std::lround(*largeurOfferte(double(largeur), plafond_)));
    return items_.first()->heightForWidth(l);
}

void PlafondDeLargeur::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    if (items_.isEmpty())
        return;
    const int l = int(std::lround(*largeurOfferte(double(r.width()), plafond_)));
    // The child stays at the top left; width beyond the cap is left empty on its right.
    items_.first()->setGeometry(QRect(r.topLeft(), QSize(std::min(l, r.width()), r.height())));
}
