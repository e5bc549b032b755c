// L'écran du second facteur : le seuil du code, la validation, le nouvel
// envoi, et le retour à la connexion qui annule une validation en cours.

#include "Core/Connexion/CodeDeuxFacteursModele.h"
#include "tests/Connexion/BancConnexion.h"

#include <memory>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;

// Exercises the second-factor screen's model against the server double, using the account that has
// a second factor. Each fixture signs in until the session asks for a code, then builds the model,
// and the tests type, validate, resend or go back. The later tests hold back a server reply, leave
// the screen meanwhile, and check that the session stays signed out whichever step was pending:
// verification, startup or activation.
class CodeTest : public BancConnexion {
protected:
    void SetUp() override {
        BancConnexion::SetUp();
        attendre(session->connexion(QString::fromUtf8(emailCode), QString::fromUtf8(motDePasse)));
        ASSERT_EQ(session->etat(), Session::Etat::codeDemande());
        // Keeps the sign-in's own traffic out of the counts below.
        serveur.oublierRequetes();
        modele = std::make_unique<CodeDeuxFacteursModele>(*session);
    }
    void TearDown() override {
        // The model works on *session and must go before the base fixture tears down.
        modele.reset();
        BancConnexion::TearDown();
    }
    // Read from the server at each call, so after a resend it gives the latest code.
    QString bonCode() const { return QString::fromStdString(serveur.dernierCode(emailCode)); }
    // Guaranteed to be wrong: 000000 normally, and 111111 if the right code happens to be 000000.
    QString mauvaisCode() const { return bonCode() == u"000000"_qs ? u"111111"_qs : u"000000"_qs; }

    std::unique_ptr<CodeDeuxFacteursModele> modele;
};

// The threshold is four characters of any kind, with no trimming: "12 4" counts as four and
// passes, three spaces do not.
TEST_F(CodeTest, leSeuilDuCode) {
    struct Cas {
        QString code;
        bool actif;
    } const cas[] = {
        {u""_qs, false},      {u"123"_qs, false}, {u"1234"_qs, true},
        {u"123456"_qs, true}, {u"   "_qs, false}, {u"    "_qs, true},  // les espaces comptent
        {u"12 4"_qs, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code.toStdString());
        modele->definirCode(c.code);
        EXPECT_EQ(modele->peutValider(), c.actif);
    }
}

TEST(CodeDeuxFacteursModele, laNoteNommeLesTroisFournisseurs) {
    EXPECT_EQ(CodeDeuxFacteursModele::noteDePied(),
              u"La double authentification se règle sur le portail web. Elle ne couvre pas la connexion avec "
              u"Google, Microsoft et Apple."_qs);
}

// The Enter key obeys the same threshold as the button: "123" sends nothing, "1234" sends one
// request.
TEST_F(CodeTest, entreeAttendQuatreCaracteres) {
    modele->definirCode(u"123"_qs);
    EXPECT_FALSE(modele->peutValider());
    attendre(modele->validerParEntree());
    EXPECT_EQ(nombre("/api/auth/two-factor/verify-otp"), 0);

    modele->definirCode(u"1234"_qs);
    EXPECT_TRUE(modele->peutValider());
    attendre(modele->validerParEntree());
    EXPECT_EQ(nombre("/api/auth/two-factor/verify-otp"), 1);
    // The attempt was sent but did not connect; this test is only about when a request leaves.
    EXPECT_EQ(session->etat(), Session::Etat::codeDemande());
}

TEST_F(CodeTest, unMauvaisCodeResteSurLEcran) {
    modele->definirCode(mauvaisCode());
    attendre(modele->valider());
    EXPECT_EQ(session->etat(), Session::Etat::codeDemande());
    EXPECT_TRUE(session->erreur());
    EXPECT_FALSE(modele->enCours());
    // The refused code stays in the field, so the user can correct it instead of typing it all
    // again.
    EXPECT_EQ(modele->code(), mauvaisCode());
}

TEST_F(CodeTest, leBonCodeConnecte) {
    modele->definirCode(bonCode());
    auto tache = modele->valider();
    // Holds before any waiting, because the task starts at the call.
    EXPECT_TRUE(modele->enCours());
    // Une seconde validation pendant la première ne part pas.
    attendre(modele->valider());
    attendre(std::move(tache));
    EXPECT_EQ(nombre("/api/auth/two-factor/verify-otp"), 1);
    EXPECT_EQ(session->etat(), Session::Etat::pret());
}

TEST_F(CodeTest, unChoixDOrganisationApresLeCode) {
    // The server files memberships under the account's identifier, not its address, hence this
    // lookup.
    const std::string yves = serveur.idCompte(emailCode);
    // With no active organisation and two memberships, the session cannot decide alone and must
    // ask.
    serveur.deposer("/demarrage/" + yves, R"({"active":null})");
    for (const char* id : {"o1", "o2"})
        serveur.deposer(
            std::string("/organisations/") + id,
            nlohmann::ordered_json(
                {{"id", id}, {"name", id}, {"membres", {{yves, {{"role", "member"}, {"email", emailCode}}}}}})
                .dump());
    modele->definirCode(bonCode());
    attendre(modele->valider());
    EXPECT_EQ(session->etat().genre, Genre::choixOrganisation);
}

TEST_F(CodeTest, renvoyerPuisTaper) {
    attendre(modele->renvoyer());
    EXPECT_TRUE(modele->renvoye());
    EXPECT_EQ(nombre("/api/auth/two-factor/send-otp"), 1);
    // Taper un caractère rend le nouvel envoi possible.
    modele->definirCode(u"1"_qs);
    EXPECT_FALSE(modele->renvoye());
    // Le code renvoyé connecte.
    modele->definirCode(bonCode());
    attendre(modele->valider());
    EXPECT_EQ(session->etat(), Session::Etat::pret());
}

TEST_F(CodeTest, unRenvoiQuiEchoue) {
    // Here the text comes under "message", where the other scripted refusals use "error"; it must
    // reach the session all the same.
    scripter("POST", "/api/auth/two-factor/send-otp", 500, R"({"message":"Envoi impossible."})");
    attendre(modele->renvoyer());
    // A failed resend must not be shown as done.
    EXPECT_FALSE(modele->renvoye());
    EXPECT_EQ(session->erreur(), u"Envoi impossible."_qs);
    EXPECT_EQ(session->etat(), Session::Etat::codeDemande());
}

TEST_F(CodeTest, revenirEffaceLeMessage) {
    modele->definirCode(mauvaisCode());
    attendre(modele->valider());
    ASSERT_TRUE(session->erreur());
    // Nothing is awaited after this call: the state and the error must have changed by the time it
    // returns.
    modele->abandonner();
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(session->erreur());
}

TEST_F(CodeTest, revenirPendantLaValidationLAnnule) {
    modele->definirCode(bonCode());
    // The scripted reply is a success, so only a cancellation can keep the session signed out. Ten
    // seconds leave ample time to go back first.
    scripter("POST", "/api/auth/two-factor/verify-otp", 200, R"({"status":true})", 10s);
    auto tache = modele->valider();
    ASSERT_TRUE(attendreRequetes("/api/auth/two-factor/verify-otp", 1));
    modele->abandonner();
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    // L'écran part avec l'état ; la tâche finit sans rien toucher.
    modele.reset();
    attendre(std::move(tache));
    // The wait of 5 s is shorter than the 10 s delay, so the abandonment has to come from the
    // client closing the request, not from the reply running its course.
    EXPECT_TRUE(serveur.attendreAbandon("/api/auth/two-factor/verify-otp", 5s));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(session->erreur());
    // The startup request would be the next step after an accepted code.
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 0);
}

TEST_F(CodeTest, uneReponseTardiveNeConnectePersonne) {
    // Le code est accepté, mais le démarrage qui suit tarde : revenir à la
    // connexion pendant ce temps écarte la suite.
    modele->definirCode(bonCode());
    ReponseScriptee lente;
    // Only the startup reply is slow; the verification goes through normally.
    lente.delai = 150ms;
    lente.corps = demarrageAvec();
    serveur.scripter("GET", "/api/assistant/bootstrap", lente);
    auto tache = modele->valider();
    // This request leaves only once the code is accepted, so its arrival proves that the test has
    // passed that step.
    ASSERT_TRUE(attendreRequetes("/api/assistant/bootstrap", 1));
    modele->abandonner();
    modele.reset();
    attendre(std::move(tache));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    // The late startup data must not be kept, and the request that would come next must not leave.
    EXPECT_FALSE(session->boot());
    EXPECT_EQ(nombre("/api/assistant/espaces"), 0);
}

TEST_F(CodeTest, uneActivationTardiveNeConnectePersonne) {
    // Une seule organisation : la session l'active d'elle-même après le code ;
    // revenir pendant l'activation écarte la suite.
    const std::string yves = serveur.idCompte(emailCode);
    serveur.deposer("/demarrage/" + yves, R"({"active":null})");
    serveur.deposer(
        "/organisations/o1",
        nlohmann::ordered_json(
            {{"id", "o1"}, {"name", "Perso"}, {"membres", {{yves, {{"role", "owner"}, {"email", emailCode}}}}}})
            .dump());
    // Slow enough for the return to sign-in to happen before the activation is answered.
    scripter("POST", "/api/auth/organization/set-active", 200, R"({"id":"o1","name":"Perso"})", 150ms);
    modele->definirCode(bonCode());
    auto tache = modele->valider();
    ASSERT_TRUE(attendreRequetes("/api/auth/organization/set-active", 1));
    modele->abandonner();
    modele.reset();
    attendre(std::move(tache));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    // The single startup request is the one that found no active organisation. A second would mean
    // that the late activation had been followed up.
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
}
