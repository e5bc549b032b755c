// Le lien public d'un document contre la doublure : la lecture, la
// publication (un double clic envoie une requête), la confirmation servie
// puis {"confirme":true}, un refus confirmé qui ne redemande rien, le retrait,
// la copie de l'adresse seule, les notes sans lien et les échecs de lecture.

#include "Core/Apparence/Toasts.h"
#include "Core/FeuillesDuChat/LienDeFichierModele.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

// One helper builds the path both for scripted replies and for the filter in corpsDesPublications,
// so the two can't drift apart.
const std::string cheminLien(const std::string& id) {
    return "/api/assistant/files/" + id + "/lien";
}

// Runs the link model against the server double with an in-memory clipboard. Toasts and the
// clipboard are reached through shared access points, so SetUp puts them in a known state and
// TearDown releases them, whatever the previous test left behind.
class LienDeFichier_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        // A toast left by an earlier test would break the checks that no toast is showing.
        Toasts::partage().fermer();
        // The address of a member is handed over, so TearDown has to uninstall it before the
        // fixture and its clipboard are destroyed.
        Plateforme::PressePapiers::installer(&presse);
        connecter();
        // The two files differ by "sensible": f1 is published at once, while f2 first gets a
        // request for confirmation.
        serveur.deposer(
            "/fichiers",
            J{{"f1", {{"id", "f1"}, {"filename", "Budget.xlsx"}, {"format", "xlsx"}, {"bytes", 10}}},
              {"f2", {{"id", "f2"}, {"filename", "Paie.xlsx"}, {"format", "xlsx"}, {"bytes", 10}, {"sensible", true}}}}
                .dump());
        // Drops the requests made so far, so that the tests look at their own traffic.
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Plateforme::PressePapiers::installer(nullptr);
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // The name is Budget.xlsx whichever id is passed, even for f2, stored on the server as
    // Paie.xlsx. The id is what selects the document in these tests.
    static GeneratedFile fichier(const char* id) {
        GeneratedFile f;
        f.id = QString::fromLatin1(id);
        f.filename = u"Budget.xlsx"_qs;
        return f;
    }
    // Returns the parsed bodies in the order the requests were received, so size tells how many
    // publications left and back() is the latest. A GET or a DELETE on the same path is left out
    // by the method filter.
    std::vector<J> corpsDesPublications(const std::string& id) const {
        std::vector<J> r;
        for (const auto& q : serveur.requetes())
            if (q.methode == "POST" && q.chemin == cheminLien(id))
                r.push_back(J::parse(q.corps));
        return r;
    }
    Plateforme::PressePapiersEnMemoire presse;
};

}  // namespace

TEST_F(LienDeFichier_, publierUneFoisPuisCopierEtRetirer) {
    LienDeFichierModele m(*session, fichier("f1"));
    attendre(m.charger());
    // Asserted rather than expected, since the next lines dereference the value.
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_TRUE(m.offreLaCreation());
    EXPECT_EQ(LienDeFichierModele::note(*m.etat().valeur()), m.etat().valeur()->avertissement);
    // Un double clic : une seule requête, au corps vide.
    auto premier = m.creer(false);
    // The task starts running as soon as it is called, so the model is already writing before
    // anything is awaited. The second call finds that state and returns without a request, which
    // leaves a single body to find below.
    EXPECT_TRUE(m.enEcriture());
    attendre(m.creer(false));
    attendre(std::move(premier));
    // Without confirmation the body is an empty object, not {"confirme":false}.
    EXPECT_EQ(corpsDesPublications("f1"), (std::vector<J>{J::object()}));
    EXPECT_FALSE(m.enEcriture());
    ASSERT_TRUE(m.adresse());
    EXPECT_TRUE(m.adresse()->startsWith(u"https://quorel.example/p/"_qs));
    EXPECT_FALSE(m.offreLaCreation());
    // La copie : l'adresse seule, et le toast de réussite.
    m.copier(*m.adresse());
    EXPECT_EQ(presse.texte(), m.adresse());
    // The clipboard holds plain text with no HTML beside it.
    EXPECT_FALSE(presse.html());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Lien copié."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
    // Le retrait : sans confirmation, retour à l'état sans lien.
    attendre(m.desactiver());
    EXPECT_FALSE(m.adresse());
    EXPECT_TRUE(m.offreLaCreation());
}

TEST_F(LienDeFichier_, laConfirmationServiePuisConfirme) {
    LienDeFichierModele m(*session, fichier("f2"));
    attendre(m.charger());
    attendre(m.creer(false));
    // The server's request to confirm is not treated as a failure: it is kept in aConfirmer, and
    // no toast appears.
    ASSERT_TRUE(m.aConfirmer());
    EXPECT_EQ(m.aConfirmer()->confirmation.titre, u"Publier quand même ?"_qs);
    EXPECT_EQ(m.aConfirmer()->confirmation.action, u"Publier"_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    // The identity is copied before the request is forgotten. Two requests with the same wording
    // can then be told apart by their id.
    const QUuid premiere = m.aConfirmer()->id;
    m.oublierLaConfirmation();
    // Une nouvelle demande : une nouvelle identité.
    attendre(m.creer(false));
    ASSERT_TRUE(m.aConfirmer());
    EXPECT_NE(m.aConfirmer()->id, premiere);
    m.oublierLaConfirmation();
    attendre(m.creer(true));
    // Three publications have left by now, the first two with an empty body, so back() picks the
    // confirmed one.
    EXPECT_EQ(corpsDesPublications("f2").back(), J({{"confirme", true}}));
    EXPECT_TRUE(m.adresse());
    EXPECT_FALSE(m.aConfirmer());
}

TEST_F(LienDeFichier_, unRefusConfirmeNeRedemandeRien) {
    LienDeFichierModele m(*session, fichier("f2"));
    attendre(m.charger());
    // The same kind of reply that opens a confirmation after creer(false). Received after
    // creer(true), it is dropped silently: no new question, no toast and no address, so the user
    // can't be caught in a loop of confirmations.
    const J refus = {{"message", "Toujours sensible."},
                     {"code", "confirmation_requise"},
                     {"confirmation", {{"titre", "Vraiment ?"}, {"description", "…"}, {"action", "Oui"}}}};
    serveur.scripter("POST", cheminLien("f2"), ReponseScriptee{.statut = 409, .corps = refus.dump()});
    attendre(m.creer(true));
    EXPECT_FALSE(m.aConfirmer());
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_FALSE(m.adresse());
    // Un autre échec : le toast, la vue inchangée.
    serveur.scripter("POST", cheminLien("f2"),
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Service en panne."})"});
    attendre(m.creer(true));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Service en panne."_qs);
    EXPECT_TRUE(m.offreLaCreation());
}

TEST_F(LienDeFichier_, lesNotesSansLien) {
    // An empty reason counts as a missing one and gives the general text. An active link without
    // an address still shows its warning and offers no creation, since "actif" already rules it
    // out. With an address and an empty warning there is no note at all.
    const struct {
        const char* nom;
        J vue;
        std::optional<QString> note;
        bool creation;
    } cas[] = {
        {"refus sans raison",
         {{"permis", false}, {"actif", false}, {"avertissement", "A"}},
         LienDeFichierModele::indisponibles,
         false},
        {"refus à raison vide",
         {{"permis", false}, {"raison", ""}, {"actif", false}, {"avertissement", "A"}},
         LienDeFichierModele::indisponibles,
         false},
        {"refus motivé",
         {{"permis", false}, {"raison", "Interdit ici."}, {"actif", false}, {"avertissement", "A"}},
         u"Interdit ici."_qs,
         false},
        {"actif sans adresse", {{"permis", true}, {"actif", true}, {"avertissement", "A"}}, u"A"_qs, false},
        {"actif",
         {{"permis", true}, {"actif", true}, {"url", "https://x/p/1"}, {"avertissement", ""}},
         std::nullopt,
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A scripted reply serves one request, so it is set again for each case, before the model
        // reads.
        serveur.scripter("GET", cheminLien("f1"), ReponseScriptee{.corps = c.vue.dump()});
        LienDeFichierModele m(*session, fichier("f1"));
        attendre(m.charger());
        ASSERT_TRUE(m.etat().valeur());
        EXPECT_EQ(LienDeFichierModele::note(*m.etat().valeur()), c.note);
        EXPECT_EQ(m.offreLaCreation(), c.creation);
    }
}

TEST_F(LienDeFichier_, lesEchecsDeLecture) {
    // Failures are handled according to what is already loaded. With nothing loaded, the state
    // carries the server's message. Once a value is there, a failed reading leaves it in place and
    // shows no toast. The middle reading succeeds because the script was used up by the first.
    LienDeFichierModele m(*session, fichier("f1"));
    serveur.scripter("GET", cheminLien("f1"),
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Lecture en panne."})"});
    attendre(m.charger());
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), u"Lecture en panne."_qs);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    serveur.scripter("GET", cheminLien("f1"),
                     ReponseScriptee{.statut = 500, .corps = R"({"error":"Lecture en panne."})"});
    attendre(m.charger());
    EXPECT_TRUE(m.etat().valeur());
    EXPECT_FALSE(Toasts::partage().courant());
}
