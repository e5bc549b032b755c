/*
 * Checks how long a message stays on screen, how it is replaced or closed, and how its action
 * runs. A virtual clock replaces the real one, so delays are crossed to the millisecond without
 * waiting. The message holder is shared by the process: each test of the fixture ends by closing
 * what is left.
 */
#include "Core/Apparence/Toasts.h"

#include <gtest/gtest.h>

namespace {

class ToastsFixture : public ::testing::Test {
protected:
    void SetUp() override { Plateforme::Horloge::installer(&horloge); }
    // Closing comes first, so that a pending deadline is cancelled while the virtual clock is
    // still installed.
    void TearDown() override {
        Toasts::partage().fermer();
        Plateforme::Horloge::installer(nullptr);
    }
    static Toasts::Message message(Toasts::Nature n, bool avecAction = false) {
        Toasts::Message m;
        m.texte = "Texte";
        m.nature = n;
        if (avecAction)
            m.action = Toasts::Action{"Réessayer", [] {}};
        return m;
    }
    Plateforme::HorlogeVirtuelle horloge;
};

}  // namespace

// An action gives 10 s whatever the nature; otherwise an error lasts 6 s and the others 3 s.
// Stopping 1 ms short, then adding it, checks the exact limit.
TEST_F(ToastsFixture, delaisSelonLaNature) {
    struct Cas {
        Toasts::Nature nature;
        bool action;
        qint64 ms;
    };
    for (const Cas& c : {Cas{Toasts::Nature::succes, false, 3000}, Cas{Toasts::Nature::avertissement, false, 3000},
                         Cas{Toasts::Nature::erreur, false, 6000}, Cas{Toasts::Nature::succes, true, 10000},
                         Cas{Toasts::Nature::erreur, true, 10000}}) {
        auto& t = Toasts::partage();
        t.poser(message(c.nature, c.action));
        horloge.avancer(c.ms - 1);
        EXPECT_TRUE(t.courant()) << c.ms;
        horloge.avancer(1);
        EXPECT_FALSE(t.courant()) << c.ms;
    }
}

TEST_F(ToastsFixture, unNouveauMessageRemplaceLAncienEtGardeSonDelai) {
    auto& t = Toasts::partage();
    t.poser(message(Toasts::Nature::erreur));
    horloge.avancer(2000);
    // Same content as the first message, but equality goes by identifier, so the comparisons
    // really single out the second.
    const auto second = message(Toasts::Nature::erreur);
    t.poser(second);
    EXPECT_EQ(*t.courant(), second);
    // Time is now 6500: the first was due at 6000, the second, posted at 2000, is due at 8000.
    horloge.avancer(4500);  // l'échéance du premier est passée
    ASSERT_TRUE(t.courant());
    EXPECT_EQ(*t.courant(), second);
    horloge.avancer(1500);
    EXPECT_FALSE(t.courant());
}

// The message is already gone when the action runs, so an action may post another without seeing
// it closed. The second call finds nothing to run.
TEST_F(ToastsFixture, lActionFermeAvantDeTournerUneSeuleFois) {
    auto& t = Toasts::partage();
    int fois = 0;
    bool fermeAvant = false;
    auto m = message(Toasts::Nature::avertissement);
    m.action = Toasts::Action{"Voir", [&] {
                                  ++fois;
                                  fermeAvant = !Toasts::partage().courant().has_value();
                              }};
    t.poser(m);
    t.agir();
    t.agir();
    EXPECT_EQ(fois, 1);
    EXPECT_TRUE(fermeAvant);
    EXPECT_EQ(horloge.enAttente(), 0);
}

TEST_F(ToastsFixture, fermerAnnuleLEcheance) {
    auto& t = Toasts::partage();
    int changements = 0;
    // The holder outlives the test; this context cuts the connection before the captured counter
    // disappears.
    QObject contexte;
    QObject::connect(&t, &Toasts::courantChange, &contexte, [&] { ++changements; });
    t.poser(message(Toasts::Nature::succes));
    t.fermer();
    EXPECT_EQ(horloge.enAttente(), 0);
    t.fermer();
    // One change for posting, one for closing; closing again emits nothing.
    EXPECT_EQ(changements, 2);
}

// Le délai compte la veille de la machine : un message dont le reste s'est
// écoulé pendant la veille part au réveil, les autres gardent ce qui reste.
TEST_F(ToastsFixture, laVeilleCompteDansLeDelai) {
    struct Cas {
        Toasts::Nature nature;
        qint64 avant, veille;
        bool partAuReveil;
    };
    // An error lasts 6000 ms: 1000 awake and 4999 asleep leave 1 ms, while 5000 asleep reach the
    // limit exactly and the message goes.
    for (const Cas& c : {Cas{Toasts::Nature::erreur, 1000, 4999, false}, Cas{Toasts::Nature::erreur, 1000, 5000, true},
                         Cas{Toasts::Nature::succes, 0, 3000, true}, Cas{Toasts::Nature::succes, 0, 60000, true},
                         Cas{Toasts::Nature::succes, 2000, 500, false}}) {
        SCOPED_TRACE(c.veille);
        auto& t = Toasts::partage();
        const auto m = message(c.nature);
        t.poser(m);
        horloge.avancer(c.avant);
        horloge.dormir(c.veille);
        EXPECT_EQ(!t.courant(), c.partAuReveil);
        // May be negative after a long sleep; used below just for messages that stayed.
        const qint64 reste = Toasts::delai(m) - c.avant - c.veille;
        if (!c.partAuReveil) {
            horloge.avancer(reste - 1);
            EXPECT_TRUE(t.courant());
            horloge.avancer(1);
            EXPECT_FALSE(t.courant());
        }
        EXPECT_EQ(horloge.enAttente(), 0);
    }
}

// A copy keeps the identifier, so it stays equal even with another text; a new message gets its
// own.
TEST(ToastsMessage, egalParIdentifiant) {
    Toasts::Message a;
    a.texte = "a";
    Toasts::Message b = a;
    b.texte = "b";
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == Toasts::Message{});
}
