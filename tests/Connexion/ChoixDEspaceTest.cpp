// Le choix de l'organisation et du premier espace : les textes tirés des
// listes, les gestes contre la doublure, la garde contre les doubles départs,
// et la déconnexion possible à tout moment.

#include "Core/Connexion/ChoixDEspaceModele.h"
#include "tests/Connexion/BancConnexion.h"

#include <memory>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;
using J = nlohmann::ordered_json;

namespace {

// Tests the two choices that can follow sign-in: picking one of several organisations, and joining
// or creating a first workspace. The texts are checked on values built by hand. For the gestures,
// each fixture prepares the server double, signs in until the session stops on the expected
// choice, builds the model from the lists in the session's state, then clears the recorded
// requests so that counts start at zero. The tests then compare the requests sent with the state
// the session ends in.
Organization organisation(const char* id) {
    return {QString::fromUtf8(id), QString::fromUtf8(id), std::nullopt, std::nullopt};
}

// Only the member count and the domain vary, since they are what the effectif text is made of.
Candidature candidature(qint64 membres, const char* domaine) {
    return {u"c"_qs, u"Acme"_qs, std::nullopt, QString::fromUtf8(domaine), membres};
}

}  // namespace

class ChoixDEspace : public BancConnexion {};

// Empty and single lists share the singular sentence; the plural starts at two.
TEST_F(ChoixDEspace, lIntroductionSelonLeNombre) {
    struct Cas {
        QList<Organization> liste;
        QString texte;
    } const cas[] = {
        {{}, u"Votre compte appartient à une organisation."_qs},
        {{organisation("o1")}, u"Votre compte appartient à une organisation."_qs},
        {{organisation("o1"), organisation("o2")}, u"Votre compte appartient à plusieurs organisations."_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ChoixOrganisationModele(*session, c.liste).introduction(), c.texte);
}

// effectif is static, so this needs neither session nor server. Zero takes the singular, as French
// does, and an empty domain also drops the " · " separator: 12 members give "12 personnes".
TEST(ChoixEspaceInitialModele, lEffectifDUneCandidature) {
    struct Cas {
        qint64 membres;
        const char* domaine;
        QString texte;
    } const cas[] = {
        {1, "example.org", u"example.org · 1 personne"_qs},
        {0, "example.org", u"example.org · 0 personne"_qs},
        {2, "example.org", u"example.org · 2 personnes"_qs},
        {12, "example.org", u"example.org · 12 personnes"_qs},
        {12, "", u"12 personnes"_qs},
        {1, "", u"1 personne"_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ChoixEspaceInitialModele::effectif(candidature(c.membres, c.domaine)), c.texte);
}

class ChoixOrganisationTest : public BancConnexion {
protected:
    void SetUp() override {
        BancConnexion::SetUp();
        // The memberships must exist before signing in. Two are needed, because the session
        // activates a lone organisation by itself and would never stop on this choice.
        membreDe({{"o1", "Perso"}, {"o2", "Acme"}});
        attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_EQ(session->etat().genre, Genre::choixOrganisation);
        modele = std::make_unique<ChoixOrganisationModele>(*session, session->etat().organisations);
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // The model was built on *session, so it is released before the base fixture tears down.
        modele.reset();
        BancConnexion::TearDown();
    }
    std::unique_ptr<ChoixOrganisationModele> modele;
};

TEST_F(ChoixOrganisationTest, choisirEntreDansLEspace) {
    // The task starts running at the call, before anyone waits for it, which is why enCours is
    // already true on the next line. Index 1 is o2, "Acme".
    auto tache = modele->choisir(modele->organisations()[1]);
    EXPECT_TRUE(modele->enCours());
    // Une autre rangée pressée pendant l'activation ne fait rien.
    attendre(modele->choisir(modele->organisations()[0]));
    attendre(std::move(tache));
    // One request, carrying o2: the press on o1 was neither sent nor put in place of the first.
    EXPECT_EQ(nombre("/api/auth/organization/set-active"), 1);
    EXPECT_EQ(corpsDe(derniere("/api/auth/organization/set-active")), J({{"organizationId", "o2"}}));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_EQ(session->nomEspace(), u"Acme"_qs);
}

TEST_F(ChoixOrganisationTest, unRefusResteSurLeChoix) {
    scripter("POST", "/api/auth/organization/set-active", 403, R"({"error":"Vous n'êtes pas membre."})");
    attendre(modele->choisir(modele->organisations()[0]));
    // After a refusal the session stays on the choice with the server's own text, and the model is
    // free again for another try.
    EXPECT_EQ(session->etat().genre, Genre::choixOrganisation);
    EXPECT_EQ(session->erreur(), u"Vous n'êtes pas membre."_qs);
    EXPECT_FALSE(modele->enCours());
}

TEST_F(ChoixOrganisationTest, seDeconnecterPendantUneActivation) {
    // The delay keeps the activation in flight long enough for the sign-out to overtake it.
    scripter("POST", "/api/auth/organization/set-active", 200, R"({"id":"o1","name":"Perso"})", 150ms);
    auto tache = modele->choisir(modele->organisations()[0]);
    // Without this wait, the sign-out might run before the activation had reached the server, and
    // nothing would be tested.
    ASSERT_TRUE(attendreRequetes("/api/auth/organization/set-active", 1));
    attendre(seDeconnecter(*session));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    // The model goes while its task is unfinished, as when the screen disappears, so the task must
    // be able to end without it.
    modele.reset();
    attendre(std::move(tache));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    // The startup request would follow a successful activation. Zero shows that the late reply was
    // dropped.
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 0);
}

class ChoixEspaceInitialTest : public BancConnexion {
protected:
    void SetUp() override {
        BancConnexion::SetUp();
        // No membership at all, while the organisation below has Bob as its sole member. It comes
        // back as the one candidature offered.
        membreDe({});
        serveur.deposer("/organisations/o_acme", R"({"id":"o_acme","name":"Acme","domain":"example.org",
            "membres":{"u_bob":{"role":"owner","email":"bob@example.org","nom":"Bob"}}})");
        attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_EQ(session->etat().genre, Genre::choixEspaceInitial);
        modele = std::make_unique<ChoixEspaceInitialModele>(*session, session->etat().candidatures);
        serveur.oublierRequetes();
    }
    void TearDown() override {
        modele.reset();
        BancConnexion::TearDown();
    }
    std::unique_ptr<ChoixEspaceInitialModele> modele;
};

TEST_F(ChoixEspaceInitialTest, laCandidatureServie) {
    ASSERT_EQ(modele->candidatures().size(), 1);
    // The one person counted is Bob; the user has not joined yet.
    EXPECT_EQ(ChoixEspaceInitialModele::effectif(modele->candidatures()[0]), u"example.org · 1 personne"_qs);
}

TEST_F(ChoixEspaceInitialTest, rejoindre) {
    auto tache = modele->rejoindre(modele->candidatures()[0]);
    EXPECT_TRUE(modele->enCours());
    // Joining and creating share the same guard: this call ends without a request while the other
    // is under way.
    attendre(modele->creerMonEspace());
    attendre(std::move(tache));
    EXPECT_EQ(nombre("/api/assistant/rejoindre"), 1);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/rejoindre", "POST")),
              J({{"choix", "rejoindre"}, {"organizationId", "o_acme"}}));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_FALSE(modele->enCours());
}

TEST_F(ChoixEspaceInitialTest, creerMonEspace) {
    attendre(modele->creerMonEspace());
    // Creating sends the choice alone, without the organizationId that joining carries.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/rejoindre", "POST")), J({{"choix", "espace"}}));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
}

TEST_F(ChoixEspaceInitialTest, unEchecGardeLeChoix) {
    scripter("POST", "/api/assistant/rejoindre", 404, R"({"error":"Cette organisation ne peut pas être rejointe."})");
    attendre(modele->rejoindre(modele->candidatures()[0]));
    // A failed join must leave the candidature on offer, so the state does not move and only the
    // error changes.
    EXPECT_EQ(session->etat().genre, Genre::choixEspaceInitial);
    EXPECT_EQ(session->erreur(), u"Cette organisation ne peut pas être rejointe."_qs);
    EXPECT_FALSE(modele->enCours());
}
