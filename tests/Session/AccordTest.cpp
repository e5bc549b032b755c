// L'accord aux fournisseurs d'IA : entrer dans l'étape, accepter (avec les
// réponses qui ne valent pas accord et les refus), réessayer, retirer.

#include "tests/Session/BancSession.h"

using Genre = Session::Etat::Genre;
using J = nlohmann::ordered_json;

namespace {

// Expected when the service answers 200 but consent is still missing. The tests compare the whole
// text, so it has to match the session's message character for character.
const QString nonEnregistre = QStringLiteral("L'accord n'a pas pu être enregistré. Réessayez.");

// Builds a view that still asks for consent and names one provider. The version is the only part
// that varies, which lets a test tell which of several views the session adopted.
J vueRequise(const char* version = "2026-01") {
    return {{"requis", true},
            {"version", version},
            {"titre", "Vos contenus et l'IA"},
            {"tiers", J::array({{{"id", "p"}, {"nom", "Prestataire"}}})}};
}

class BancAccord : public BancSession {
public:
    // Une session gardée arrêtée à l'étape de l'accord.
    void aLAccord() {
        garderUneSession();
        // The answer is scripted before `demarrer`, because the session reads the startup data
        // during that call. The `accordIA` key is what stops it at the consent step instead of the
        // ready state.
        scripterDemarrage(200, demarrageAvec({{"accordIA", vueRequise()}}));
        attendre(session->demarrer());
        ASSERT_EQ(session->etat().genre, Genre::accordIA);
        // Forgets the startup requests, so that a later count such as one read of the projects
        // covers only what the test itself triggers.
        serveur.oublierRequetes();
    }
    void reponseDuService(int statut, const J& corps) {
        ReponseScriptee r;
        r.statut = statut;
        r.corps = corps.dump();
        serveur.scripter("PUT", "/api/assistant/me/accord-ia", r);
    }
};

}  // namespace

TEST_F(BancAccord, accepterQuitteLEtapeEtChargeLEspace) {
    aLAccord();
    // No answer is scripted for the PUT, so the double handles the acceptance itself. The optional
    // view can be dereferenced because `aLAccord` has just checked that the session is at this
    // step.
    const auto message = attendre(session->accepterAccordIA(*session->etat().accord));
    EXPECT_FALSE(message);
    // `ordered_json` keeps the order of keys and compares it too, so this checks the order as well
    // as the values. The version is the one from the view that was shown, here 2026-01.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/accord-ia")), J({{"accepter", true}, {"version", "2026-01"}}));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_EQ(session->nomEspace(), u"Espace de Zoé"_qs);
    EXPECT_EQ(nombre("/api/assistant/projets"), 1);
    EXPECT_TRUE(session->conversationsChargees());
    EXPECT_FALSE(session->sondageEnCours());  // la vue principale le démarre
}

TEST_F(BancAccord, lesReponsesAUneAcceptation) {
    struct Cas {
        const char* nom;
        int statut;
        J corps;
        Genre genre;
        std::optional<QString> message;
        QString version;  // de la vue montrée ensuite
    };
    // The order of the rows matters, since the session carries over from one to the next. The
    // refusal without a view expects version 2026-03 because the row before it left that view in
    // place; moved elsewhere, it would expect another version.
    const Cas cas[] = {
        {"sans date et un prestataire : pas un accord",
         200,
         {{"requis", false}, {"version", "2026-01"}, {"tiers", J::array({{{"id", "p"}, {"nom", "P"}}})}},
         Genre::accordIA,
         nonEnregistre,
         u"2026-01"_qs},
        {"sans prestataire : un accord, même sans date",
         200,
         {{"requis", false}, {"version", "2026-01"}},
         Genre::pret,
         std::nullopt,
         {}},
        {"encore requis : la vue nouvelle et le message", 200, vueRequise("2026-02"), Genre::accordIA, nonEnregistre,
         u"2026-02"_qs},
        {"refus avec vue et phrase",
         409,
         {{"error", "Le texte a changé."}, {"vue", vueRequise("2026-03")}},
         Genre::accordIA,
         u"Le texte a changé."_qs,
         u"2026-03"_qs},
        {"refus sans phrase : le texte du client",
         503,
         {{"code", "x"}},
         Genre::accordIA,
         descriptionDe(APIError::http(503, QStringLiteral(R"({"code":"x"})"))),
         u"2026-03"_qs},
        {"401 : déconnecté par la session perdue", 401, J::object(), Genre::deconnecte, std::nullopt, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Re-enters the step only when the previous row left it. After the row that ends ready,
        // the session is signed out first; after a row that stays at the step, its current view is
        // kept on purpose.
        if (session->etat().genre != Genre::accordIA) {
            if (session->etat().genre != Genre::deconnecte)
                attendre(session->deconnexion());
            aLAccord();
        }
        reponseDuService(c.statut, c.corps);
        const auto message = attendre(session->accepterAccordIA(*session->etat().accord));
        EXPECT_EQ(session->etat().genre, c.genre);
        // An empty optional means that the caller has nothing to display. That is expected after a
        // success, and also after the 401, where the change of state replaces the message.
        EXPECT_EQ(message, c.message);
        if (c.genre == Genre::accordIA) {
            EXPECT_EQ(session->etat().accord->version, c.version);
        }
        // Drops what is left of the scripts, so that one row's answer cannot serve the next row.
        serveur.oublierScripts();
    }
}

TEST_F(BancAccord, reessayerAvecUnDemarrageSansVueLibereLEtape) {
    aLAccord();
    // Encore requis : l'étape reste, avec la vue relue.
    scripterDemarrage(200, demarrageAvec({{"accordIA", vueRequise("2026-05")}}));
    EXPECT_FALSE(attendre(session->reessayerLAccordIA()));
    EXPECT_EQ(session->etat().accord->version, u"2026-05"_qs);

    // Without additions, `demarrageAvec` has no `accordIA` key at all. The missing key is enough
    // to release the step; no view with `requis` false is needed.
    scripterDemarrage(200, demarrageAvec());
    EXPECT_FALSE(attendre(session->reessayerLAccordIA()));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    ASSERT_TRUE(session->boot());
    EXPECT_FALSE(session->boot()->accordIA);

    // Hors de l'étape, rien n'est lu.
    serveur.oublierRequetes();
    // The session is ready by now and no answer is scripted. The check is that the call returns
    // without reading the startup data, hence the expected count of zero.
    EXPECT_FALSE(attendre(session->reessayerLAccordIA()));
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 0);
}

TEST_F(BancAccord, retirerLAccordRamenerALEtape) {
    connecter();
    session->demarrerSondage();
    // The answer to the withdrawal is a view that requires consent again, and this view sends the
    // session back to the step. The request carries only `accepter` false, with no version.
    reponseDuService(200, vueRequise());
    EXPECT_FALSE(attendre(session->retirerAccordIA()));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/accord-ia")), J({{"accepter", false}}));
    EXPECT_EQ(session->etat().genre, Genre::accordIA);
    EXPECT_FALSE(session->sondageEnCours());
    ASSERT_TRUE(session->boot());
    EXPECT_TRUE(session->boot()->accordIA->requis);

    // Une vue non requise adoptée hors de l'étape ne change que la copie du démarrage.
    connecter();
    // Only the version is set, and the other fields keep their defaults. The session has to stay
    // ready while its copy of the startup data takes exactly this view.
    VueAccordIA libre;
    libre.version = u"v"_qs;
    attendre(session->adopterAccordIA(libre));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_EQ(session->boot()->accordIA, libre);
}

TEST_F(BancAccord, unDemarrageReluQuiDemandeLAccordArreteLeSondage) {
    connecter();
    session->demarrerSondage();
    // Signing in makes requests of its own, so they are cleared before the refresh. The two zero
    // counts below then show that the refresh stops at the consent view without reading the spaces
    // or the projects.
    serveur.oublierRequetes();
    scripterDemarrage(200, demarrageAvec({{"accordIA", vueRequise()}}));
    attendre(session->rafraichirAmorcage());
    EXPECT_EQ(session->etat().genre, Genre::accordIA);
    EXPECT_FALSE(session->sondageEnCours());
    EXPECT_EQ(nombre("/api/assistant/espaces"), 0);
    EXPECT_EQ(nombre("/api/assistant/projets"), 0);
}

TEST_F(BancAccord, uneReponseArriveeApresLaDeconnexionEstEcartee) {
    // L'acceptation ou le retrait tarde ; l'utilisateur se déconnecte entre-temps.
    for (const bool accepter : {true, false}) {
        SCOPED_TRACE(accepter ? "acceptation" : "retrait");
        if (session->etat().genre != Genre::deconnecte)
            attendre(session->deconnexion());
        if (accepter)
            aLAccord();
        else
            connecter();
        ReponseScriptee r;
        r.corps = vueRequise("2026-09").dump();
        // The delay has to outlast the sign-out below, so that the answer comes back to a session
        // that has already left. The body asks for consent, so applying it by mistake would show
        // as a change of state.
        r.delai = std::chrono::milliseconds(500);
        serveur.scripter("PUT", "/api/assistant/me/accord-ia", r);
        auto tache = accepter ? session->accepterAccordIA(*session->etat().accord) : session->retirerAccordIA();
        // Signs out only once the double has received the request. Signing out earlier would test
        // a request that was not yet sent rather than a late answer.
        ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/me/accord-ia") == 1; }));
        attendre(session->deconnexion());
        ASSERT_EQ(session->etat().genre, Genre::deconnecte);
        EXPECT_FALSE(attendre(std::move(tache)));
        EXPECT_EQ(session->etat().genre, Genre::deconnecte);
        serveur.oublierScripts();
        // The withdrawal pass goes through `connecter`, which clears no requests. Without this
        // line the acceptance's PUT would already satisfy the wait for a count of one.
        serveur.oublierRequetes();
    }
}
