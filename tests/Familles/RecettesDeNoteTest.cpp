// Le magasin des recettes d'une ancre : le cache partagé, la notification qui
// tient les magasins à jour, et les chargements contre la doublure.

#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Notifications.h"
#include "tests/Familles/Banc.h"
#include "tests/commun/Aides.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <functional>
#include <set>

using Tests::t;

namespace {

// Drives RecettesDeNote stores against the local server and checks which view they show and which
// reads they send. The cache is static and keyed by normalised anchor, so every store in the
// process shares it and the fixture empties it before and after each test. A view given to poser
// reaches the cache and then, through a notification, the loaded stores. That delivery is
// asynchronous, so the tests run the Qt event loop before judging. Counting the GETs in the
// server's log tells a view carried by the notification from one read again.
const std::string cheminRecettes = "/api/assistant/recettes";

// Fait tourner la boucle jusqu'à ce que la condition tienne (3 s au plus).
bool patienter(const std::function<bool()>& condition) {
    QElapsedTimer chrono;
    chrono.start();
    // The condition is tested before the clock, so one that already holds returns without running
    // the loop at all.
    while (!condition()) {
        if (chrono.elapsed() > 3000)
            return false;
        QEventLoop boucle;
        // The local loop is also the timer's context object: once it is destroyed, a late shot can
        // no longer reach it.
        QTimer::singleShot(5, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return true;
}

// Fait tourner la boucle un moment, pour laisser passer ce qui est en file.
void laisserPasser() {
    // Five turns of 5 ms. This is for proving that nothing more happens, which patienter cannot do
    // since it stops as soon as its condition holds.
    for (int i = 0; i < 5; ++i) {
        QEventLoop boucle;
        QTimer::singleShot(5, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
}

// Only the explanation is filled in; it serves as a marker to recognise this view among those the
// server gives.
VueRecettes vueExpliquee(const char* explication) {
    VueRecettes v;
    v.explication = QString::fromUtf8(explication);
    return v;
}

class RecettesDeNoteTest : public Banc {
protected:
    void SetUp() override {
        Banc::SetUp();
        // Views cached by an earlier test would otherwise show up in a store that has just changed
        // anchor.
        RecettesDeNote::vider();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Un","text":"","version":1})");
        serveur.deposer("/notes/n2", R"({"id":"n2","title":"Deux","text":"","version":1})");
    }
    void TearDown() override {
        RecettesDeNote::vider();
        Banc::TearDown();
    }

    // Les ancres des lectures de recettes reçues, dans l'ordre.
    std::vector<std::string> lectures() const {
        // Rebuilt from the server's log on each call. The query strings stay encoded, as in
        // "ancre=note%3An1".
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminRecettes && q.methode == "GET")
                r.push_back(q.requete);
        return r;
    }
};

}  // namespace

TEST(RecettesDeNote, normaliser) {
    struct Cas {
        std::optional<QString> ancre;
        std::optional<QString> attendu;
    };
    // Spaces and tabs are trimmed, but a line feed is kept as content: "\n" becomes "note:\n". A
    // value that already has its prefix does not get a second one, and a blank one gives no
    // anchor.
    const Cas cas[] = {
        {std::nullopt, std::nullopt}, {t("  n1 \t"), t("note:n1")},
        {t("note:n1"), t("note:n1")}, {t(" projet:p1 "), t("projet:p1")},
        {t("   "), std::nullopt},     {t(""), std::nullopt},
        {t("\n"), t("note:\n")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RecettesDeNote::normaliser(c.ancre), c.attendu)
            << c.ancre.value_or(QStringLiteral("(rien)")).toStdString();
}

TEST_F(RecettesDeNoteTest, poserTientLesMagasinsDeLaMemeAncreSansLeService) {
    RecettesDeNote un, deux;
    attendre(un.charger(t("n1")));
    // Written differently, but it normalises to the same key as "n1", so both stores must follow
    // the same view.
    attendre(deux.charger(t(" note:n1 ")));
    ASSERT_TRUE(un.vue() && deux.vue());
    EXPECT_EQ(un.ancre(), u"note:n1");
    EXPECT_EQ(deux.ancre(), u"note:n1");
    const auto avant = lectures();

    RecettesDeNote::poser(vueExpliquee("posée"), t("n1"));
    // Livrée après le retour de l'envoi, jamais pendant.
    EXPECT_NE(un.vue()->explication, u"posée");
    ASSERT_TRUE(patienter([&] { return un.vue()->explication == u"posée" && deux.vue()->explication == u"posée"; }));
    // Leaves time for a stray read to reach the server before the two lists are compared.
    laisserPasser();
    EXPECT_EQ(lectures(), avant);
    EXPECT_EQ(RecettesDeNote::enCache(QStringLiteral("note:n1"))->explication, u"posée");
}

TEST_F(RecettesDeNoteTest, poserPourUneAutreAncreFaitRelire) {
    RecettesDeNote un, deux;
    attendre(un.charger(t("n1")));
    attendre(deux.charger(t("projet:p1")));
    ASSERT_TRUE(RecettesDeNote::enCache(QStringLiteral("projet:p1")));
    const auto avant = lectures().size();

    // Neither store shows n2, so each one reads its own anchor again: two more requests.
    RecettesDeNote::poser(vueExpliquee("deux"), t("n2"));
    ASSERT_TRUE(patienter([&] { return lectures().size() == avant + 2; }));
    // The server logs a read before the client has handled its answer, so the cache entry needs
    // its own wait.
    ASSERT_TRUE(patienter([&] { return RecettesDeNote::enCache(QStringLiteral("note:n1")).has_value(); }));
    laisserPasser();
    EXPECT_EQ(RecettesDeNote::enCache(QStringLiteral("note:n2"))->explication, u"deux");
    EXPECT_TRUE(RecettesDeNote::enCache(QStringLiteral("projet:p1")));
    const auto toutes = lectures();
    // Compared as a set because the two stores may read again in either order.
    EXPECT_EQ((std::set<std::string>{toutes[avant], toutes[avant + 1]}),
              (std::set<std::string>{"ancre=note%3An1", "ancre=projet%3Ap1"}));
    EXPECT_NE(un.vue()->explication, u"deux");
}

TEST_F(RecettesDeNoteTest, uneNotificationSansVueFaitRelireCeuxQuiOntCharge) {
    // The store named jamais never loads, so it has no anchor to read again and must not add to
    // the counts below.
    RecettesDeNote charge, jamais;
    attendre(charge.charger(t("n1")));
    const auto avant = lectures().size();
    CentreNotifications::defaut().poster(RecettesDeNote::quorelRecettesChangees);
    ASSERT_TRUE(patienter([&] { return lectures().size() == avant + 1; }));
    EXPECT_EQ(lectures().back(), "ancre=note%3An1");

    // Une vue d'un type inattendu compte comme pas de vue.
    CentreNotifications::defaut().poster(
        RecettesDeNote::quorelRecettesChangees,
        {{QStringLiteral("cle"), QStringLiteral("note:n1")}, {QStringLiteral("vue"), QStringLiteral("pas une vue")}});
    ASSERT_TRUE(patienter([&] { return lectures().size() == avant + 2; }));
    laisserPasser();
    // patienter stopped at the first moment the count was right; this second look catches an extra
    // read.
    EXPECT_EQ(lectures().size(), avant + 2);
    EXPECT_FALSE(jamais.ancre());
    EXPECT_FALSE(jamais.vue());
}

TEST_F(RecettesDeNoteTest, changerDAncreMontreDAbordLeCache) {
    RecettesDeNote magasin;
    attendre(magasin.charger(t("n1")));
    ASSERT_TRUE(magasin.vue());

    // The task starts running as soon as it is called, so the new anchor shows before anything is
    // awaited. Nothing is cached for n2 yet, hence no view.
    auto tache = magasin.charger(t("n2"));
    EXPECT_EQ(magasin.ancre(), u"note:n2");
    EXPECT_FALSE(magasin.vue());
    attendre(std::move(tache));
    EXPECT_TRUE(magasin.vue());

    // The scripted answer serves the next read on this path, so the one for n1 has to leave before
    // the one for n2.
    serveur.scripter("GET", cheminRecettes,
                     ReponseScriptee{200, R"({"explication":"lente"})", {}, std::chrono::milliseconds(300)});
    auto retour = magasin.charger(t("n1"));
    EXPECT_EQ(magasin.ancre(), u"note:n1");
    ASSERT_TRUE(magasin.vue());  // celle du cache, tout de suite
    laisserPasser();             // la lecture lente de n1 part la première
    // La réponse de n1 arrive après qu'on est passé à n2 : elle ne remplit que le cache.
    attendre(magasin.charger(t("n2")));
    // Awaited before the checks, so that the late answer has really been handled when they run.
    attendre(std::move(retour));
    EXPECT_EQ(magasin.ancre(), u"note:n2");
    EXPECT_NE(magasin.vue()->explication, u"lente");
    EXPECT_EQ(RecettesDeNote::enCache(QStringLiteral("note:n1"))->explication, u"lente");
}

TEST_F(RecettesDeNoteTest, sansAncreEtEnEchec) {
    RecettesDeNote magasin;
    attendre(magasin.charger(t("  ")));
    // The anchor is an empty string and not an absent one, which is what a store that never loaded
    // has.
    EXPECT_EQ(magasin.ancre(), u"");
    EXPECT_EQ(lectures().back(), "");
    ASSERT_TRUE(RecettesDeNote::enCache(QString()));

    attendre(magasin.charger(t("n1")));
    // A copy, since the store's own view could be replaced by the loads that follow.
    const VueRecettes tenue = *magasin.vue();
    // One HTTP failure and one 200 whose body is not an object. In both cases charger ends without
    // throwing and leaves the view and the cache as they were.
    for (const auto& echec : {ReponseScriptee{500, R"({"message":"panne"})"}, ReponseScriptee{200, "[]"}}) {
        serveur.scripter("GET", cheminRecettes, echec);
        attendre(magasin.charger(t("n1")));
        EXPECT_EQ(magasin.vue(), tenue);
        EXPECT_EQ(RecettesDeNote::enCache(QStringLiteral("note:n1")), tenue);
    }

    // Sans client du service : seule l'ancre change.
    api.reset();
    const auto avant = serveur.requetes().size();
    attendre(magasin.charger(t("n2")));
    EXPECT_EQ(magasin.ancre(), u"note:n2");
    EXPECT_EQ(serveur.requetes().size(), avant);
}
