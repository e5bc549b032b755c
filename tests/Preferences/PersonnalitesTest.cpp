// Les personnalités, sans affichage, contre la doublure : les corps des
// créations et modifications (sans consigne quand elle est vide), une réponse
// 2xx illisible qui vaut échec, le choix par défaut qui relit le démarrage,
// un refus qui ne change rien, une suppression qui relit la liste.

#include "Core/Apparence/Toasts.h"
#include "Core/Preferences/PersonnalitesModele.h"
#include "tests/Session/BancSession.h"

namespace {
const std::string cheminListe = "/api/assistant/personalities";
}

// Each test starts connected, with no toast showing, two personalities on the double (p1 by
// default) and an empty request log.
class PersonnalitesTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // Toasts::partage() is shared between tests, so a toast left by an earlier one would
        // satisfy the checks on courant(); it is closed here and again in TearDown.
        Toasts::partage().fermer();
        serveur.deposer("/personnalites/" + idCompte,
                        R"({"liste":[{"id":"p1","name":"Juriste","description":"Précise"},)"
                        R"({"id":"p2","name":"Conteuse","description":""}],"parDefaut":"p1"})");
        // Requests made while connecting are dropped, so derniere() and nombre() look only at what
        // the test itself triggers.
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Enregistre et attend la fin ; rend vrai quand la feuille s'est fermée.
    bool enregistrer(EditionPersonnaliteModele& m) {
        bool ferme = false;
        // The slot writes to a local variable by reference, hence the disconnect before returning:
        // a later emission of fermer would otherwise write to a dead stack slot.
        auto c = QObject::connect(&m, &EditionPersonnaliteModele::fermer, &proprietaire, [&ferme] { ferme = true; });
        m.enregistrer();
        // envoi() goes back to false after a success and after a failure alike, so only ferme
        // tells the two apart. EXPECT is used because ASSERT needs a function returning void.
        EXPECT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
        QObject::disconnect(c);
        return ferme;
    }
    int relectures = 0;
    // Handed to each edit model as its follow-up to a successful save; the counter shows how often
    // it ran. The captured this is the fixture, which outlives the models declared in a test body.
    EditionPersonnaliteModele::Apres apres = [this]() -> QCoro::Task<> {
        ++relectures;
        co_return;
    };
};

TEST_F(PersonnalitesTest, lesCorpsEtUneReponseIllisible) {
    struct Cas {
        const char* nom;
        std::optional<Personality> personnalite;
        QString saisiNom, description, prompt;
        const char* methode;
        std::string chemin;
        const char* corps;
    };
    const Personality juriste{u"p1"_qs, u"Juriste"_qs, u"Précise"_qs};
    // The name goes out as typed, outer spaces included. An empty description is still sent as "",
    // which lets the third case clear "Précise", whereas an empty prompt leaves its key out of the
    // body.
    const Cas cas[] = {
        {"création sans consigne", std::nullopt, u" Ton neutre "_qs, u""_qs, u""_qs, "POST", cheminListe,
         R"({"name":" Ton neutre ","description":""})"},
        {"création avec consigne", std::nullopt, u"Ton"_qs, u"d"_qs, u"Sois bref."_qs, "POST", cheminListe,
         R"({"name":"Ton","description":"d","prompt":"Sois bref."})"},
        {"modification sans consigne", juriste, u"Juriste"_qs, u""_qs, u""_qs, "PATCH", cheminListe + "/p1",
         R"({"name":"Juriste","description":""})"},
    };
    for (const Cas& c : cas) {
        EditionPersonnaliteModele m(*session, c.personnalite, apres);
        m.definirNom(c.saisiNom);
        m.definirDescription(c.description);
        m.definirPrompt(c.prompt);
        EXPECT_TRUE(enregistrer(m)) << c.nom;
        EXPECT_EQ(derniere(c.chemin, c.methode).corps, c.corps) << c.nom;
    }
    // One call of apres for each of the three successful saves; the failures below must leave the
    // counter at this value.
    EXPECT_EQ(relectures, 3);

    // Une réponse 2xx que le client ne sait pas lire, en création comme en
    // modification : un échec, dit par un toast ; la feuille reste ouverte, rien ne se relit.
    ReponseScriptee illisible;
    illisible.corps = "pas du JSON";
    // Both tuples must have the same type to form one initializer list, so the personality is
    // wrapped in std::optional in each of them.
    for (const auto& [personnalite, methode, adresse] :
         {std::tuple{std::optional<Personality>(), "POST", cheminListe},
          std::tuple{std::optional<Personality>(juriste), "PATCH", cheminListe + "/p1"}}) {
        serveur.scripter(methode, adresse, illisible);
        EditionPersonnaliteModele m(*session, personnalite, apres);
        m.definirNom(u"Ton"_qs);
        EXPECT_FALSE(enregistrer(m)) << methode;
        ASSERT_TRUE(Toasts::partage().courant()) << methode;
        // The typed name is still there and the action can be used again, so the user can retry
        // from the same sheet.
        EXPECT_TRUE(m.actionActive()) << methode;
        // Without this, the toast of the POST pass would satisfy the check of the PATCH pass.
        Toasts::partage().fermer();
    }
    EXPECT_EQ(relectures, 3);

    // Un refus : la feuille reste ouverte, le message passe par un toast.
    ReponseScriptee refus;
    refus.statut = 400;
    refus.corps = R"({"message":"Nom déjà pris."})";
    serveur.scripter("POST", cheminListe, refus);
    EditionPersonnaliteModele n(*session, std::nullopt, apres);
    n.definirNom(u"Ton"_qs);
    EXPECT_FALSE(enregistrer(n));
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Nom déjà pris."_qs);
    EXPECT_TRUE(n.actionActive());
}

TEST_F(PersonnalitesTest, leNomEtLesTitres) {
    // A name made only of spaces or tabs counts as empty and keeps the action off; " a " turns it
    // on, since one visible character is enough.
    const std::pair<QString, bool> cas[] = {{u""_qs, false}, {u" \t "_qs, false}, {u" a "_qs, true}};
    for (const auto& [nom, actif] : cas) {
        EditionPersonnaliteModele m(*session, std::nullopt, apres);
        m.definirNom(nom);
        EXPECT_EQ(m.actionActive(), actif) << nom.toStdString();
    }
    // The title keeps the stored name even after "Autre" is typed, and a missing description reads
    // as an empty string rather than staying optional for the caller.
    EditionPersonnaliteModele m(*session, Personality{u"p1"_qs, u"Juriste"_qs, std::nullopt}, apres);
    m.definirNom(u"Autre"_qs);
    EXPECT_EQ(m.titre(), u"Modifier « Juriste »"_qs);
    EXPECT_EQ(m.actionTitre(), u"Enregistrer"_qs);
    EXPECT_EQ(m.description(), QString());
    EXPECT_EQ(m.prompt(), QString());
}

TEST_F(PersonnalitesTest, leChoixParDefautEtLaSuppression) {
    PersonnalitesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_EQ(m.parDefaut(), u"p1"_qs);

    // The count is taken after loading, so the wait below looks for exactly one more read of the
    // bootstrap, the one caused by the new default.
    const int demarrages = nombre("/api/assistant/bootstrap");
    m.choisirDefaut(u"p2"_qs);
    // The event loop has not run since the call, so no answer can have arrived: a value of p2 here
    // would mean the model had changed ahead of the service.
    EXPECT_EQ(m.parDefaut(), u"p1"_qs);  // rien avant l'accord du service
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/bootstrap") == demarrages + 1; }));
    EXPECT_EQ(m.parDefaut(), u"p2"_qs);
    EXPECT_EQ(derniere("/api/assistant/me/personality").corps, R"({"personalityId":"p2"})");
    m.choisirDefaut(std::nullopt);
    // Removing the default sends an explicit null, not a body without the key. It also leaves the
    // default empty, which the refusal below relies on.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.parDefaut(); }));
    EXPECT_EQ(derniere("/api/assistant/me/personality").corps, R"({"personalityId":null})");

    ReponseScriptee refus;
    refus.statut = 403;
    refus.corps = R"({"message":"Interdit."})";
    serveur.scripter("PUT", "/api/assistant/me/personality", refus);
    m.choisirDefaut(u"p1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return Toasts::partage().courant().has_value(); }));
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Interdit."_qs);
    // The default was empty before the refused choice of p1, so it must still be empty and not p1.
    EXPECT_FALSE(m.parDefaut());

    // The list goes from two entries to one, and checking for p2 proves that the right one went.
    m.supprimer(u"p1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return m.etat().valeur()->personalities.size() == 1; }));
    EXPECT_EQ(m.etat().valeur()->personalities[0].id, u"p2"_qs);
}
