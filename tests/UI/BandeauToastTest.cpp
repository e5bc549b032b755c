/*
 * Posts messages to the shared Toasts object and checks how a banner laid over a 720 by 480 host
 * shows them: position, opacity, mask, mouse handling and accessible name. The fixture builds the
 * host and its banner, then closes the current message before destroying them, because
 * Toasts::partage() outlives each test. Movement follows the fixture's clock, so a test posts or
 * closes, advances horloge, and only then reads the state it expects. Some tests also write images
 * of the host through Rendus::ecrire.
 */
#include "Rendus.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Boutons.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QLabel>

namespace {

class BandeauFixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        AvecHorloge::SetUp();
        hote = std::make_unique<Rendus::Feuille>(Aspect::clair);
        hote->resize(720, 480);
        // The first argument is the bottom margin: at rest the card's lower edge is expected at
        // 480 - 62 = 418. The pointer is a plain one, and TearDown releases only the host, so it
        // must not be used after hote.reset().
        bandeau = new BandeauToast(62, hote.get());
        hote->show();
    }
    void TearDown() override {
        // Closing comes first, while the banner still exists; otherwise a message left open by one
        // test would still be current when the next one starts.
        Toasts::partage().fermer();
        hote.reset();
        AvecHorloge::TearDown();
    }
    static Toasts::Message message(const QString& texte, Toasts::Nature n = Toasts::Nature::erreur) {
        Toasts::Message m;
        m.texte = texte;
        m.nature = n;
        return m;
    }
    // Plays a whole left-button gesture on the card: press at (20, 10), one move, then release dy
    // points lower, or higher when dy is negative. With dy at 0 it amounts to a tap. sendEvent
    // delivers synchronously, so the result can be checked as soon as this returns.
    void glisser(double dy) {
        CarteToast* c = bandeau->carte();
        const QPointF d(20, 10);
        QMouseEvent p(QEvent::MouseButtonPress, d, c->mapToGlobal(d), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &p);
        const QPointF f = d + QPointF(0, dy);
        QMouseEvent m(QEvent::MouseMove, f, c->mapToGlobal(d) + QPointF(0, dy), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(c, &m);
        // A release names the left button as the one that changed, while the set of buttons still
        // held is already empty.
        QMouseEvent r(QEvent::MouseButtonRelease, f, c->mapToGlobal(d) + QPointF(0, dy), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(c, &r);
    }
    std::unique_ptr<Rendus::Feuille> hote;
    BandeauToast* bandeau = nullptr;
};

}  // namespace

TEST_F(BandeauFixture, videIlLaissePasserLesClics) {
    EXPECT_TRUE(bandeau->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(bandeau->carte()->isVisible());
    // The banner covers the whole host even with nothing to show, which is why it has to let the
    // mouse through until a message arrives.
    EXPECT_EQ(bandeau->geometry(), hote->rect());
}

TEST_F(BandeauFixture, enBasADroiteAuDessusDeSaMarge) {
    Toasts::partage().poser(message("Impossible d'enregistrer la note."));
    horloge.avancer(300);
    CarteToast* c = bandeau->carte();
    ASSERT_TRUE(c->isVisible());
    EXPECT_FALSE(bandeau->testAttribute(Qt::WA_TransparentForMouseEvents));
    // QRect::right() and bottom() give the last pixel inside, hence the + 1 to get the true edge:
    // 700 across and 418 down.
    EXPECT_EQ(c->geometry().right() + 1, 720 - 20);
    EXPECT_EQ(c->geometry().bottom() + 1, 480 - 62);
    EXPECT_LE(c->width(), 380);
    EXPECT_EQ(c->accessibleName(), "Impossible d'enregistrer la note.");
    EXPECT_EQ(c->accent(), QColor(0xEF, 0x43, 0x43));
    // Le reste de l'hôte reste cliquable : le masque ne couvre que la carte.
    EXPECT_FALSE(bandeau->mask().contains(QPoint(10, 10)));
    EXPECT_TRUE(bandeau->mask().contains(c->geometry().center()));
    Rendus::ecrire(hote.get(), "toast-erreur-clair");
}

TEST_F(BandeauFixture, unLongTexteSeReplieSur380Points) {
    Toasts::partage().poser(
        message(QString("Le service n'a pas répondu. ").repeated(6), Toasts::Nature::avertissement));
    horloge.avancer(300);
    CarteToast* c = bandeau->carte();
    // Six repetitions are too long for one line, so the card stops at exactly 380 wide and grows
    // in height instead, past two lines of its font.
    EXPECT_EQ(c->width(), 380);
    EXPECT_GT(c->height(), 2 * QFontMetrics(c->texte()->font()).height());
    Theme::imposerAspect(hote.get(), Aspect::sombre);
    Toasts::partage().poser(
        message(QString("Le service n'a pas répondu. ").repeated(6), Toasts::Nature::avertissement));
    horloge.avancer(300);
    Rendus::ecrire(hote.get(), "toast-avertissement-sombre");
}

TEST_F(BandeauFixture, tapEtGlisses) {
    Toasts::partage().poser(message("Copié", Toasts::Nature::succes));
    // 15 points down is too short to dismiss, 30 points up never counts, and 25 down closes: the
    // threshold lies above 15 and at or below 25. The same message serves all three gestures, so
    // the order matters.
    glisser(15);
    EXPECT_TRUE(Toasts::partage().courant());
    glisser(-30);
    EXPECT_TRUE(Toasts::partage().courant());
    glisser(25);
    EXPECT_FALSE(Toasts::partage().courant());
    Toasts::partage().poser(message("Copié", Toasts::Nature::succes));
    // No displacement is a tap, and it closes a message that has no action.
    glisser(0);
    EXPECT_FALSE(Toasts::partage().courant());
    // The message is gone from Toasts at once, but the card is hidden only after its exit has run.
    horloge.avancer(BandeauToast::dureeDuMouvement);
    EXPECT_FALSE(bandeau->carte()->isVisible());
}

// Le message monte du bas en apparaissant et y redescend en s'effaçant ; la
// carte ne se cache qu'une fois sortie, sans plus prendre de clic en partant.
TEST_F(BandeauFixture, entreeEtSortieGlissentEtSEstompent) {
    Toasts::partage().poser(message("Note enregistrée", Toasts::Nature::succes));
    CarteToast* c = bandeau->carte();
    // The resting position, read before the clock moves: the card already has its final height
    // when the message is posted. A card 40 high would rest at 480 - 62 - 40 = 378.
    const int bas = hote->height() - 62 - c->height();
    EXPECT_LT(c->opacite(), 0.01);
    EXPECT_GT(c->y(), bas);
    horloge.avancer(BandeauToast::dureeDuMouvement / 2);
    EXPECT_GT(c->opacite(), 0.1);
    EXPECT_LT(c->opacite(), 1);
    // One and a half durations have now passed, so this also checks that opacity and position stop
    // at their end values.
    horloge.avancer(BandeauToast::dureeDuMouvement);
    EXPECT_DOUBLE_EQ(c->opacite(), 1);
    EXPECT_EQ(c->y(), bas);
    Toasts::partage().fermer();
    EXPECT_TRUE(bandeau->testAttribute(Qt::WA_TransparentForMouseEvents));
    horloge.avancer(BandeauToast::dureeDuMouvement / 2);
    ASSERT_TRUE(c->isVisible());
    EXPECT_LT(c->opacite(), 0.9);
    EXPECT_GT(c->y(), bas);
    horloge.avancer(BandeauToast::dureeDuMouvement);
    EXPECT_FALSE(c->isVisible());
    // Un message posé pendant la sortie remonte aussitôt, entier.
    Toasts::partage().poser(message("Lien copié", Toasts::Nature::succes));
    // The entry is cut halfway, then closed and replaced with no time passing in between. Two full
    // durations follow, enough for a leftover exit to finish and wrongly hide the new message.
    horloge.avancer(BandeauToast::dureeDuMouvement / 2);
    Toasts::partage().fermer();
    Toasts::partage().poser(message("Copié", Toasts::Nature::succes));
    horloge.avancer(2 * BandeauToast::dureeDuMouvement);
    EXPECT_TRUE(c->isVisible());
    EXPECT_DOUBLE_EQ(c->opacite(), 1);
    EXPECT_EQ(c->accessibleName(), "Copié");
    // À mi-sortie, dans chaque aspect : fond, ombre et contenu à demi effacés.
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(hote.get(), aspect);
        Toasts::partage().poser(message("Impossible d'enregistrer la note."));
        // On the second pass the card is still partway through the previous exit; two durations
        // bring it back to full before the next one starts.
        horloge.avancer(2 * BandeauToast::dureeDuMouvement);
        Toasts::partage().fermer();
        // The image is taken after a third of the exit's duration, while the card is still partly
        // visible.
        horloge.avancer(BandeauToast::dureeDuMouvement / 3);
        Rendus::ecrire(hote.get(), "toast-sortie-" + Rendus::nomAspect(aspect));
    }
}

TEST_F(BandeauFixture, lActionFermeEtTourneUneFois) {
    int fois = 0;
    auto m = message("Une image n'a pas pu être lue.", Toasts::Nature::avertissement);
    // The message must already be closed when the callback runs, so an action is free to post
    // another one without it being closed straight after.
    m.action = Toasts::Action{"Réessayer", [&] {
                                  EXPECT_FALSE(Toasts::partage().courant());
                                  ++fois;
                              }};
    m.cle = QString("image-non-lue");
    Toasts::partage().poser(m);
    horloge.avancer(300);
    Lien* action = bandeau->carte()->action();
    ASSERT_TRUE(action->isVisible());
    EXPECT_EQ(action->text(), "Réessayer");
    Rendus::ecrire(hote.get(), "toast-action-clair");
    action->click();
    EXPECT_EQ(fois, 1);
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(BandeauFixture, deuxBandeauxMontrentLeMemeMessage) {
    // A second host with its own banner and a margin of 8. Both banners follow the one shared
    // message, each placing its card in its own host: here the edge falls at 300 - 8 = 292.
    Rendus::Feuille feuille(Aspect::sombre);
    feuille.resize(400, 300);
    auto* autre = new BandeauToast(8, &feuille);
    feuille.show();
    Toasts::partage().poser(message("Lien copié", Toasts::Nature::succes));
    horloge.avancer(300);
    EXPECT_EQ(autre->carte()->accessibleName(), "Lien copié");
    EXPECT_EQ(bandeau->carte()->accessibleName(), "Lien copié");
    EXPECT_EQ(autre->carte()->geometry().bottom() + 1, 300 - 8);
    // Nothing closes the message here: it has to expire by itself, and the added duration leaves
    // time for both cards to slide out.
    horloge.avancer(3000 + BandeauToast::dureeDuMouvement);
    EXPECT_FALSE(autre->carte()->isVisible());
    EXPECT_FALSE(bandeau->carte()->isVisible());
}

// Une zone gardée dégagée (le pied d'un enregistrement, ses commandes) que le
// message couvrirait : il monte 8 points au-dessus d'elle ; une zone à
// gauche de lui, ou cachée, ne le déplace pas.
TEST_F(BandeauFixture, ilMonteAuDessusDUneZoneGardeeDegagee) {
    auto* pied = new QWidget(hote.get());
    // This zone spans x 300 to 720 and y 380 to 436, across the place where the card would end at
    // 418. The other one stops at x = 200, while a card at most 380 wide with its right edge at
    // 700 starts at 320 or beyond.
    pied->setGeometry(300, 380, 420, 56);
    BandeauToast::garderDegage(pied);
    auto* ailleurs = new QWidget(hote.get());
    ailleurs->setGeometry(0, 300, 200, 180);
    BandeauToast::garderDegage(ailleurs);
    // Widgets added to a host already on screen stay hidden until shown, and a hidden zone does
    // not push the card up.
    pied->show();
    ailleurs->show();
    Toasts::partage().poser(message("La langue « français » n'a pas pu être téléchargée.", Toasts::Nature::avertissement));
    horloge.avancer(300);
    CarteToast* c = bandeau->carte();
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->geometry().bottom() + 1, 380 - 8);
    EXPECT_FALSE(c->geometry().intersects(pied->geometry()));
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(hote.get(), a);
        Rendus::ecrire(hote.get(), u"toast-au-dessus-du-pied-"_qs + Rendus::nomAspect(a));
    }
    // Caché, le pied ne compte plus : le message revient à sa marge.
    pied->hide();
    Toasts::partage().poser(message("Encore.", Toasts::Nature::avertissement));
    horloge.avancer(300);
    EXPECT_EQ(c->geometry().bottom() + 1, 480 - 62);
}
