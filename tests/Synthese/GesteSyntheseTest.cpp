// La demande de synthèse d'une note : les options servies prises par note, une
// seule demande à la fois, la note rendue donnée au propriétaire, l'échec dit
// puis la note relue.

#include "Core/Apparence/Toasts.h"
#include "Core/Synthese/GesteSynthese.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QPointer>

#include <vector>

namespace {

using J = nlohmann::ordered_json;

// Full paths, as the server records them in received requests. Deposits into its store use the
// short form instead, such as "/notes/n1".
const std::string cheminSynthese = "/api/assistant/notes/n1/synthese";
const std::string cheminNote = "/api/assistant/notes/n1";

NoteDetail noteAvec(const char* id, std::optional<OptionsSynthese> options) {
    NoteDetail n;
    n.id = QString::fromUtf8(id);
    n.optionsSynthese = std::move(options);
    return n;
}

// Returns an optional so that table values compare directly with the optional members of the notes
// and of the gesture.
std::optional<QString> t(const char* s) {
    return QString::fromUtf8(s);
}

// The toast is shared by the process and the tests read its current value, so it is closed on both
// sides of each test. A message left over would otherwise look like a failure of the next request.
class GesteTest : public Banc {
protected:
    void SetUp() override {
        Banc::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Atelier","text":"","version":1})");
    }
    void TearDown() override {
        Toasts::partage().fermer();
        Banc::TearDown();
    }
    // Les notes reçues par le propriétaire.
    std::function<void(NoteDetail)> recevoir() {
        // Captures the fixture and fills recues, so the callback must not run after the test. The
        // tests wait for their tasks before ending.
        return [this](NoteDetail n) { recues.push_back(std::move(n)); };
    }
    // Filters on method and path, so that rereading the note with a GET is not counted as a
    // request for a synthesis.
    int demandesEnvoyees() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == cheminSynthese)
                ++n;
        return n;
    }
    std::vector<NoteDetail> recues;
};

}  // namespace

// The id of the note decides: the same id keeps the user's choices, another id replaces them with
// the served options. The default model follows the latest note in both cases, even when that
// clears it.
TEST(GestePoser, optionsServiesParNote) {
    // In order: the model, the sources, then the default model.
    const OptionsSynthese servies{t("rapide"), t("transcription"), t("profond")};
    struct Cas {
        const char* nom;
        std::optional<OptionsSynthese> premieres;
        const char* seconde;  // id de la note posée ensuite
        std::optional<OptionsSynthese> secondes;
        std::optional<QString> modele;
        QString sources;
        std::optional<QString> parDefaut;
    };
    // In the first row the note serves "autre" but "choisi" stays, while the default goes from
    // "profond" to "neuf". For another note without options, the model is empty again and the
    // sources return to sourcesParDefaut.
    const Cas cas[] = {
        // Même note : le choix de l'utilisateur reste, seul le modèle par défaut suit.
        {"même note", servies, "a", OptionsSynthese{t("autre"), t("transcription_et_notes"), t("neuf")}, t("choisi"),
         u"transcription"_qs, t("neuf")},
        {"même note sans options", servies, "a", std::nullopt, t("choisi"), u"transcription"_qs, std::nullopt},
        // Autre note : ses options servies.
        {"autre note", std::nullopt, "b", servies, t("rapide"), u"transcription"_qs, t("profond")},
        {"autre note sans options", servies, "b", std::nullopt, std::nullopt, GesteSynthese::sourcesParDefaut,
         std::nullopt},
        {"autre note sans sources", servies, "b", OptionsSynthese{std::nullopt, std::nullopt, t("profond")},
         std::nullopt, GesteSynthese::sourcesParDefaut, t("profond")},
    };
    for (const auto& c : cas) {
        // A new gesture for each row, because poser compares with the note it received before.
        GesteSynthese geste;
        EXPECT_FALSE(geste.modele()) << c.nom;
        EXPECT_EQ(geste.sources(), GesteSynthese::sourcesParDefaut) << c.nom;
        // Makes "a" the current note, so that the second id alone tells whether the note changed.
        geste.poser(noteAvec("a", c.premieres));
        // L'utilisateur choisit pour la note a.
        geste.definirModele(u"choisi"_qs);
        geste.definirSources(u"transcription"_qs);
        geste.poser(noteAvec(c.seconde, c.secondes));
        EXPECT_EQ(geste.modele(), c.modele) << c.nom;
        EXPECT_EQ(geste.sources(), c.sources) << c.nom;
        EXPECT_EQ(geste.modeleParDefaut(), c.parDefaut) << c.nom;
    }
}

// Bodies are compared as text, so key order counts too. An unset model and a false ecraser are
// left out of the JSON rather than sent as null or false.
TEST_F(GesteTest, corpsDeLaDemande) {
    struct Cas {
        const char* nom;
        std::optional<QString> modele;
        bool ecraser;
        const char* corps;
    };
    const Cas cas[] = {
        {"sans modèle ni écrasement", std::nullopt, false, R"({"sources":"transcription_et_notes"})"},
        {"modèle choisi, écraser", t("rapide"), true,
         R"({"modele":"rapide","sources":"transcription_et_notes","ecraser":true})"},
    };
    for (const auto& c : cas) {
        // Removes the synthesis produced by the previous row, so both requests start from the same
        // state. An existing one makes a request without overwriting fail, as
        // echecDitPuisNoteRelue shows.
        serveur.deposer("/notes/n1/synthese", "{}");
        GesteSynthese geste;
        geste.definirModele(c.modele);
        // recues belongs to the fixture and would still hold the note of the previous row, which
        // would break the count of one below.
        recues.clear();
        attendre(geste.generer(u"n1"_qs, c.ecraser, api.get(), recevoir()));
        EXPECT_EQ(derniere(cheminSynthese).corps, c.corps) << c.nom;
        ASSERT_EQ(recues.size(), 1u) << c.nom;
        ASSERT_TRUE(recues[0].synthese) << c.nom;
        EXPECT_EQ(recues[0].synthese->texte, t("Synthèse de « Atelier »."));
        EXPECT_FALSE(geste.enVol()) << c.nom;
        EXPECT_FALSE(Toasts::partage().courant()) << c.nom;
    }
}

TEST_F(GesteTest, uneSeuleDemandeALaFois) {
    GesteSynthese geste;
    std::vector<bool> enVolVus;
    // Notes the state at each signal. The final list {true, false} proves one start and one end,
    // and that the refused second call signalled nothing.
    QObject::connect(&geste, &GesteSynthese::change, &geste, [&] { enVolVus.push_back(geste.enVol()); });
    // Kept without waiting, so the request is still in flight for the second call. enVol is
    // already true when generer returns, which is what blocks that call.
    auto premiere = geste.generer(u"n1"_qs, false, api.get(), recevoir());
    EXPECT_TRUE(geste.enVol());
    // La seconde rend la main aussitôt, sans rien envoyer.
    attendre(geste.generer(u"n1"_qs, true, api.get(), recevoir()));
    EXPECT_TRUE(geste.enVol());
    attendre(std::move(premiere));
    EXPECT_EQ(demandesEnvoyees(), 1);
    EXPECT_EQ(recues.size(), 1u);
    EXPECT_FALSE(geste.enVol());
    EXPECT_EQ(enVolVus, (std::vector<bool>{true, false}));
}

TEST_F(GesteTest, echecDitPuisNoteRelue) {
    // Une synthèse existe déjà : sans écraser, le service refuse (409).
    serveur.deposer("/notes/n1/synthese", R"({"texte":"Corrigée à la main","etat":"prete"})");
    GesteSynthese geste;
    // On failure the gesture first shows the message, then reads the note again, so the owner ends
    // up with the synthesis that caused the refusal.
    attendre(geste.generer(u"n1"_qs, false, api.get(), recevoir()));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Cette note a déjà une synthèse.");
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    // La note relue, sans bail, est donnée au propriétaire.
    const auto relecture = derniere(cheminNote);
    EXPECT_EQ(relecture.methode, "GET");
    EXPECT_EQ(relecture.entete("X-Quorel-Bail"), "");
    ASSERT_EQ(recues.size(), 1u);
    ASSERT_TRUE(recues[0].synthese);
    EXPECT_EQ(recues[0].synthese->texte, t("Corrigée à la main"));
    EXPECT_FALSE(geste.enVol());
}

// With both the request and the reread failing, the owner keeps the note it had and the gesture
// becomes available again.
TEST_F(GesteTest, echecEtRelectureEchoueeNeDonnentRien) {
    // The message field of the error body becomes the toast text. The 503 on the reread must not
    // replace it.
    serveur.scripter("POST", cheminSynthese, {.statut = 500, .corps = R"({"message":"Le modèle ne répond pas."})"});
    serveur.scripter("GET", cheminNote, {.statut = 503, .corps = "indisponible"});
    GesteSynthese geste;
    attendre(geste.generer(u"n1"_qs, false, api.get(), recevoir()));
    ASSERT_TRUE(Toasts::partage().courant());
    // Seul l'échec de la demande se dit.
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Le modèle ne répond pas.");
    EXPECT_TRUE(recues.empty());
    EXPECT_FALSE(geste.enVol());
}

TEST_F(GesteTest, gesteParti) {
    // Le propriétaire part pendant la demande : la requête est annulée, rien ne suit.
    serveur.scripter("POST", cheminSynthese, {.statut = 200, .corps = "{}", .delai = std::chrono::milliseconds(300)});
    // Allocated by hand because it has to be destroyed in the middle of the test, during the 300
    // ms the answer is held back.
    auto* geste = new GesteSynthese;
    auto tache = geste->generer(u"n1"_qs, false, api.get(), recevoir());
    delete geste;
    // The task must still finish once its gesture is gone, without calling the owner or showing a
    // toast.
    attendre(std::move(tache));
    EXPECT_TRUE(recues.empty());
    EXPECT_FALSE(Toasts::partage().courant());
}
