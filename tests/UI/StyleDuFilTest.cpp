/*
 * Checks a scroll bar drawn by StyleDuFil against one drawn by an equivalent style sheet, then
 * works a real one with the mouse. For each style and state, the first test builds two bars, gives
 * one the sheet and the other the style, puts both in the same state and compares their sizes, the
 * rectangles of their parts and their pixels. The sheet is generated from the style's own Forme,
 * so the reference follows when those measurements change. The second test installs the bar in a
 * scroll area through Theme and checks a click below the handle and a drag to the end.
 */
#include "UI/StyleDuFil.h"
#include "UI/Theme.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionSlider>

#include <gtest/gtest.h>

namespace {

// La barre peinte par les règles qu'elle suivait en feuille de style : le fil
// en reprend la forme au pixel près.
QString feuilleDe(const StyleDuFil::Forme& f) {
    // Each arg() fills the lowest numbered marker left, so the calls must keep the order of %1 to
    // %11. The margins follow the style sheet order, top, right, bottom, left, which is not the
    // order of the QMargins constructor.
    return QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;margin:%2px %3px %4px %5px;}"
                          "QScrollBar::handle:vertical{background:rgba(%6,%7,%8,%9);border-radius:%10px;"
                          "min-height:%11px;}"
                          "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
                          "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
        .arg(f.largeur)
        .arg(f.marges.top())
        .arg(f.marges.right())
        .arg(f.marges.bottom())
        .arg(f.marges.left())
        .arg(f.couleur.red())
        .arg(f.couleur.green())
        .arg(f.couleur.blue())
        .arg(f.couleur.alpha())
        .arg(f.rayon)
        .arg(f.longueurMin);
}

// initStyleOption() is protected in QScrollBar; the subclass gives the tests the very option the
// bar uses to paint itself.
struct Barre final : QScrollBar {
    Barre() : QScrollBar(Qt::Vertical) {}
    QStyleOptionSlider option() const {
        QStyleOptionSlider o;
        initStyleOption(&o);
        return o;
    }
};

struct Etat {
    int hauteur, maximum, page, valeur;
    bool active;
};

// The order matters. The bar is polished first so that its sheet or style counts in sizeHint(),
// and the range is set before the value, which is clamped to it: with the default maximum of 99, a
// value of 250 would become 99.
void poser(Barre& b, const Etat& e) {
    b.ensurePolished();
    b.resize(b.sizeHint().width(), e.hauteur);
    b.setRange(0, e.maximum);
    b.setPageStep(e.page);
    b.setValue(e.valeur);
    b.setEnabled(e.active);
}

// Without the window background, only what the bar itself paints is compared, transparency
// included.
QImage peinte(Barre& b) {
    QImage image(b.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    b.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

}  // namespace

TEST(StyleDuFil, laFormeEtLesPartiesSontCellesDeLaFeuilleQuIlRemplace) {
    const Etat etats[] = {
        {20, 100000, 50, 250, true},  // plus court que la poignée la plus courte
        {60, 0, 600, 0, true},        // rien à faire défiler : la poignée prend la course
        {60, 500, 600, 250, false},
        {613, 1, 1, 1, true},
        {613, 10, 50, 7, true},      // poignée proportionnelle à la page
        {613, 500, 1, 250, true},    // poignée à sa longueur minimale
        {613, 100000, 600, 100000, true},
        {900, 3000, 600, 0, true},
    };
    // setStyle() does not take ownership, so the same two style objects can serve all the bars,
    // which are destroyed at each turn.
    for (StyleDuFil* style : {&StyleDuFil::desVues(), &StyleDuFil::desMenus()})
        for (const Etat& e : etats) {
            SCOPED_TRACE(testing::Message() << "rayon " << style->forme().rayon << ", hauteur " << e.hauteur
                                            << ", maximum " << e.maximum << ", page " << e.page << ", valeur "
                                            << e.valeur);
            // New bars for each state, so that nothing remains from the one before. Each gets its
            // sheet or style before poser(), which reads the size hint.
            Barre feuille, fil;
            feuille.setStyleSheet(feuilleDe(style->forme()));
            fil.setStyle(style);
            poser(feuille, e);
            poser(fil, e);
            EXPECT_EQ(fil.sizeHint(), feuille.sizeHint());
            EXPECT_EQ(fil.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &fil),
                      feuille.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &feuille));
            const QStyleOptionSlider a = fil.option(), b = feuille.option();
            for (const auto partie : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                                      QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage,
                                      QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarGroove})
                EXPECT_EQ(fil.style()->subControlRect(QStyle::CC_ScrollBar, &a, partie, &fil),
                          feuille.style()->subControlRect(QStyle::CC_ScrollBar, &b, partie, &feuille))
                    << "partie " << int(partie);
            EXPECT_EQ(peinte(fil), peinte(feuille));
            // Rendue seule, fond compris.
            EXPECT_EQ(fil.grab().toImage(), feuille.grab().toImage());
        }
}

TEST(StyleDuFil, laBarreDUneZoneSeSaisitEtSeClique) {
    QScrollArea zone;
    auto* contenu = new QWidget;
    // The content is 3000 high in an area of 600, so there is something to scroll; its width of
    // 300 leaves room for the bar within 320.
    contenu->resize(300, 3000);
    zone.setWidget(contenu);
    Theme::poserFilDeDefilement(zone.verticalScrollBar());
    zone.resize(320, 600);
    zone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&zone));
    QScrollBar* barre = zone.verticalScrollBar();
    ASSERT_TRUE(barre->isVisible());
    EXPECT_EQ(barre->width(), 8);
    QStyleOptionSlider option;
    // This bar belongs to the scroll area and is not a Barre, so the option is filled by hand with
    // the values that place the handle.
    option.initFrom(barre);
    option.orientation = Qt::Vertical;
    option.minimum = barre->minimum();
    option.maximum = barre->maximum();
    option.pageStep = barre->pageStep();
    option.sliderPosition = barre->sliderPosition();
    const QRect poignee = barre->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, barre);
    ASSERT_FALSE(poignee.isEmpty());

    // Un clic sous la poignée descend d'une page.
    QTest::mouseClick(barre, Qt::LeftButton, {}, QPoint(4, barre->height() - 10));
    EXPECT_EQ(barre->value(), barre->pageStep());

    // La poignée saisie et tirée jusqu'en bas mène au bout.
    barre->setValue(0);
    // The handle's rectangle was computed at value 0; the bar has to be back there for its centre
    // to be on the handle.
    const QPoint prise = poignee.center();
    QTest::mousePress(barre, Qt::LeftButton, {}, prise);
    // A move has no button of its own: the held left button goes in the set of pressed buttons,
    // without which the bar would not treat it as a drag. The target is 50 px past the bottom, so
    // the value must stop at the maximum.
    QMouseEvent tire(QEvent::MouseMove, QPointF(prise.x(), barre->height() + 50), barre->mapToGlobal(QPointF(prise.x(), barre->height() + 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(barre, &tire);
    QTest::mouseRelease(barre, Qt::LeftButton, {}, QPoint(prise.x(), barre->height() + 50));
    EXPECT_EQ(barre->value(), barre->maximum());
}
