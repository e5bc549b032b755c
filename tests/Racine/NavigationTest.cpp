/*
 * Checks how the side navigation moves between destinations, with no server answering. A gesture
 * changes the destination at once, raises the detail generation, emits the signals that empty the
 * stack and close the pane, and writes the screen to the stored defaults. The displayed
 * destination follows one event loop turn later, so tests call tour() between the gesture and that
 * check.
 */
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Racine/NavigationLaterale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using D = DestinationLaterale;
using Cas = D::Cas;

namespace {

// Has the form of a UUID, which decides whether a conversation's identifier is remembered:
// "pas-un-uuid" is stored as a bare "conversation|".
constexpr const char* uuid = "3f2c1a7e-9b4d-4c2e-8f1a-0123456789ab";

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // The standard defaults are shared by the whole process; a file in a temporary folder
        // owned by the fixture gives each test an empty memory.
        Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
        session = std::make_unique<Session>(QUrl("http://127.0.0.1:9"));
        nav = std::make_unique<NavigationLaterale>(session.get(), Defauts::standard());
        QObject::connect(nav.get(), &NavigationLaterale::pileAVider, [this] { ++piles; });
        QObject::connect(nav.get(), &NavigationLaterale::voletAFermer, [this] { ++volets; });
        // The pending folder is static state and would otherwise carry over from one test to the
        // next.
        DossierDemande::enAttente().reset();
    }
    void TearDown() override {
        // The navigation holds a raw pointer to the session, so it goes first. The loop then turns
        // once to drain what was still queued.
        nav.reset();
        session.reset();
        QCoreApplication::processEvents();
    }
    // The placeholder tells a key that was not written from one written with an empty text.
    QString memoire() const { return Defauts::standard().texte(MemoireDEcran::cle).value_or("<absente>"); }
    static void tour() { QCoreApplication::processEvents(); }

    QTemporaryDir dossier;
    std::unique_ptr<Session> session;
    std::unique_ptr<NavigationLaterale> nav;
    int piles = 0;
    int volets = 0;
};

}  // namespace

TEST_F(Navigation, changementsDeDestination) {
    struct Etape {
        std::function<void(NavigationLaterale&)> geste;
        D destination;
        const char* memoire;
    };
    // Steps run in sequence on one navigation, so each must differ from the one before or the
    // counters would not advance. The third and fourth differ only by project: two distinct
    // destinations, yet the same stored text, as the project is not remembered.
    const QList<Etape> table = {
        {[](auto& n) { n.allerA(D::de(Cas::notes)); }, D::de(Cas::notes), "notes|"},
        {[](auto& n) { n.allerA(D::projet(uuid)); }, D::projet(uuid), "projet|3f2c1a7e-9b4d-4c2e-8f1a-0123456789ab"},
        {[](auto& n) { n.ouvrirFil(FilAOuvrir::nouveau(std::nullopt)); }, D::de(Cas::nouvelleConversation),
         "nouvelle-conversation|"},
        {[](auto& n) { n.ouvrirFil(FilAOuvrir::nouveau(QString(uuid))); }, D::nouvelleConversationDans(uuid),
         "nouvelle-conversation|"},
        {[](auto& n) { n.ouvrirFil(FilAOuvrir::existant("pas-un-uuid")); }, D::conversation("pas-un-uuid"),
         "conversation|"},
        {[](auto& n) { n.ouvrirFil(FilAOuvrir::existant(uuid)); }, D::conversation(uuid),
         "conversation|3f2c1a7e-9b4d-4c2e-8f1a-0123456789ab"},
        {[](auto& n) { n.allerA(D::de(Cas::reglages)); }, D::de(Cas::reglages), "reglages|"},
        {[](auto& n) { n.revenirALAccueil(); }, D::de(Cas::accueil), "accueil|"},
    };
    int generation = 0;
    for (const auto& e : table) {
        // Taken before the gesture, because the old screen must still be the displayed one right
        // after it.
        const D avant = nav->destinationAffichee();
        e.geste(*nav);
        ++generation;
        SCOPED_TRACE(e.memoire);
        EXPECT_EQ(nav->destination(), e.destination);
        EXPECT_EQ(nav->generationDetail(), generation);
        EXPECT_EQ(piles, generation);
        EXPECT_EQ(volets, generation);
        EXPECT_EQ(memoire(), QString::fromUtf8(e.memoire));
        // L'ancien écran reste montré jusqu'au tour suivant.
        EXPECT_EQ(nav->destinationAffichee(), avant);
        tour();
        EXPECT_EQ(nav->destinationAffichee(), e.destination);
    }
}

TEST_F(Navigation, laMemeDestinationNeChangeRien) {
    nav->allerA(D::de(Cas::notes));
    tour();
    Defauts::standard().supprimer(MemoireDEcran::cle);
    nav->allerA(D::de(Cas::notes));
    nav->ouvrirFil(FilAOuvrir::existant("c"));
    nav->ouvrirFil(FilAOuvrir::existant("c"));
    // Four calls but two real changes, to the notes and then to conversation "c"; repeating a
    // destination moves neither the generation nor the signals.
    EXPECT_EQ(nav->generationDetail(), 2);
    EXPECT_EQ(piles, 2);
    EXPECT_EQ(volets, 2);
}

TEST_F(Navigation, nouvelleConversationRefaiteAChaqueDemande) {
    const int tirage = session->tirageNouvelleConversation();
    nav->nouvelleConversation();
    nav->nouvelleConversation();
    // The draw number rises with each request, even when the destination is already the new
    // conversation, whereas the generation counts only the first arrival.
    EXPECT_EQ(session->tirageNouvelleConversation(), tirage + 2);
    EXPECT_EQ(nav->destination(), D::de(Cas::nouvelleConversation));
    EXPECT_EQ(nav->generationDetail(), 1);
}

TEST_F(Navigation, montrerAfficheAussitotSansToucherALaPile) {
    nav->allerA(D::de(Cas::recettes));
    Defauts::standard().supprimer(MemoireDEcran::cle);
    // No turn of the loop comes before the check: montrer itself updates the displayed destination
    // and writes back the memory just erased. The counters stay at 1, from allerA.
    nav->montrer();
    EXPECT_EQ(nav->destinationAffichee(), D::de(Cas::recettes));
    EXPECT_EQ(memoire(), "recettes|");
    EXPECT_EQ(nav->generationDetail(), 1);
    EXPECT_EQ(piles, 1);
    EXPECT_EQ(volets, 1);
}

TEST_F(Navigation, dossierDeNotesNotifieAuTourSuivant) {
    QStringList recus;
    QObject contexte;
    CentreNotifications::defaut().observer(DossierDemande::notification, &contexte,
                                           [&](const QVariantMap& i) { recus << i.value("objet").toString(); });
    nav->ouvrirDossierDeNotes("d1");
    EXPECT_EQ(nav->destination(), D::de(Cas::notes));
    EXPECT_EQ(DossierDemande::enAttente(), std::optional<QString>("d1"));
    // The folder is already readable as pending while the notification waits for the next turn, so
    // an observer hears of it only after tour().
    EXPECT_TRUE(recus.isEmpty());
    tour();
    EXPECT_EQ(recus, QStringList{"d1"});

    // Déjà aux notes : la destination ne change pas, le dossier est tout de même demandé.
    nav->ouvrirDossierDeNotes("d2");
    EXPECT_EQ(nav->generationDetail(), 1);
    EXPECT_EQ(DossierDemande::enAttente(), std::optional<QString>("d2"));
    tour();
    EXPECT_EQ(recus, (QStringList{"d1", "d2"}));
}
