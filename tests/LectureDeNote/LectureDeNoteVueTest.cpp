// La vue du mode lecture sur le vrai moteur contre la doublure du service :
// l'attente puis la page, les gestes de ses liens cliqués, l'échec dit par le
// service et sa nouvelle tentative.

#include "Core/API/API.h"
#include "Core/Notifications.h"
#include "Core/NotesCollab/LectureDeNoteModele.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/Texte.h"
#include "UI/LectureDeNote/LectureDeNoteVue.h"
#include "UI/Theme.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Le moteur web est lent à démarrer : une attente plus longue que celle par défaut.
bool attendreQue(const std::function<bool()>& fait, int limiteMs = 30000) {
    // The Tests:: qualifier is required: an unqualified call would find this very function and
    // recurse without end.
    return Tests::attendreQue(fait, limiteMs);
}

// Shared by ouvrir(), which builds the attachment's URL from it, and by the click test, which
// looks for the same path among the requests received, so both follow if it changes.
const QString fichier = QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd");

// SetUp leaves the view uncreated: a test calls ouvrir() itself, so it can script the service
// before the view's first reading.
class LectureDeNoteVueReelle : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run, but GoogleTest still calls
        // TearDown, with null pointers and a server that was not started.
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, QStringLiteral("zoe@example.org"),
                                              QStringLiteral("correct cheval pile agrafe"))),
                  API::Connexion::etablie);
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Réunion d'équipe","text":"Ordre du jour","version":1})");
        // La page piégée de la doublure : un lien de chaque sorte, rangée par rangée.
        serveur.deposer("/lectureDEssai", "true");
        CentreNotifications::defaut().observer(QStringLiteral("quorel.ouvrirNote"), &proprietaire,
                                               [this](const QVariantMap& i) { ouvertures.append(i); });
        // A borrowed pointer: api stays owned by the fixture and has to outlive the view that
        // receives these services.
        services.api = api.get();
        services.nouvelleVue = [] { return new Plateforme::VueWebMoteur; };
        // Records the address instead of opening it, so a click on an outside link can be checked
        // without leaving the test.
        services.ouvrirUnLien = [this](const QUrl& u) { liens.append(u); };
    }
    void TearDown() override {
        // The view goes first because its services hold the raw API pointer; the server stops
        // last, once its client is gone.
        vue.reset();
        api.reset();
        serveur.arreter();
    }
    void ouvrir() {
        vue = std::make_unique<LectureDeNoteVue>(QStringLiteral("n1"),
                                                 QList<FichierJoint>{{u"/api/files/"_qs + fichier, u"plan.pdf"_qs, {}, {}}},
                                                 services);
        vue->resize(640, 480);
        vue->show();
    }
    bool rendue() const { return vue->modele()->pageRendue(); }
    // Rows are taken as 40 pixels high and the click aims at the middle of one: row 0 gives y =
    // 20, row 1 gives 60, row 2 gives 100. The null check returns from this helper alone, not from
    // the calling test.
    void cliquer(int rangee) {
        QWidget* cible = vue->vueWeb()->widget()->focusProxy();
        ASSERT_NE(cible, nullptr);
        QTest::mouseClick(cible, Qt::LeftButton, {}, QPoint(60, 40 * rangee + 20));
    }
    // Compares the path alone; the query string is held apart in requete, so a reading matches
    // whatever its theme.
    bool demande(const std::string& chemin) const {
        for (const auto& r : serveur.requetes())
            if (r.chemin == chemin)
                return true;
        return false;
    }

    ServeurLocal serveur;
    std::unique_ptr<API> api;
    QObject proprietaire;
    LectureDeNoteVue::Services services;
    std::unique_ptr<LectureDeNoteVue> vue;
    QList<QVariantMap> ouvertures;
    QList<QUrl> liens;
};

}  // namespace

TEST_F(LectureDeNoteVueReelle, LaPageRendueSesLiensDeviennentDesGestes) {
    ouvrir();
    ASSERT_TRUE(attendreQue([&] { return rendue(); }));
    EXPECT_TRUE(demande("/api/assistant/notes/n1/lecture"));
    ASSERT_NE(vue->vueWeb(), nullptr);

    cliquer(0);
    ASSERT_TRUE(attendreQue([&] { return !ouvertures.isEmpty(); }));
    EXPECT_EQ(ouvertures[0].value(u"objet"_qs).toString(), u"n-autre");
    EXPECT_EQ(ouvertures[0].value(u"bloc"_qs).toString(), u"suite01");
    cliquer(2);
    ASSERT_TRUE(attendreQue([&] { return !liens.isEmpty(); }));
    EXPECT_EQ(liens, QList<QUrl>{QUrl(u"https://exemple.org/ailleurs"_qs)});
    // Le fichier joint : l'ouvreur le demande au service, sous le nom de la note.
    cliquer(1);
    ASSERT_TRUE(attendreQue([&] { return demande("/api/files/" + fichier.toStdString()); }));
    // Unchanged counts show that the attachment went neither through the note notification nor
    // through the outside link callback.
    EXPECT_EQ(ouvertures.size(), 1);
    EXPECT_EQ(liens.size(), 1);
}

TEST_F(LectureDeNoteVueReelle, LEchecDuServiceSeDitEtSeReessaie) {
    // Scripted before ouvrir() so that the first reading already fails. The spaces around the
    // service's message are deliberate: the screen is expected to show it trimmed, as "En panne.".
    serveur.scripter("GET", "/api/assistant/notes/n1/lecture", {.statut = 503, .corps = R"({"error":"  En panne. "})"});
    ouvrir();
    EcranEchec* echec = nullptr;
    // The assignment inside the condition is intended: it searches again on every poll and leaves
    // echec pointing at the visible screen for the checks below.
    ASSERT_TRUE(attendreQue([&] { return (echec = vue->findChild<EcranEchec*>()) && echec->isVisible(); }));
    EXPECT_EQ(echec->message()->text(), u"En panne.");
    EXPECT_EQ(vue->vueWeb(), nullptr);
    serveur.oublierScripts();
    echec->reessayer();
    ASSERT_TRUE(attendreQue([&] { return rendue(); }));
    EXPECT_NE(vue->vueWeb(), nullptr);
}

TEST_F(LectureDeNoteVueReelle, LAutreAspectRelitLaPageSansRevenirALAttente) {
    ouvrir();
    Theme::imposerAspect(vue.get(), Aspect::clair);
    ASSERT_TRUE(attendreQue([&] { return rendue(); }));
    // Connected after the first rendering, so the counter starts at the reload caused by the
    // change of appearance, and 1 means exactly one reload.
    int fins = 0;
    QObject::connect(vue->vueWeb(), &Plateforme::VueWeb::chargementFini, [&] { ++fins; });
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    QTest::qWait(50);
    vue->grab().save(QStringLiteral(QUOREL_RENDUS "/lecture-de-note-clair.png"));
    const auto* web = vue->vueWeb();

    // A latch: once a change signal finds the page not rendered it stays true, so even a brief
    // return to the waiting state is caught after the fact.
    bool attente = false;
    QObject::connect(vue->modele(), &LectureDeNoteModele::change, [&] { attente = attente || !rendue(); });
    Theme::imposerAspect(vue.get(), Aspect::sombre);
    ASSERT_TRUE(attendreQue([&] { return fins == 1; }));
    EXPECT_FALSE(attente) << "la page restait montrée";
    EXPECT_EQ(vue->vueWeb(), web);
    // Each matching request overwrites the last, so what remains is the query of the latest
    // reading, the one made for the dark appearance.
    std::string theme;
    for (const auto& r : serveur.requetes())
        if (r.chemin == "/api/assistant/notes/n1/lecture")
            theme = r.requete;
    EXPECT_EQ(theme, "theme=sombre");
    QTest::qWait(50);
    vue->grab().save(QStringLiteral(QUOREL_RENDUS "/lecture-de-note-sombre.png"));
}
