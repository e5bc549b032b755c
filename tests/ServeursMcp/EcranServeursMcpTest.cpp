// L'écran des serveurs MCP sans affichage : ce que montre une vue servie, le
// retour d'un écran d'un seul serveur, la relecture de l'amorçage au départ,
// et la connexion par la session web avec chacune de ses issues (dont une
// adresse de connexion qui n'est ni https ni la boucle locale).

#include "Core/API/Familles/ServeursMcp.h"
#include "Core/ServeursMcp/EcranServeursMcp.h"
#include "tests/ServeursMcp/BancServeursMcp.h"

#include <QtCore/QUrlQuery>

#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

namespace {



// Goes through JSON text so that the cases pass through the decoder of VueMesServeurs instead of
// filling its fields by hand.
VueMesServeurs lire(const J& j) {
    return Json::decoder<VueMesServeurs>(QByteArray::fromStdString(j.dump()));
}

}  // namespace

// Two servers are served by default, both in the state a_connecter given by the helper, with s1
// first: the connection tests take serveurs[0] as s1.
class EcranServeursMcpTest : public BancServeursMcp {
protected:
    void SetUp() override {
        BancServeursMcp::SetUp();
        deposerVue(J::array({ServeursServis::serveur("s1"), ServeursServis::serveur("s2")}));
    }
};

// Nothing is loaded here: each view is decoded and handed straight to the methods, so the results
// depend on that view and on the constructor arguments.
TEST_F(EcranServeursMcpTest, ceQueMontreUneVue) {
    const struct {
        const char* nom;
        // Without a value the screen covers the whole list; with an id it is the screen of that
        // one server.
        std::optional<QString> seul;
        J vue;
        QStringList montres;
        QString vide;
        // Adding takes three conditions in these cases: a screen of the whole list, at least one
        // mode, and an authorised view. "un seul", "sans mode" and "refusé" each fail one of them;
        // the first two keep the default reason, while the last shows the one served.
        bool ajout;
        QString motif;
    } cas[] = {
        {"tous", std::nullopt, ServeursServis::vue(J::array({ServeursServis::serveur("s1"), ServeursServis::serveur("s2")})), {"s1", "s2"},
         "Vous n'avez encore ajouté aucun connecteur.", true,
         "Votre organisation n'autorise pas l'ajout de connecteurs personnels."},
        {"un seul", QString("s2"), ServeursServis::vue(J::array({ServeursServis::serveur("s1"), ServeursServis::serveur("s2")})), {"s2"},
         "Ce connecteur n'est plus dans votre liste.", false,
         "Votre organisation n'autorise pas l'ajout de connecteurs personnels."},
        {"sans mode", std::nullopt, ServeursServis::vue(J::array({ServeursServis::serveur("s1")}), {{"modes", J::array()}}), {"s1"},
         "Vous n'avez encore ajouté aucun connecteur.", false,
         "Votre organisation n'autorise pas l'ajout de connecteurs personnels."},
        {"refusé", std::nullopt, ServeursServis::vue(J::array(), {{"autorise", false}, {"motif", "Fermé ici."}}), {},
         "Vous n'avez encore ajouté aucun connecteur.", false, "Fermé ici."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EcranServeursMcp e(*session, c.seul);
        const VueMesServeurs vue = lire(c.vue);
        QStringList ids;
        for (const auto& s : e.serveursMontres(vue))
            ids << s.id;
        // Comparing lists checks the order of the servers as well as their presence.
        EXPECT_EQ(ids, c.montres);
        EXPECT_EQ(e.texteSansServeur(), c.vide);
        EXPECT_EQ(e.ajoutMontre(vue), c.ajout);
        EXPECT_EQ(EcranServeursMcp::motif(vue), c.motif);
    }
    EXPECT_EQ(EcranServeursMcp(*session).titre(), "Connecteurs inactifs");
    EXPECT_EQ(EcranServeursMcp(*session, QString("s1"), QString("Agenda")).titre(), "Agenda");
    // Without a served description the fixed sentence is used; a served one replaces it entirely,
    // as the next check shows.
    EXPECT_EQ(EcranServeursMcp::descriptionDeRetrait({"s1", std::nullopt}),
              "L'assistant ne pourra plus utiliser ce connecteur : son adresse, son identifiant et ses réglages "
              "d'outils sont effacés de Quorel.");
    EXPECT_EQ(EcranServeursMcp::descriptionDeRetrait({"s1", QString("Servie.")}), "Servie.");
}

// Le titre d'un écran d'un seul serveur : son nom servi, qui suit un
// renommage ; le titre donné tant que la vue ne le sert pas, ou sans nom.
TEST_F(EcranServeursMcpTest, leTitreSuitLeNomServi) {
    // Each screen is given the title "Agenda". For "nom servi" it reads "Agenda" before loading
    // and "Agenda 2" after. The last case serves s1 too, but a screen without a single id does not
    // take its name.
    const struct {
        const char* nom;
        std::optional<QString> seul;
        J serveurs;
        QString titre;
    } cas[] = {
        {"nom servi", QString("s1"), J::array({ServeursServis::serveur("s1", {{"nom", "Agenda 2"}})}), "Agenda 2"},
        {"nom vide", QString("s1"), J::array({ServeursServis::serveur("s1", {{"nom", ""}})}), "Agenda"},
        {"plus servi", QString("s9"), J::array({ServeursServis::serveur("s1")}), "Agenda"},
        {"tous", std::nullopt, J::array({ServeursServis::serveur("s1")}), "Agenda"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        deposerVue(c.serveurs);
        EcranServeursMcp e(*session, c.seul, QString("Agenda"));
        // Checked before charger(): with no view loaded, the given title has to stand.
        EXPECT_EQ(e.titre(), "Agenda");
        attendre(e.charger());
        EXPECT_EQ(e.titre(), c.titre);
    }
}

// « Actualiser les outils » d'une carte relance un serveur arrêté ou en
// erreur : il revient actif, sans la phrase de son état ; un serveur à
// connecter le reste.
TEST_F(EcranServeursMcpTest, actualiserRelanceUnServeurArrete) {
    // The three cases serve the same label and message, so a difference in the result can come
    // from etat alone.
    for (const auto& [etat, apres] :
         {std::pair{"arrete", "actif"}, std::pair{"erreur", "actif"}, std::pair{"a_connecter", "a_connecter"}}) {
        SCOPED_TRACE(etat);
        deposerVue(J::array({ServeursServis::serveur(
            "s1", {{"etat", etat}, {"etatLibelle", "Arrêté"}, {"message", "Ce serveur ne répondait plus."}})}));
        EcranServeursMcp e(*session);
        attendre(e.charger());
        // Cleared after loading, so that the list compared below holds just the messages of
        // actualiser().
        toasts.clear();
        e.actualiser(*e.modele().etat().valeur()->serveur("s1"));
        ASSERT_TRUE(Tests::attendreQue([&] { return e.libre(); }));
        const auto s = e.modele().etat().valeur()->serveur("s1");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->etat, QString::fromUtf8(apres));
        // The message must be gone for the two servers that become active and kept for the one
        // still to connect. The std::string makes this a comparison of text, since two const char*
        // would compare their addresses.
        EXPECT_EQ(s->message.has_value(), std::string(apres) != "actif");
        EXPECT_EQ(toasts, (QList<Toast>{{"Outils actualisés.", N::succes}}));
    }
}

TEST_F(EcranServeursMcpTest, unEcranDUnSeulServeurSeFermeUneFoisSonServeurParti) {
    // Absent de la première liste : l'écran reste ouvert.
    {
        // s9 was not in the list when it was loaded, so its absence after another server is
        // removed is no departure: revenir must not be emitted. The wait on libre() lets the
        // removal finish before the count is read.
        EcranServeursMcp e(*session, QString("s9"));
        int retours = 0;
        QObject::connect(&e, &EcranServeursMcp::revenir, [&] { ++retours; });
        attendre(e.charger());
        e.retirer({"s1", std::nullopt});
        ASSERT_TRUE(Tests::attendreQue([&] { return e.libre(); }));
        EXPECT_EQ(retours, 0);
    }
    EcranServeursMcp e(*session, QString("s2"));
    int retours = 0;
    QObject::connect(&e, &EcranServeursMcp::revenir, [&] { ++retours; });
    attendre(e.charger());
    // A second load that still contains s2 must not close the screen either; the signal is
    // expected from the removal alone, and once.
    attendre(e.charger());
    EXPECT_EQ(retours, 0);
    toasts.clear();
    e.retirer({"s2", std::nullopt});
    ASSERT_TRUE(Tests::attendreQue([&] { return retours == 1; }));
    EXPECT_EQ(toasts, (QList<Toast>{{"Connecteur retiré.", N::succes}}));
}

// The screen is built and destroyed at once, without loading anything. After the first request is
// seen, laisserTourner() gives a possible second one time to show up before the exact count is
// checked.
TEST_F(EcranServeursMcpTest, leDepartRelitLAmorcageUneFois) {
    { EcranServeursMcp e(*session); }
    EXPECT_TRUE(attendreRequetes("/api/assistant/bootstrap", 1));
    laisserTourner();
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
}

TEST_F(EcranServeursMcpTest, laConnexionEtSesIssues) {
    const QString connecte =
        "Connexion établie. Les outils nouveaux arrivent bloqués : choisissez ceux que l'assistant peut utiliser.";
    const QString echec = ServeursMcp::messageDeRetour(QStringLiteral("erreur"))->texte;
    const struct {
        const char* nom;
        // What the browser comes back with: an address built from the ticket of the opened
        // connection, or nothing when the window is closed.
        std::function<std::optional<QUrl>(const QString& ticket)> retour;
        QList<Toast> toasts;
        // Reads of the server list after the return, then calls to the finishing route. A
        // completed connection and a failure both reread the list once; "à terminer" calls the
        // finishing route instead, and a closed window does neither and shows no message.
        int lectures;
        int fins;
    } cas[] = {
        {"connecté", [](const QString&) { return QUrl("quorel://comptes?etat=connecte"); }, {{connecte, N::succes}}, 1, 0},
        {"à terminer", [](const QString& t) { return QUrl("quorel://comptes?etat=a_terminer&fin=" + t); },
         {{connecte, N::succes}}, 0, 1},
        {"état vide", [](const QString&) { return QUrl("quorel://comptes?etat="); }, {{echec, N::erreur}}, 1, 0},
        {"fenêtre fermée", [](const QString&) { return std::nullopt; }, {}, 0, 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EcranServeursMcp e(*session);
        attendre(e.charger());
        const VueMonServeur s1 = e.modele().etat().valeur()->serveurs[0];
        // The first load is dropped from the count here; otherwise "connecté" would show 2 reads
        // instead of 1.
        serveur.oublierRequetes();
        toasts.clear();
        // Set before connecter(), so that the double holds the opened page until the test decides
        // how it ends.
        navigateur.attendre();
        e.connecter(s1);
        // Read without running the event loop: the server has to be marked busy as soon as
        // connecter() returns, which is what stops a second gesture.
        EXPECT_EQ(e.modele().occupe(), QString("s1"));
        ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
        // Un second geste pendant la connexion ne part pas.
        e.actualiser(s1);
        e.connecter(s1);
        // The ticket goes back in the fin parameter for "à terminer"; the other cases ignore it.
        if (const auto r = c.retour(ticketOuvert()))
            navigateur.terminer(*r);
        else
            navigateur.abandonner();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.libre(); }));
        EXPECT_EQ(toasts, c.toasts);
        // One connection and no tool refresh, although connecter() was called twice and
        // actualiser() once: the gestures made while busy were dropped, not queued for later.
        EXPECT_EQ(nombre("/api/assistant/me/serveurs/s1/connexion"), 1);
        EXPECT_EQ(nombre("/api/assistant/me/serveurs/s1/outils"), 0);
        EXPECT_EQ(nombre("/api/assistant/me/serveurs"), c.lectures);
        EXPECT_EQ(nombre("/api/assistant/me/serveurs/terminer"), c.fins);
        // The list was not reread in this case, so the active state must come from the finishing
        // call itself.
        if (c.fins) {
            EXPECT_EQ(e.modele().etat().valeur()->serveurs[0].etat, "actif");
        }
    }
}

// The first three replies succeed but carry an address that is refused: plain http to a remote
// host, a file, and https with no host. None may reach the browser. The last three are server
// errors whose own text is shown; the list is reread for the 404 and for the 409 with code
// "outils", but not for a 409 with another code.
TEST_F(EcranServeursMcpTest, lesAdressesEtLesRefusDeLaConnexion) {
    const struct {
        const char* nom;
        int statut;
        std::string corps;
        QString toast;
        int lectures;
    } cas[] = {
        {"http ailleurs", 200, R"({"url":"http://auth.example.org/autoriser"})", "Réponse illisible.", 0},
        {"fichier", 200, R"({"url":"file:///etc/passwd"})", "Réponse illisible.", 0},
        {"sans hôte", 200, R"({"url":"https:///autoriser"})", "Réponse illisible.", 0},
        {"404", 404, R"({"error":"Ce serveur n'existe plus."})", "Ce serveur n'existe plus.", 1},
        {"409 outils", 409, R"({"error":"La liste a changé.","code":"outils"})", "La liste a changé.", 1},
        {"409 autre", 409, R"({"error":"Occupé.","code":"autre"})", "Occupé.", 0},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EcranServeursMcp e(*session);
        attendre(e.charger());
        const VueMonServeur s1 = e.modele().etat().valeur()->serveurs[0];
        serveur.oublierRequetes();
        toasts.clear();
        // The count is taken beforehand and compared afterwards, so pages opened earlier in the
        // test do not matter.
        const int ouvertesAvant = navigateur.ouvertes().size();
        // Scripted after the load and just before connecter(), which is the call that consumes
        // this reply.
        scripter("POST", "/api/assistant/me/serveurs/s1/connexion", c.statut, c.corps);
        e.connecter(s1);
        ASSERT_TRUE(Tests::attendreQue([&] { return e.libre(); }));
        EXPECT_EQ(navigateur.ouvertes().size(), ouvertesAvant);
        EXPECT_EQ(toasts, (QList<Toast>{{c.toast, N::erreur}}));
        EXPECT_EQ(nombre("/api/assistant/me/serveurs"), c.lectures);
    }
    // Une adresse http vers la boucle locale s'ouvre.
    EcranServeursMcp e(*session);
    attendre(e.charger());
    scripter("POST", "/api/assistant/me/serveurs/s1/connexion", 200, R"({"url":"http://127.0.0.1:9/autoriser"})");
    navigateur.attendre();
    e.connecter(e.modele().etat().valeur()->serveurs[0]);
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    EXPECT_EQ(navigateur.ouvertes().last(), QUrl("http://127.0.0.1:9/autoriser"));
    // The pending connection is ended and libre() awaited, so the screen is not destroyed in the
    // middle of an operation.
    navigateur.abandonner();
    ASSERT_TRUE(Tests::attendreQue([&] { return e.libre(); }));
}
