/*
 * Lays out and paints a vertical scroll bar as one rounded handle, from the few numbers held in
 * forme_. The metrics and the size hint derive from that shape; drawComplexControl asks
 * subControlRect for the handle and fills just that rectangle, so the painting matches the
 * geometry the style reports. Horizontal bars and other controls go to QProxyStyle for their
 * sub-control rectangles and their painting. forme_ is set at construction and not changed here,
 * which lets many bars share one object.
 */
#include "StyleDuFil.h"

#include "UI/Composants/Cartes.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>

#include <algorithm>
#include <climits>

namespace {

bool verticale(const QStyleOptionComplex* option) {
    // The cast gives null for a null option or another option type, so a true result also vouches
    // for the static_cast in subControlRect.
    const auto* barre = qstyleoption_cast<const QStyleOptionSlider*>(option);
    return barre && barre->orientation == Qt::Vertical;
}

}  // namespace

StyleDuFil::StyleDuFil(Forme forme) : forme_(forme) {}

// Les styles partagés ne partent pas : une barre détruite après l'application le lit encore.
StyleDuFil& StyleDuFil::desVues() {
    // At the hinted width of 8, margins of 1 on both sides leave a handle 6 wide, so a radius of 3
    // rounds its ends fully. The shape for menus leaves 8 - 2 - 2 = 4, with a radius of 2.
    static auto* style = new StyleDuFil({8, QMargins(1, 2, 1, 2), 3, 28, QColor(128, 128, 128, 90)});
    return *style;
}

StyleDuFil& StyleDuFil::desMenus() {
    static auto* style = new StyleDuFil({8, QMargins(2, 2, 2, 2), 2, 24, QColor(128, 128, 128, 89)});
    return *style;
}

void StyleDuFil::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (!qobject_cast<QScrollBar*>(widget))
        return;
    // The base style has polished first, so a palette it sets is the one copied here; just the
    // Window brush is replaced.
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, Qt::transparent);
    widget->setPalette(palette);
}

int StyleDuFil::pixelMetric(PixelMetric metrique, const QStyleOption* option, const QWidget* widget) const {
    switch (metrique) {
        case PM_ScrollBarExtent:
            return forme_.largeur + forme_.marges.left() + forme_.marges.right();
        case PM_ScrollBarSliderMin:
            return forme_.longueurMin;
        default:
            return QProxyStyle::pixelMetric(metrique, option, widget);
    }
}

QSize StyleDuFil::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& taille,
                                   const QWidget* widget) const {
    if (type == CT_ScrollBar)
        return {forme_.largeur, taille.height()};
    return QProxyStyle::sizeFromContents(type, option, taille, widget);
}

QRect StyleDuFil::subControlRect(ComplexControl controle, const QStyleOptionComplex* option, SubControl partie,
                                 const QWidget* widget) const {
    if (controle != CC_ScrollBar || !verticale(option))
        return QProxyStyle::subControlRect(controle, option, partie, widget);
    const auto* barre = static_cast<const QStyleOptionSlider*>(option);
    // La course : la barre moins ses marges ; pas de flèches aux deux bouts.
    const QRect course = barre->rect.marginsRemoved(forme_.marges);
    const int longueur = course.height();
    int poignee = longueur;
    // With equal bounds there is nothing to scroll and the handle fills the track. Otherwise it
    // takes the page's share of the whole: bounds 0 and 300, a page of 100 and a track of 400 give
    // 100 * 400 / 400 = 100.
    if (barre->maximum != barre->minimum) {
        // In 64 bits, because the difference of the bounds and the product below can exceed an
        // int.
        const qint64 etendue = qint64(barre->maximum) - barre->minimum;
        poignee = int(qint64(barre->pageStep) * longueur / (etendue + barre->pageStep));
        if (poignee < forme_.longueurMin || etendue > INT_MAX / 2)
            poignee = forme_.longueurMin;
        // On a track shorter than longueurMin the handle shrinks to fit, which keeps longueur -
        // poignee at zero or more for the position below.
        poignee = std::min(poignee, longueur);
    }
    const int debut = course.top() + sliderPositionFromValue(barre->minimum, barre->maximum, barre->sliderPosition,
                                                             longueur - poignee, barre->upsideDown);
    const QRect curseur(course.left(), debut, course.width(), poignee);
    switch (partie) {
        case SC_ScrollBarSubLine:
            // Zero height: the arrow keeps a place at the end of the track but has no area.
            return {course.left(), course.top(), course.width(), 0};
        case SC_ScrollBarAddLine:
            return {course.left(), course.bottom() + 1, course.width(), 0};
        // Les deux pages bordent la poignée et en prennent la première et la dernière ligne.
        case SC_ScrollBarSubPage:
            return QRect(course.topLeft(), QPoint(course.right(), curseur.top()));
        case SC_ScrollBarAddPage:
            return QRect(QPoint(course.left(), curseur.bottom()), course.bottomRight());
        case SC_ScrollBarSlider:
            return curseur;
        case SC_ScrollBarGroove:
            return course;
        default:
            return {};
    }
}

void StyleDuFil::drawComplexControl(ComplexControl controle, const QStyleOptionComplex* option, QPainter* peintre,
                                    const QWidget* widget) const {
    if (controle != CC_ScrollBar || !verticale(option)) {
        QProxyStyle::drawComplexControl(controle, option, peintre, widget);
        return;
    }
    if (!(option->subControls & SC_ScrollBarSlider))
        return;
    const QRect curseur = subControlRect(controle, option, SC_ScrollBarSlider, widget);
    if (curseur.isEmpty())
        return;
    peintre->save();
    remplirArrondi(*peintre, QRectF(curseur), forme_.rayon, forme_.couleur);
    peintre->restore();
}
