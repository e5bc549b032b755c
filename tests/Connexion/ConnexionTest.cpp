// L'écran de connexion : le bouton et ses champs, les fournisseurs servis, les
// routes de la connexion contre la doublure (réussite, mauvais mot de passe,
// second facteur, choix d'organisation, panne), et les deux connexions qui ne
// courent jamais ensemble.

#include "Core/Annulation.h"
#include "Core/Connexion/ConnexionModele.h"
#include "tests/Connexion/BancConnexion.h"

#include <QtCore/QUrlQuery>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;
using F = FournisseurDeConnexion;

namespace {

// The stub's account constants become QString once, because the fields and the expected addresses
// are compared as QString. With the good password zoe reaches pret, while yves stops at
// codeDemande until a code is given.
const QString zoe = QString::fromUtf8(BancSession::email);
const QString yves = QString::fromUtf8(BancSession::emailCode);
const QString bonMotDePasse = QString::fromUtf8(BancSession::motDePasse);

}  // namespace

// The model works on the bench's session by reference, so its lifetime has to sit inside that of
// the session: built after it, destroyed before it. A test that replaces the session must rebuild
// the model too.
class ConnexionTest : public BancConnexion {
protected:
    // The bench goes first: session has to exist before it is dereferenced to build the model.
    void SetUp() override {
        BancConnexion::SetUp();
        modele = std::make_unique<ConnexionModele>(*session);
    }
    // Members of a fixture outlive TearDown, so the model is released by hand here, before the
    // bench takes down the session it refers to.
    void TearDown() override {
        modele.reset();
        BancConnexion::TearDown();
    }
    // Writes both fields through the setters, as typing would, and sends nothing. An empty string
    // clears what an earlier call left.
    void remplir(const QString& email, const QString& motDePasse) {
        modele->definirEmail(email);
        modele->definirMotDePasse(motDePasse);
    }
    std::unique_ptr<ConnexionModele> modele;
};

TEST_F(ConnexionTest, leBoutonSuitLesChampsTelsQueTapes) {
    struct Cas {
        const char* nom;
        QString email, motDePasse;
        bool actif;
    } const cas[] = {
        {"tout vide", {}, {}, false},
        {"adresse vide", {}, u"x"_qs, false},
        {"mot de passe vide", u"zoe@example.org"_qs, {}, false},
        {"des espaces comptent", u"   "_qs, u"   "_qs, true},
        {"les deux remplis", u"zoe@example.org"_qs, u"x"_qs, true},
    };
    // One model serves the whole table, so each row overwrites both fields. The row of three
    // spaces in each field expects true: emptiness is judged on the raw text, with no trimming,
    // unlike the address in the forgotten-password sheet.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        remplir(c.email, c.motDePasse);
        EXPECT_EQ(modele->peutSeConnecter(), c.actif);
    }
    EXPECT_EQ(modele->titreBouton(), u"Se connecter"_qs);
}

// Enter calls connecter() directly and does not go through peutSeConnecter(), which governs the
// button. With both fields untouched the request still leaves, and the refusal comes from the
// service.
TEST_F(ConnexionTest, entreeSansLeTestDesChampsVides) {
    // The 150 ms delay keeps the answer away long enough for the busy state to be read between the
    // call and the wait.
    scripter("POST", "/api/auth/sign-in/email", 400, R"({"message":"Adresse e-mail manquante."})", 150ms);
    // The model is already busy when connecter() returns, before anything waits on the task; the
    // three checks that follow rely on it.
    auto tache = modele->connecter();
    EXPECT_TRUE(modele->enCours());
    EXPECT_EQ(modele->titreBouton(), u"Connexion\u2026"_qs);
    EXPECT_FALSE(modele->peutSeConnecter());
    attendre(std::move(tache));
    EXPECT_FALSE(modele->enCours());
    EXPECT_EQ(modele->titreBouton(), u"Se connecter"_qs);
    // ordered_json compares keys in order, so this fixes email before password as well as the two
    // empty values sent as they were typed.
    EXPECT_EQ(corpsDe(derniere("/api/auth/sign-in/email")), nlohmann::ordered_json({{"email", ""}, {"password", ""}}));
    EXPECT_EQ(session->erreur(), u"Adresse e-mail manquante."_qs);
}

TEST_F(ConnexionTest, lesRoutesDeLaConnexion) {
    struct Cas {
        const char* nom;
        QString email, motDePasse;
        // The fixture comes in as a parameter, so the lambdas of the table capture nothing and act
        // on whatever session and stub exist when the row runs.
        std::function<void(ConnexionTest&)> preparer;
        Genre etat;
        // Compared as a whole with session->erreur(): nullopt demands that no message is left, not
        // just that a particular one is absent.
        std::optional<QString> erreur;
    };
    const Cas cas[] = {
        {"réussie : prêt", zoe, bonMotDePasse, [](ConnexionTest&) {}, Genre::pret, std::nullopt},
        {"mauvais mot de passe : le texte du service", zoe, u"faux"_qs, [](ConnexionTest&) {}, Genre::deconnecte,
         u"Adresse e-mail ou mot de passe incorrect."_qs},
        {"second facteur : le code est demandé", yves, bonMotDePasse, [](ConnexionTest&) {}, Genre::codeDemande,
         std::nullopt},
        {"plusieurs organisations : le choix", zoe, bonMotDePasse,
         [](ConnexionTest& t) {
             // Two memberships make the sign-in stop at choixOrganisation, where the same address
             // and password gave pret in the first row.
             t.membreDe({{"o1", "Perso"}, {"o2", "Acme"}});
         },
         Genre::choixOrganisation, std::nullopt},
        {"service injoignable : le texte du transport", zoe, bonMotDePasse,
         [](ConnexionTest& t) { t.couper("POST", "/api/auth/sign-in/email"); }, Genre::deconnecte,
         u"Le service n'a pas répondu."_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each row starts from a stub without leftovers, so a cut or a scripted answer meant for
        // one row cannot decide the next.
        serveur.oublierScripts();
        // The model refers to *session, so it goes before the assignment below destroys the old
        // session; the new one is built on the new session.
        modele.reset();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        modele = std::make_unique<ConnexionModele>(*session);
        // Runs once the fresh session is in place and before the request, since it arranges what
        // the stub will answer.
        c.preparer(*this);
        remplir(c.email, c.motDePasse);
        attendre(modele->connecter());
        EXPECT_EQ(session->etat().genre, c.etat);
        EXPECT_EQ(session->erreur(), c.erreur);
        EXPECT_FALSE(modele->enCours());
        // Les champs gardent ce qui a été tapé.
        EXPECT_EQ(modele->email(), c.email);
        EXPECT_EQ(modele->motDePasse(), c.motDePasse);
        // A row that ended ready signs out before the next one replaces the session. The other
        // states are dropped along with their Session.
        if (session->etat().est(Genre::pret))
            attendre(session->deconnexion());
    }
}

// The sign-in belongs to the session, not to the screen: the task must reach pret although the
// model that launched it is gone. Reading the providers follows the opposite rule, tested further
// down.
TEST_F(ConnexionTest, laConnexionVaAuBoutMemeSiLEcranPart) {
    // The bootstrap answer is valid but held for 150 ms, so the sign-in is still unfinished when
    // the model is destroyed.
    ReponseScriptee lente;
    lente.delai = 150ms;
    lente.corps = demarrageAvec();
    serveur.scripter("GET", "/api/assistant/bootstrap", lente);
    remplir(zoe, bonMotDePasse);
    auto tache = modele->connecter();
    // From here the pending task can no longer use the model, not even to lower its busy flag.
    modele.reset();
    attendre(std::move(tache));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
}

TEST_F(ConnexionTest, lesFournisseursServis) {
    struct Cas {
        const char* nom;
        std::function<void(ConnexionTest&)> preparer;
        // The order is that of the model, not of the JSON: apple, microsoft, google as served must
        // come out as google, microsoft, apple. The consent sentence lists the names in that same
        // order.
        QList<F> fournisseurs;
        QString mention;
    };
    const Cas cas[] = {
        {"google et apple, microsoft absent",
         [](ConnexionTest& t) { t.serveur.capacites(R"({"google":true,"apple":true})"); },
         {F::google, F::apple},
         u"En continuant avec Google et Apple, vous acceptez nos CGU et nos CGV."_qs},
        {"tous, dans l'ordre des fournisseurs",
         [](ConnexionTest& t) { t.serveur.capacites(R"({"apple":true,"microsoft":true,"google":true})"); },
         {F::google, F::microsoft, F::apple},
         u"En continuant avec Google, Microsoft et Apple, vous acceptez nos CGU et nos CGV."_qs},
        {"aucun offert", [](ConnexionTest& t) { t.serveur.capacites(R"({"google":false})"); }, {}, {}},
        {"lecture en panne : aucun, sans message",
         [](ConnexionTest& t) { t.scripter("GET", "/api/assistant/capacites", 500, R"({"error":"Panne."})"); },
         {},
         {}},
        {"réponse illisible : aucun",
         [](ConnexionTest& t) { t.scripter("GET", "/api/assistant/capacites", 200, "["); },
         {},
         {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new model per row, so that providers read for one row cannot pass for the result of
        // the next, above all in the rows that expect none.
        modele = std::make_unique<ConnexionModele>(*session);
        c.preparer(*this);
        attendre(modele->chargerFournisseurs());
        EXPECT_EQ(modele->fournisseurs(), c.fournisseurs);
        EXPECT_EQ(modele->mentionDeConsentement(), c.mention);
        // A 500 and a truncated body both end as an empty list: this read is optional for the
        // screen and must not leave a message in the session it shares with the sign-in.
        EXPECT_FALSE(session->erreur());
    }
}

TEST_F(ConnexionTest, laLectureDesFournisseursFinitAvecLEcran) {
    // The answer is due after 10 s while the test waits at most 5 s for the abandon, so a request
    // that simply finished could not satisfy the last check.
    scripter("GET", "/api/assistant/capacites", 200, R"({"google":true})", 10s);
    auto tache = modele->chargerFournisseurs();
    // The request must have reached the stub before the model goes; otherwise there would be no
    // open connection to see abandoned.
    ASSERT_TRUE(attendreRequetes("/api/assistant/capacites", 1));
    modele.reset();
    attendre(std::move(tache));
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/capacites", 5s));
}

TEST_F(ConnexionTest, pendantUnFournisseurLeMotDePasseResteOuvert) {
    serveur.capacites(R"({"google":true,"apple":true})");
    attendre(modele->chargerFournisseurs());
    remplir(zoe, bonMotDePasse);
    // Set before the provider starts: the fake browser then holds the page open until the test
    // calls abandonner() or terminer().
    navigateur.attendre();
    auto fournisseur = modele->connecterAvec(F::google);
    // The page opens some event-loop turns after the call, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    EXPECT_TRUE(modele->fournisseurOccupe(F::google));
    EXPECT_FALSE(modele->fournisseurOccupe(F::apple));
    // Two levels of state: fournisseurOccupe names the provider at work, while fournisseursActifs
    // turns false for all of them together.
    EXPECT_FALSE(modele->fournisseursActifs());
    // Un second fournisseur ne part pas.
    attendre(modele->connecterAvec(F::apple));
    // Still the page opened for Google: the call for Apple finished without opening another.
    EXPECT_EQ(navigateur.ouvertes().size(), 1);
    // Le bouton et Entrée restent offerts : le navigateur peut ne jamais revenir.
    EXPECT_TRUE(modele->peutSeConnecter());
    // A whole password sign-in runs while the provider is pending. enCours() falls back at its
    // end, and fournisseurOccupe(google) stays true because the two flags are independent.
    attendre(modele->connecter());
    EXPECT_FALSE(modele->enCours());
    EXPECT_EQ(nombre("/api/auth/sign-in/email"), 1);
    EXPECT_TRUE(modele->fournisseurOccupe(F::google));

    // La personne renonce ensuite dans le navigateur : rien à montrer, chacun a levé son drapeau.
    navigateur.abandonner();
    // The flag falls after the abandon has travelled through the event loop, hence a wait and not
    // an immediate check.
    ASSERT_TRUE(Tests::attendreQue([&] { return !modele->fournisseurEnCours(); }));
    attendre(std::move(fournisseur));
    EXPECT_TRUE(modele->fournisseursActifs());
    EXPECT_FALSE(session->erreur());
}

// The rule is not symmetrical: a pending provider leaves the password open, but a pending password
// request holds the providers back.
TEST_F(ConnexionTest, pendantLeMotDePasseLesFournisseursAttendent) {
    serveur.capacites(R"({"google":true})");
    attendre(modele->chargerFournisseurs());
    remplir(zoe, bonMotDePasse);
    scripter("POST", "/api/auth/sign-in/email", 401, R"({"message":"Adresse e-mail ou mot de passe incorrect."})",
             150ms);
    auto motDePasse = modele->connecter();
    EXPECT_FALSE(modele->fournisseursActifs());
    // Returns without opening the browser, since the password request is still within its 150 ms.
    attendre(modele->connecterAvec(F::google));
    EXPECT_TRUE(navigateur.ouvertes().isEmpty());
    EXPECT_FALSE(modele->fournisseurEnCours());
    attendre(std::move(motDePasse));
    EXPECT_TRUE(modele->fournisseursActifs());
}

TEST_F(ConnexionTest, unFournisseurQuiConnecte) {
    navigateur.attendre();
    auto tache = modele->connecterAvec(F::google);
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    const QUrl ouverte = navigateur.ouvertes().last();
    // The challenge is read from the page that was really opened, and the seal is made for it, so
    // the token carried back belongs to this very attempt.
    const std::string defi = QUrlQuery(ouverte).queryItemValue(u"defi"_qs).toStdString();
    const std::string sceau = serveur.sceauPour("google", defi);
    navigateur.terminer(QUrl(QStringLiteral("quorel://retour?jeton=%1").arg(QString::fromStdString(sceau))));
    attendre(std::move(tache));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_FALSE(modele->fournisseurEnCours());
}

// Après une session perdue, l'écran de connexion reprend l'adresse du compte :
// celle du profil quand il a été lu, sinon celle tapée à la connexion. Après une
// déconnexion voulue ou l'abandon du code, il repart vide ; une session gardée
// perdue dès le démarrage ne dit aucune adresse.
TEST_F(ConnexionTest, lAdresseRepriseApresUneSessionPerdue) {
    // The capitals tell two sources apart: the first row expects this spelling back exactly as
    // typed, the second expects zoe, read from the profile.
    const QString tapee = u"Zoe@Example.org"_qs;
    // A failed ASSERT leaves the lambda, not the test; the state check after mener() still runs.
    auto seConnecter = [&](const QString& email) {
        attendre(session->connexion(email, bonMotDePasse));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    };
    // A 401 on an ordinary read ends the session. The state is awaited first, then the loop turns
    // once more before the message is read.
    auto perdreLaSession = [&] {
        scripter("GET", "/api/assistant/projets", 401);
        attendre(session->chargerProjets());
        ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
        laisserTourner();
        EXPECT_EQ(session->erreur(), sessionInvalide);
    };
    // The rows share one session and run in order, each having to leave it signed out. Order adds
    // proof: the voluntary sign-out comes after a row that left yves's address, and must still
    // give an empty one.
    struct Cas {
        const char* nom;
        std::function<void()> mener;
        QString reprise;
    };
    const Cas cas[] = {
        {"perdue après une connexion",
         [&] {
             seConnecter(tapee);
             perdreLaSession();
         },
         tapee},
        {"perdue après la lecture du profil",
         [&] {
             seConnecter(tapee);
             attendre(session->chargerProfilSiBesoin());
             ASSERT_TRUE(session->profil());
             perdreLaSession();
         },
         zoe},
        {"refusée juste après le code",
         [&] {
             attendre(session->connexion(yves, bonMotDePasse));
             ASSERT_EQ(session->etat(), Session::Etat::codeDemande());
             // Placed before the code is checked, because a correct code leads straight into the
             // start-up request that is to be refused. No profile has been read by then, so the
             // address typed at sign-in is what remains.
             scripterDemarrage(401, "{}");
             attendre(session->verifierCode(QString::fromStdString(serveur.dernierCode(emailCode))));
             EXPECT_EQ(session->erreur(), sessionInvalide);
         },
         yves},
        {"déconnexion voulue",
         [&] {
             seConnecter(tapee);
             attendre(session->deconnexion());
         },
         {}},
        {"code abandonné",
         [&] {
             attendre(session->connexion(yves, bonMotDePasse));
             session->abandonnerCode();
         },
         {}},
        {"session gardée perdue au démarrage",
         [&] {
             garderUneSession();
             scripterDemarrage(401, "{}");
             attendre(session->demarrer());
             EXPECT_EQ(session->erreur(), sessionInvalide);
         },
         {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        c.mener();
        ASSERT_EQ(session->etat(), Session::Etat::deconnecte());
        // The address is taken up when a model is built, so a fresh one stands for the sign-in
        // screen coming back.
        EXPECT_EQ(ConnexionModele(*session).email(), c.reprise);
    }
}

// The line exists to point out an unusual server: nothing when the current address equals
// production, otherwise "Serveur : " followed by the third argument, the text to display.
TEST(ConnexionModele, laLigneDuServeur) {
    const QUrl production(u"https://app.quorel.fr"_qs);
    EXPECT_EQ(ConnexionModele::ligneServeur(production, production, u"https://app.quorel.fr"_qs), std::nullopt);
    EXPECT_EQ(ConnexionModele::ligneServeur(QUrl(u"http://127.0.0.1:8080"_qs), production, u"http://127.0.0.1:8080"_qs),
              u"Serveur : http://127.0.0.1:8080"_qs);
}
