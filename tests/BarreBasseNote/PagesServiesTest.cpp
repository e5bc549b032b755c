// Les pages de la transcription servie dans le panneau du dock : la première
// (les 200 derniers tours), les passages précédents jusqu'au premier tour
// chargé, la suite, contre la doublure du service lue par le vrai client.
#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace BarreBasseNote;

namespace {

// Used both to script the replies and to filter the received requests, so the two cannot drift
// apart.
const std::string cheminTranscription = "/api/assistant/notes/n1/transcription";

// Runs a real panel and a real API client against a local server. A test first queues its pages
// with page(), in the order the requests will come, then opens the panel and clicks; demandes()
// tells what was asked and textes() what is shown.
class PagesServies : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        // The toasts are shared by the whole process: closing the current one keeps a test from
        // reading an error left by an earlier one.
        Toasts::partage().fermer();
    }
    void TearDown() override {
        // The order matters: the panel reads through a function built on the API, and the API
        // talks to the server, so the user goes before what it uses.
        panneau.reset();
        api.reset();
        serveur.arreter();
    }
    // Une page imposée : un tour par indice de [debut, fin), `suite` si donnée.
    void page(qint64 debut, qint64 fin, std::optional<qint64> suite, std::chrono::milliseconds delai = {}) {
        std::string tours;
        for (qint64 i = debut; i < fin; ++i)
            tours += (i > debut ? "," : "") + std::string(R"({"texte":"t)") + std::to_string(i) + "\"}";
        // page(0, 2, 0) gives
        // {"intervenants":1,"depuis":0,"tours":[{"texte":"t0"},{"texte":"t1"}],"suite":0}. The
        // text of a turn carries its index, which lets a test check the order and spot gaps.
        std::string corps = R"({"intervenants":1,"depuis":)" + std::to_string(debut) + R"(,"tours":[)" + tours + "]";
        // The test is on presence, not on value: a "suite" of 0 is written out, and one test
        // relies on it.
        if (suite)
            corps += ",\"suite\":" + std::to_string(*suite);
        serveur.scripter("GET", cheminTranscription, {.statut = 200, .corps = corps + "}", .delai = delai});
    }
    // The query strings received on the transcription path, in order of arrival; requests to other
    // paths are left out.
    std::vector<std::string> demandes() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminTranscription)
                r.push_back(q.requete);
        return r;
    }
    // Builds a new panel in place of the previous one and returns once its first page is settled,
    // whether it succeeded or failed.
    void ouvrir() {
        PanneauTranscriptionDeBarre::Entrees e;
        e.noteId = u"n1"_qs;
        e.aUneTranscription = true;
        e.lireServie = pagesServiesDe(*api, &proprietaire, u"n1"_qs);
        panneau = std::make_unique<PanneauTranscriptionDeBarre>(modele, e);
        ASSERT_TRUE(Tests::attendreQue([&] { return !panneau->chargeEnCours(); }));
    }
    // Loading must have started by the time click() returns, hence the check before the wait. The
    // wait covers the whole chain of requests that one click may set off, not just the first.
    void cliquer(QAbstractButton* b) {
        ASSERT_TRUE(b);
        b->click();
        EXPECT_TRUE(panneau->chargeEnCours());
        ASSERT_TRUE(Tests::attendreQue([&] { return !panneau->chargeEnCours(); }));
    }
    QStringList textes() const {
        QStringList r;
        for (const TourServi& t : panneau->toursServis())
            r << t.texte;
        return r;
    }
    // The expected texts for the half-open range [debut, fin), the same convention as page():
    // suiteDe(0, 2) is t0, t1.
    static QStringList suiteDe(int debut, int fin) {
        QStringList r;
        for (int i = debut; i < fin; ++i)
            r << u"t"_qs + QString::number(i);
        return r;
    }
    ServeurLocal serveur;
    std::unique_ptr<API> api;
    QObject proprietaire;
    ModeleEnregistreur modele;
    std::unique_ptr<PanneauTranscriptionDeBarre> panneau;
};

}  // namespace

TEST_F(PagesServies, LesPassagesPrecedentsJusquAuPremierTourCharge) {
    page(250, 450, std::nullopt);
    page(50, 250, 250);
    page(0, 50, 50);
    ouvrir();
    // The first request does not know the length of the transcription: a negative start counts
    // from the end. The reply gives the real position, 250, from which the earlier pages are
    // worked out.
    EXPECT_EQ(demandes(), (std::vector<std::string>{"depuis=-200&limite=200"}));
    EXPECT_EQ(textes(), suiteDe(250, 450));
    EXPECT_EQ(panneau->titre(), u"Transcription · 1 intervenant"_qs);
    EXPECT_FALSE(panneau->boutonSuite());
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* pile = new QVBoxLayout(&f);
        panneau->setParent(&f);
        pile->addWidget(panneau.get());
        Theme::imposerAspect(&f, a);
        f.resize(420, 520);
        Rendus::ecrire(&f, u"transcription-pages-"_qs + Rendus::nomAspect(a));
        // The panel belongs to the unique_ptr and is only lent to the sheet. It must leave it
        // before the end of the loop body, or the sheet would delete it as a child and the pointer
        // would be left dangling.
        pile->removeWidget(panneau.get());
        panneau->setParent(nullptr);
    }
    cliquer(panneau->boutonPrecedents());
    // 200 turns before the first one loaded: 250 - 200 = 50.
    EXPECT_EQ(demandes().back(), "depuis=50&limite=200");
    EXPECT_EQ(panneau->pagesServies().size(), 2);
    EXPECT_EQ(textes(), suiteDe(50, 450));
    // Moins de 200 tours avant le premier : depuis le début, juste ce qu'il manque.
    cliquer(panneau->boutonPrecedents());
    // 50 - 200 would be negative, so the start stops at 0 and the limit drops to 50; asking for
    // 200 would bring back turns already shown.
    EXPECT_EQ(demandes().back(), "depuis=0&limite=50");
    EXPECT_EQ(textes(), suiteDe(0, 450));
    // Turn 0 is loaded, so nothing comes before it and the button goes.
    EXPECT_FALSE(panneau->boutonPrecedents());
    EXPECT_EQ(demandes().size(), 3u);
}

TEST_F(PagesServies, DesPagesCourtesSeSuiventJusquAVingt) {
    page(1000, 1001, std::nullopt);
    // Thirty one-turn pages are ready, more than one click may use, so it is the panel that stops
    // and not the server that runs out.
    for (qint64 i = 800; i < 830; ++i)
        page(i, i + 1, i + 1);
    ouvrir();
    cliquer(panneau->boutonPrecedents());
    const auto d = demandes();
    ASSERT_EQ(d.size(), 21u);
    EXPECT_EQ(d[1], "depuis=800&limite=200");
    // The chain moves its start to the "suite" received and shrinks the limit to what is left
    // before turn 1000: 1000 - 801 = 199, then 1000 - 819 = 181 at the twentieth page.
    EXPECT_EQ(d[2], "depuis=801&limite=199");
    EXPECT_EQ(d[20], "depuis=819&limite=181");
    EXPECT_EQ(panneau->pagesServies().size(), 21);
    // Turns 820 to 999 are still missing when the chain stops at twenty pages; the button stays.
    EXPECT_EQ(textes(), suiteDe(800, 820) + QStringList{u"t1000"_qs});
    EXPECT_TRUE(panneau->boutonPrecedents());
}

TEST_F(PagesServies, UnSuivantQuiNAvancePasArreteLesPrecedents) {
    page(150, 151, std::nullopt);
    // The reply starts at 0 and names 0 as its "suite". Following it would repeat the same request
    // without end, so the chain stops there but keeps the two turns received.
    page(0, 2, 0);
    ouvrir();
    cliquer(panneau->boutonPrecedents());
    EXPECT_EQ(demandes().back(), "depuis=0&limite=150");
    EXPECT_EQ(demandes().size(), 2u);
    EXPECT_EQ(textes(), (QStringList{u"t0"_qs, u"t1"_qs, u"t150"_qs}));
}

TEST_F(PagesServies, UnEchecDesPrecedentsNeGardeRienEtLeDit) {
    page(1000, 1001, std::nullopt);
    // The first page of the chain succeeds and announces 801; the next request fails. Turn 800
    // must not appear either: a chain is added whole or not at all.
    page(800, 801, 801);
    serveur.scripter("GET", cheminTranscription, {500, R"({"error":"Service indisponible."})"});
    ouvrir();
    cliquer(panneau->boutonPrecedents());
    EXPECT_EQ(demandes().size(), 3u);
    EXPECT_EQ(textes(), (QStringList{u"t1000"_qs}));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    // After the failure the button is enabled again, so the user can retry.
    EXPECT_TRUE(panneau->boutonPrecedents()->isEnabled());
}

// La clé de lecture change pendant une pagination : ses pages ne vont pas à côté de la nouvelle première.
TEST_F(PagesServies, UneCleChangeeEnRouteNePoseRienDeLAncienne) {
    for (const bool parLaSuite : {false, true}) {
        // Both passes count requests from zero and consume replies in order: anything left from
        // the first would shift the second.
        serveur.oublierScripts();
        serveur.oublierRequetes();
        if (parLaSuite)
            page(1000, 1001, 1001);
        else
            page(1000, 1001, std::nullopt);
        // The late reply. For the earlier pages it covers 800 to 999, the whole gap before turn
        // 1000, so the chain needs no further request and the third one can only come from the new
        // key.
        page(parLaSuite ? 1001 : 800, parLaSuite ? 1002 : 1000, std::nullopt, std::chrono::milliseconds(400));
        page(5000, 5001, std::nullopt);
        ouvrir();
        QAbstractButton* bouton = parLaSuite ? panneau->boutonSuite() : panneau->boutonPrecedents();
        ASSERT_TRUE(bouton);
        // A bare click, not cliquer(), which would wait for the end of the load and miss the
        // moment when the key changes.
        bouton->click();
        // The key changes once the server holds the second request. Any sooner, the new first page
        // could take the delayed reply meant for the old key.
        ASSERT_TRUE(Tests::attendreQue([&] { return demandes().size() == 2u; }));
        // Une clé neuve à chaque tour : la première page d'une clé se garde.
        panneau->changerDeLecture(true, parLaSuite ? u"autre-cle-suite"_qs : u"autre-cle-precedents"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return demandes().size() == 3u; })) << [&] {
            std::string r;
            for (const auto& q : serveur.requetes())
                r += q.methode + " " + q.chemin + "?" + q.requete + (q.abandonnee ? " (abandonnée)" : "") + "\n";
            return r;
        }();
        // La page de l'ancienne clé arrive après la nouvelle première.
        QElapsedTimer t;
        t.start();
        // 700 ms leaves time for the reply held back 400 ms to arrive, and processing events lets
        // the client handle it. Without this wait the checks below would pass before the late page
        // had a chance to do harm.
        while (t.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(textes(), (QStringList{u"t5000"_qs})) << parLaSuite;
        EXPECT_EQ(panneau->pagesServies().size(), 1) << parLaSuite;
        EXPECT_FALSE(panneau->chargeEnCours()) << parLaSuite;
    }
}

TEST_F(PagesServies, LaSuiteSAjouteApresLaDernierePage) {
    page(0, 3, 3);
    page(3, 5, std::nullopt);
    ouvrir();
    EXPECT_FALSE(panneau->boutonPrecedents());
    cliquer(panneau->boutonSuite());
    // The start is the "suite" of the last page, 3, and the limit is again a full page, as nothing
    // is loaded after it.
    EXPECT_EQ(demandes().back(), "depuis=3&limite=200");
    EXPECT_EQ(textes(), suiteDe(0, 5));
    EXPECT_FALSE(panneau->boutonSuite());
}

TEST_F(PagesServies, LaPremierePageEnEchecOuIntrouvable) {
    // A 404 is treated as a note without a transcription: no turns, a bare title and no error. The
    // 500 further down does show a message.
    serveur.scripter("GET", cheminTranscription, {404, R"({"error":"Note introuvable."})"});
    ouvrir();
    EXPECT_TRUE(panneau->toursServis().isEmpty());
    EXPECT_FALSE(panneau->erreurMontree());
    EXPECT_EQ(panneau->titre(), u"Transcription"_qs);
    serveur.scripter("GET", cheminTranscription, {500, R"({"error":"Service indisponible."})"});
    ouvrir();
    EXPECT_EQ(panneau->erreurMontree(), u"La transcription n'a pas pu être chargée."_qs);
    EXPECT_FALSE(panneau->boutonPrecedents());
}
