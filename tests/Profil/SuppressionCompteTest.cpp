// La suppression du compte, sans affichage, contre la doublure : chaque
// preuve (le corps envoyé octet pour octet), un refus dont la vue remplace
// celle montrée et qui efface la saisie, les textes d'un refus, une lecture
// manquée, puis une suppression qui déconnecte et oublie la voix en attente.

#include "Core/Defauts.h"
#include "Core/Profil/SuppressionCompteModele.h"
#include "tests/Session/BancSession.h"

namespace {
// Preference key the last test fills before the deletion and expects to find empty afterwards.
const QString enAttente = QStringLiteral("quorel.quiParle.enAttente");
}

// Checks the account deletion model against the server double, with no widget. A test scripts a
// reply or leaves the double to answer by itself, reads the view through lu(), types a proof, then
// calls supprimer() and looks at the model, the session and the requests received. Scripts and
// recorded requests belong to the shared server, so a test that loops over cases has to clear them
// between two cases.
class SuppressionCompteTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // Signing in sends requests of its own; forgetting them lets the counts below start from
        // zero.
        serveur.oublierRequetes();
    }
    // Un modèle dont la vue est lue.
    std::unique_ptr<SuppressionCompteModele> lu() {
        auto m = std::make_unique<SuppressionCompteModele>(*session);
        // Returns once the read has ended, whether it succeeded or not, so callers check vue()
        // before using it.
        attendre(m->charger());
        return m;
    }
    // A true result does not prove that a request left: when the action is inactive, envoi() is
    // already false and the wait ends at once. It suits refusals only, since envoi() stays true
    // after a successful deletion.
    bool supprimerEtAttendre(SuppressionCompteModele& m) {
        m.supprimer();
        return Tests::attendreQue([&] { return !m.envoi(); });
    }
    void scripterVue(const char* json) {
        ReponseScriptee r;
        r.corps = json;
        serveur.scripter("GET", "/api/assistant/me/suppression", r);
    }
};

TEST_F(SuppressionCompteTest, chaquePreuveEtSonCorps) {
    struct Cas {
        const char* nom;
        const char* vue;  // nullptr : celle de la doublure
        bool aUnMotDePasse;
        QString saisie;
        bool active;
        const char* corps;  // nullptr : rien ne part
    };
    // The two proofs are compared differently. A password is kept as typed, so a single space
    // counts, while the word is trimmed ("  SUPPRIMER\n" sends "SUPPRIMER") but stays
    // case-sensitive. An empty served word equals an empty input and must still leave the action
    // off.
    const Cas cas[] = {
        {"mot de passe : une espace suffit, envoyée telle quelle", nullptr, true, u" "_qs, true,
         R"({"motDePasse":" "})"},
        {"mot de passe vide", nullptr, true, u""_qs, false, nullptr},
        {"mot entouré d'espaces et d'un saut de ligne", nullptr, false, u"  SUPPRIMER\n"_qs, true,
         R"({"mot":"SUPPRIMER"})"},
        {"mot dans une autre casse", nullptr, false, u"supprimer"_qs, false, nullptr},
        {"mot servi vide", R"({"peut":true,"preuve":"mot","mot":"","consigne":"Tapez."})", false, u""_qs, false,
         nullptr},
        {"reconnexion", R"({"peut":true,"preuve":"reconnexion","consigne":"Reconnectez-vous."})", true, u"x"_qs, false,
         nullptr},
        {"preuve inconnue", R"({"peut":true,"preuve":"empreinte"})", true, u"x"_qs, false, nullptr},
        {"impossible sans bloquant", R"({"peut":false,"preuve":"mot_de_passe"})", true, u"secret"_qs, false, nullptr},
        {"un bloquant sans phrase", R"({"peut":true,"preuve":"mot_de_passe","bloquants":[{"code":"c"}]})", true,
         u"secret"_qs, false, nullptr},
    };
    for (const Cas& c : cas) {
        // With no scripted view, this flag decides which proof the double asks for: the password
        // when true, the word to copy when false.
        serveur.deposer("/compte/" + idCompte + "/aUnMotDePasse", c.aUnMotDePasse ? "true" : "false");
        if (c.vue)
            scripterVue(c.vue);
        // La suppression qui passe est refusée ici : le compte reste pour le cas suivant.
        ReponseScriptee refus;
        refus.statut = 403;
        refus.corps = R"({"error":"Non."})";
        serveur.scripter("POST", "/api/assistant/me/suppression", refus);
        // Placed just before lu(), so that the view's GET is the first request counted.
        serveur.oublierRequetes();
        auto m = lu();
        ASSERT_TRUE(m->vue()) << c.nom;
        m->definirSaisie(c.saisie);
        EXPECT_EQ(m->actionActive(), c.active) << c.nom;
        // Called for inactive cases too: the model itself must hold the request back, not just the
        // button.
        ASSERT_TRUE(supprimerEtAttendre(*m)) << c.nom;
        if (c.corps) {
            EXPECT_EQ(derniere("/api/assistant/me/suppression", "POST").corps, c.corps) << c.nom;
        } else {
            // No method is given, so GET and POST on this path are counted together: a deletion
            // sent by mistake would give 2.
            EXPECT_EQ(nombre("/api/assistant/me/suppression"), 1) << c.nom;  // la lecture seule
        }
        // An inactive case never uses its scripted 403; without this it would still be queued for
        // the next case.
        serveur.oublierScripts();
    }
}

TEST_F(SuppressionCompteTest, unRefusRemplaceLaVueEtEffaceLaSaisie) {
    ReponseScriptee refus;
    refus.statut = 409;
    // This refusal carries a whole view, which takes the place of the one read by lu(); the cases
    // further down carry none.
    refus.corps =
        R"({"error":"Un empêchement est apparu.","code":"bloque",)"
        R"("vue":{"peut":false,"preuve":"mot_de_passe","bloquants":[{"code":"b","phrase":"Vous êtes seul."}]}})";
    serveur.scripter("POST", "/api/assistant/me/suppression", refus);
    auto m = lu();
    m->definirSaisie(u"mon secret"_qs);
    ASSERT_TRUE(supprimerEtAttendre(*m));
    EXPECT_EQ(m->erreur(), u"Un empêchement est apparu."_qs);
    EXPECT_EQ(m->saisie(), QString());
    ASSERT_TRUE(m->vue());
    ASSERT_EQ(m->vue()->bloquants.size(), 1);
    EXPECT_EQ(m->vue()->bloquants[0].phrase, u"Vous êtes seul."_qs);
    // The refusal emptied the input, which would be enough to turn the action off. Typing the
    // secret again leaves the blocking view as the only reason.
    m->definirSaisie(u"mon secret"_qs);
    EXPECT_FALSE(m->actionActive());
    EXPECT_EQ(session->etat(), Session::Etat::pret());

    // Les textes d'un refus : sans vue, celle montrée reste.
    struct Cas {
        int statut;
        const char* corps;
        QString erreur;
    };
    // An empty "error" is shown as it is, with no fallback, whereas a body that isn't JSON gives
    // "Erreur" followed by the status.
    const Cas cas[] = {
        {403, R"({"error":""})", u""_qs},
        // Un corps qui n'est pas l'erreur JSON du service ne se montre jamais.
        {403, R"(pas du JSON)", u"Erreur 403"_qs},
        {500, "", u"Erreur 500"_qs},
    };
    for (const Cas& c : cas) {
        serveur.oublierScripts();
        // A new model per case, so neither the message nor the blocking view of an earlier refusal
        // carries over.
        auto n = lu();
        // Plain auto makes a copy, so the comparison after the refusal is with the earlier value
        // and not with the model's current one.
        const auto montree = n->vue();
        ReponseScriptee r;
        r.statut = c.statut;
        r.corps = c.corps;
        serveur.scripter("POST", "/api/assistant/me/suppression", r);
        n->definirSaisie(u"mon secret"_qs);
        ASSERT_TRUE(supprimerEtAttendre(*n)) << c.corps;
        EXPECT_EQ(n->erreur(), c.erreur) << c.corps;
        EXPECT_EQ(n->vue(), montree) << c.corps;
        EXPECT_EQ(n->saisie(), QString()) << c.corps;
    }
}

TEST_F(SuppressionCompteTest, uneLectureManqueeLeDitSansSousTitre) {
    // Never loaded, so it shows the subtitle from before any read; the failed read below must not
    // keep that text.
    SuppressionCompteModele avant(*session);
    EXPECT_EQ(avant.sousTitre(), u"Chargement…"_qs);
    ReponseScriptee r;
    r.statut = 500;
    serveur.scripter("GET", "/api/assistant/me/suppression", r);
    auto m = lu();
    EXPECT_FALSE(m->vue());
    EXPECT_EQ(m->erreur(), SuppressionCompteModele::echecDeLecture());
    EXPECT_FALSE(m->sousTitre());
    EXPECT_FALSE(m->actionActive());
}

TEST_F(SuppressionCompteTest, laSuppressionDeconnecteEtOublieLaVoixEnAttente) {
    // Written first, so that its absence at the end proves a removal.
    Defauts::standard().ecrire(enAttente, u"empreinte"_qs);
    auto m = lu();
    bool ferme = false;
    QObject::connect(m.get(), &SuppressionCompteModele::fermer, &proprietaire, [&ferme] { ferme = true; });
    // No POST is scripted here, so the double checks the real password and really deletes the
    // account.
    m->definirSaisie(QString::fromUtf8(motDePasse));
    m->supprimer();
    // Read before the event loop runs again: the title has to change within supprimer() itself.
    EXPECT_EQ(m->actionTitre(), u"Suppression…"_qs);
    // Waits for the closing signal, as envoi() would never come back to false.
    ASSERT_TRUE(Tests::attendreQue([&] { return ferme; }));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(Defauts::standard().texte(enAttente));
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/supprime"), "true");
    // L'envoi reste en cours jusqu'à ce que la feuille s'en aille.
    EXPECT_TRUE(m->envoi());
}
