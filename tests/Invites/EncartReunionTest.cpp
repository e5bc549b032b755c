// Les encarts des réunions : ordre de la pile et marges relus sur les
// fenêtres (le serveur X de l'écran virtuel), retraits, cartes qui ne prennent
// pas le focus, retour à sa place d'une carte déplacée ; rendu de la pile en
// clair et en sombre.

#include "tests/Invites/Banc.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Invites/EncartReunion.h"
#include "UI/Theme.h"

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Une carte d'essai, peinte aux couleurs du thème au moment du dessin.
class CarteDEssai final : public QWidget {
public:
    CarteDEssai(const QString& titre, int hauteur) {
        setFixedSize(320, hauteur);
        auto* mise = new QVBoxLayout(this);
        mise->setContentsMargins(16, 12, 16, 12);
        titre_ = new QLabel(titre, this);
        mise->addWidget(titre_);
    }

protected:
    // Colours are read on each paint, so an aspect imposed later shows at the next render. The
    // label's palette can be set here because a parent paints before its children: the title takes
    // the new ink in the same pass.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath chemin;
        // The half-pixel inset keeps the one-pixel outline inside the widget: for 320 by 72 the
        // path runs from 0.5 to 319.5 and from 0.5 to 71.5, so the stroke is not clipped at the
        // edges.
        chemin.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(chemin, Theme::couleur(&Palette::carte, this));
        p.setPen(Theme::couleur(&Palette::bordure, this));
        p.drawPath(chemin);
        QPalette palette = titre_->palette();
        palette.setColor(QPalette::WindowText, Theme::couleur(&Palette::encre, this));
        titre_->setPalette(palette);
    }

private:
    QLabel* titre_;
};

// The title goes both to the label and to the panel, where the tests read it back through
// accessibleName() to tell which card they hold.
EncartReunion::Panneau* carte(const QString& titre, int hauteur = 72) {
    return EncartReunion::panneau(new CarteDEssai(titre, hauteur), titre);
}

class EncartTest : public Banc::Pile {};

}  // namespace

TEST_F(EncartTest, LaPileDescendDuCoinSuperieurDroit) {
    using namespace EncartReunion;
    poserProposition(QStringLiteral("p1"), carte(QStringLiteral("Proposition 1")), false);
    poserProposition(QStringLiteral("p2"), carte(QStringLiteral("Proposition 2"), 90), true);
    poserProposition(QStringLiteral("p3"), carte(QStringLiteral("Proposition 3")), false);
    poserAussi(QStringLiteral("a1"), carte(QStringLiteral("Aussi au micro"), 60));
    poserMicroRendu(carte(QStringLiteral("Micro rendu"), 80));
    poserFin(QStringLiteral("f"), carte(QStringLiteral("Fin de réunion")));

    const auto pileOuverte = pile();
    // Stops the test on a wrong size, because the loop below indexes the six expected titles with
    // the stack's own index.
    ASSERT_EQ(pileOuverte.size(), 6u);
    const QStringList attendus{"Proposition 1",  "Proposition 2", "Proposition 3",
                               "Aussi au micro", "Micro rendu",   "Fin de réunion"};
    // The expected top starts one margin below the top of the zone, then grows by each measured
    // height plus kEcart: a frame at 100 and 72 high puts the next one at 172 + kEcart.
    int y = zone().top() + kMarge;
    for (std::size_t i = 0; i < pileOuverte.size(); ++i) {
        auto* p = pileOuverte[i];
        EXPECT_EQ(p->accessibleName(), attendus[int(i)]);
        EXPECT_TRUE(p->isVisible());
        const QRect c = Banc::cadre(p);
        EXPECT_EQ(c.top(), y) << i;
        EXPECT_EQ(zone().x() + zone().width() - (c.x() + c.width()), kMarge) << i;
        y += c.height() + kEcart;
    }
    EXPECT_TRUE(propositions()[1].duMicro);
}

TEST_F(EncartTest, LesCartesNePrennentJamaisLeFocus) {
    auto* p = carte(QStringLiteral("Proposition"));
    EncartReunion::poserProposition(QStringLiteral("p"), p, false);
    const auto drapeaux = p->windowFlags();
    EXPECT_TRUE(drapeaux.testFlag(Qt::Tool));
    EXPECT_TRUE(drapeaux.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(drapeaux.testFlag(Qt::WindowStaysOnTopHint));
    // The flag asks the window system not to give the window focus, while WA_ShowWithoutActivating
    // keeps show() from activating it; both are needed for a card to appear without interrupting
    // typing.
    EXPECT_TRUE(drapeaux.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(p->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(p->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(p->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(EncartTest, UneMemeCleRemplaceLaCarteEtPasseEnDernier) {
    using namespace EncartReunion;
    auto* ancienne = carte(QStringLiteral("A ancienne"));
    poserProposition(QStringLiteral("a"), ancienne, false);
    poserProposition(QStringLiteral("b"), carte(QStringLiteral("B")), false);
    QPointer<Panneau> garde(ancienne);
    poserProposition(QStringLiteral("a"), carte(QStringLiteral("A nouvelle")), false);
    ASSERT_EQ(propositions().size(), 2u);
    EXPECT_EQ(propositions()[0].cle, QStringLiteral("b"));
    EXPECT_EQ(propositions()[1].cle, QStringLiteral("a"));
    EXPECT_EQ(propositions()[1].panneau->accessibleName(), QStringLiteral("A nouvelle"));
    // A deletion requested with deleteLater() waits for an event loop that this test never enters,
    // so it is delivered by hand before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());
}

TEST_F(EncartTest, RetirerUneCleAbsenteNeRangePas) {
    using namespace EncartReunion;
    auto* a = carte(QStringLiteral("A"));
    auto* b = carte(QStringLiteral("B"));
    poserProposition(QStringLiteral("a"), a, false);
    poserProposition(QStringLiteral("b"), b, false);
    const QPoint place = b->pos();
    // The displaced card is the witness: laying out the stack would bring it back to its column,
    // so finding it still at (10, 300) shows that removing an absent key leaves positions alone.
    b->move(10, 300);  // déplacée par l'utilisateur
    retirer(QStringLiteral("absente"));
    EXPECT_EQ(b->pos(), QPoint(10, 300));
    retirerAussiAuMicro(QStringLiteral("absente"));
    EXPECT_EQ(b->pos(), QPoint(10, 300));
    // tout retrait qui change la pile range : B remonte à la place de A
    retirer(QStringLiteral("a"));
    EXPECT_EQ(b->pos(), QPoint(place.x(), zone().top() + kMarge));
    EXPECT_EQ(propositions().size(), 1u);
}

TEST_F(EncartTest, UneCarteDeplaceeRevientASaPlace) {
    using namespace EncartReunion;
    auto* a = carte(QStringLiteral("A"));
    poserProposition(QStringLiteral("a"), a, false);
    const QPoint place = a->pos();
    a->move(40, 400);
    // Posing a card of another kind lays out the whole stack; A, still first, gets its initial
    // position back.
    poserAussi(QStringLiteral("x"), carte(QStringLiteral("X")));
    EXPECT_EQ(a->pos(), place);
    // retirer toutes les propositions range même sans proposition
    retirerLesPropositions();
    a = nullptr;
    a = carte(QStringLiteral("Y"));
    poserMicroRendu(a);
    // Only X and Y remain, X ahead. X is moved away so that its return to the top shows the next
    // call restacking with no proposition left to remove.
    EncartReunion::aussi().front().panneau->move(0, 0);
    retirerLesPropositions();
    EXPECT_EQ(EncartReunion::aussi().front().panneau->pos().y(), zone().top() + kMarge);
    retirerLesAussiAuMicro();
    EXPECT_EQ(a->pos().y(), zone().top() + kMarge);
    retirerMicroRendu();
    EXPECT_TRUE(pile().empty());
}

// Removal by panel pointer looks among the propositions only: passing X leaves aussi() with its
// one entry, passing A empties the propositions.
TEST_F(EncartTest, RetirerParPanneauNeTouchePasAuxAutres) {
    using namespace EncartReunion;
    auto* a = carte(QStringLiteral("A"));
    poserProposition(QStringLiteral("a"), a, false);
    auto* x = carte(QStringLiteral("X"));
    poserAussi(QStringLiteral("x"), x);
    retirer(x);  // pas une proposition
    EXPECT_EQ(aussi().size(), 1u);
    retirer(a);
    EXPECT_TRUE(propositions().empty());
}

TEST_F(EncartTest, RenduDeLaPile) {
    using namespace EncartReunion;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        poserProposition(QStringLiteral("p"), carte(QStringLiteral("Enregistrer « Point budget » ?")), false);
        poserAussi(QStringLiteral("a"), carte(QStringLiteral("Visio utilise aussi le micro"), 60));
        poserFin(QStringLiteral("f"), carte(QStringLiteral("Réunion terminée")));
        QApplication::processEvents();
        const auto ouverte = pile();
        // The union starts from a null rectangle, which united() ignores, so the screen origin is
        // not pulled into the bounds. The adjustment then leaves kMarge of background around the
        // stack.
        const QRect tout = [&] {
            QRect r;
            for (auto* p : ouverte)
                r = r.united(p->geometry());
            return r.adjusted(-kMarge, -kMarge, kMarge, kMarge);
        }();
        // Twice the pixels with a ratio of 2 keeps the painter in logical units: bounds of 360 by
        // 300 give a 720 by 600 image drawn with unchanged coordinates.
        QImage image(tout.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(aspect == Aspect::sombre ? QColor(0x1c, 0x1b, 0x1a) : QColor(0xe9, 0xe6, 0xe1));
        QPainter peintre(&image);
        for (auto* p : ouverte) {
            Theme::imposerAspect(p, aspect);
            // Subtracting the corner of the bounds turns screen positions into image positions: a
            // card at (1580, 20) with bounds starting at (1560, 0) lands at (20, 20). DrawChildren
            // alone leaves out the window background, so the image's fill shows around the rounded
            // corners.
            p->render(&peintre, p->geometry().topLeft() - tout.topLeft(), QRegion(), QWidget::DrawChildren);
        }
        peintre.end();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString nom = aspect == Aspect::sombre ? QStringLiteral("encarts-pile-sombre.png")
                                                     : QStringLiteral("encarts-pile-clair.png");
        EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom)));
        // The next aspect reuses the same keys, so the stack is emptied and pending deletions are
        // delivered before the second pass.
        toutFermer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
