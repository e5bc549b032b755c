// Le formulaire de rapport d'un plantage contre la doublure : le formulaire
// servi et sa présélection, les échecs de lecture (table), les choix, l'envoi
// tel que la doublure le retient (sans null), la phrase en toast, et les
// échecs d'envoi qui gardent le formulaire.

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/RapportDErreurModele.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QTimeZone>

using J = nlohmann::ordered_json;

namespace {

// Each test runs against the double with an open session, no toast on screen and an emptied
// request log, so what it reads back comes from its own model.
class RapportDErreur_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        // The toast holder is shared by the whole process: it is closed here and again after the
        // test, so the toast checked after a send cannot be one left by an earlier test.
        Toasts::partage().fermer();
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    static PlantageRapportable plantage() {
        PlantageRapportable p;
        p.reference = u"evt-42"_qs;
        // The 89 milliseconds are there for the padding: the report must carry 05:06:07.089Z, in
        // UTC and with three digits.
        p.survenu = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
        // The screen has a kind and an id. The kind always accompanies these requests, while the
        // id only goes out with a resource that the form marks "jointe".
        p.ecran = DernierEcran{u"note"_qs, u"0b6c4c0e-3f1a-4d4e-9a57-2c1f0b7d9e11"_qs};
        return p;
    }
    // Le formulaire servi : une ressource jointe, une autre non, une présélection.
    const J formulaire = {
        {"titre", "L'application s'est fermée"},
        {"ressources",
         {{"question", "Qu'est-ce qui a été touché ?"},
          {"choix", J::array({{{"id", "note"}, {"libelle", "Une note"}, {"jointe", true}},
                              {{"id", "reunion"}, {"libelle", "Une réunion"}}})},
          {"choisie", "note"}}},
        {"frequences",
         {{"question", "Est-ce fréquent ?"},
          {"choix", J::array({{{"id", "parfois"}, {"libelle", "Parfois"}}, {{"id", "souvent"}, {"libelle", "Souvent"}}})}}},
        {"envoyer", "Envoyer le rapport"},
        {"ignorer", "Ignorer"},
    };
    // The parse throws if the double's answer is not JSON, which fails the calling test.
    J rapportsRecus() const { return J::parse(serveur.lire("/rapports/rapportsErreur")); }
};

}  // namespace

TEST_F(RapportDErreur_, chargerChoisirEnvoyer) {
    serveur.deposer("/rapports/formulaire", formulaire.dump());
    int clos = 0;
    // The callback holds a reference to the counter, which is declared first so that it outlives
    // the model.
    RapportDErreurModele m(&session->api(), plantage(), [&] { ++clos; });
    EXPECT_EQ(m.titre(), u"Rapport d'erreur"_qs);
    EXPECT_EQ(m.annulerTitre(), u"Fermer"_qs);
    // Until a form is read, the model shows its own fallback titles and nothing can be sent.
    EXPECT_FALSE(m.actif());
    attendre(m.charger());
    // Reading the form tells the service the kind of screen, but neither its id nor the crash
    // reference.
    EXPECT_EQ(derniere("/api/assistant/rapports-erreur").requete, "origine=plantage&ecran=note");
    ASSERT_TRUE(m.vue());
    EXPECT_EQ(m.titre(), u"L'application s'est fermée"_qs);
    EXPECT_EQ(m.annulerTitre(), u"Ignorer"_qs);
    EXPECT_EQ(m.actionTitre(), u"Envoyer le rapport"_qs);
    // La présélection du service ; aucune fréquence.
    EXPECT_EQ(m.ressource(), u"note"_qs);
    // No frequency is chosen and yet the model is active: the preselected resource is enough to
    // send.
    EXPECT_FALSE(m.frequence());
    EXPECT_TRUE(m.actif());

    // Une fréquence touchée deux fois est retirée ; la ressource touchée reste choisie.
    m.toucherFrequence(u"souvent"_qs);
    m.toucherFrequence(u"souvent"_qs);
    EXPECT_FALSE(m.frequence());
    m.choisirRessource(u"reunion"_qs);
    m.choisirRessource(u"reunion"_qs);
    EXPECT_EQ(m.ressource(), u"reunion"_qs);
    m.toucherFrequence(u"parfois"_qs);
    // The text is kept exactly as typed, spaces and line break included. Trimming happens only in
    // the report, where "  Je dictais.\n" becomes "Je dictais.".
    EXPECT_EQ(m.definirDescription(u"  Je dictais.\n"_qs), u"  Je dictais.\n"_qs);

    attendre(m.envoyer());
    EXPECT_EQ(clos, 1);
    EXPECT_FALSE(m.envoi());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Merci, votre rapport nous aide à corriger."_qs);
    const J recus = rapportsRecus();
    // The size has to be asserted before indexing, because reading past the end of a const JSON
    // array is undefined.
    ASSERT_EQ(recus.size(), 1u);
    const J& r = recus[0];
    // Une ressource sans « jointe » ne porte pas l'objet de l'écran ; rien n'est écrit null.
    EXPECT_EQ(r["ressource"], J({{"genre", "reunion"}}));
    EXPECT_EQ(r["frequence"], "parfois");
    EXPECT_EQ(r["description"], "Je dictais.");
    EXPECT_EQ(r["ecran"], "note");
    EXPECT_EQ(r["reference"], "evt-42");
    EXPECT_EQ(r["survenu"], "2026-03-04T05:06:07.089Z");
    // Only the prefix is compared, since the rest depends on the machine. The test therefore
    // expects to run on Linux.
    EXPECT_TRUE(r["systeme"].get<std::string>().starts_with("Linux "));
    for (const auto& [cle, valeur] : r.items())
        EXPECT_FALSE(valeur.is_null()) << cle;
}

TEST_F(RapportDErreur_, lesEchecsDeLecture) {
    struct Cas {
        int statut;
        std::string corps;
        QString attendu;
    };
    // A server error and a 200 with an unreadable body lead to the same sentence, while a 401 has
    // its own because the user can act on it by signing in again.
    const Cas cas[] = {
        {500, "{}", u"Le formulaire n'a pas pu être chargé. Vous pouvez fermer cette fenêtre."_qs},
        {200, "pas du json", u"Le formulaire n'a pas pu être chargé. Vous pouvez fermer cette fenêtre."_qs},
        // En dernier : la session perdue n'est pas retrouvée.
        {401, R"({"message":"Non connecté."})", u"Votre session a expiré. Reconnectez-vous, puis réessayez."_qs},
    };
    for (const Cas& c : cas) {
        serveur.scripter("GET", "/api/assistant/rapports-erreur", {.statut = c.statut, .corps = c.corps});
        // A fresh model for each case keeps the error of one from showing in the next.
        RapportDErreurModele m(&session->api(), plantage(), [] {});
        attendre(m.charger());
        EXPECT_FALSE(m.vue()) << c.statut;
        EXPECT_EQ(m.erreur(), c.attendu) << c.statut;
        EXPECT_FALSE(m.actif());
    }
}

TEST_F(RapportDErreur_, lesEchecsDEnvoiGardentLeFormulaire) {
    struct Cas {
        ReponseScriptee reponse;
        QString attendu;
    };
    // With no answer at all the model supplies its own sentence; with a 422 it shows the message
    // served in the body, word for word.
    const Cas cas[] = {
        {{.couper = true, .fois = 0}, u"Le service n'a pas répondu. Vérifiez votre connexion, puis réessayez."_qs},
        {{.statut = 422, .corps = R"({"message":"Ressource inconnue."})"}, u"Ressource inconnue."_qs},
    };
    for (const Cas& c : cas) {
        int clos = 0;
        serveur.deposer("/rapports/formulaire", formulaire.dump());
        RapportDErreurModele m(&session->api(), plantage(), [&] { ++clos; });
        attendre(m.charger());
        m.choisirRessource(u"note"_qs);
        m.definirDescription(u"Texte"_qs);
        // The failure is scripted for POST only and after the form has loaded, so the model has a
        // complete form to lose.
        serveur.scripter("POST", "/api/assistant/rapports-erreur", c.reponse);
        attendre(m.envoyer());
        EXPECT_EQ(m.erreur(), c.attendu);
        EXPECT_EQ(clos, 0);
        // The sending state must fall back after a failure, otherwise the form would be kept but
        // could not be sent again.
        EXPECT_FALSE(m.envoi());
        EXPECT_EQ(m.ressource(), u"note"_qs);
        EXPECT_EQ(m.description(), u"Texte"_qs);
        EXPECT_TRUE(m.actif());
        // Scripts outlive a model, so they are dropped before the next case installs its own.
        serveur.oublierScripts();
    }
    EXPECT_TRUE(rapportsRecus().empty());
}
