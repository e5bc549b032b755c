// La recherche de documents par le vrai client contre la doublure, sur
// l'horloge virtuelle : le corps de chaque genre de recherche, l'attente de
// 0,25 s après la dernière frappe, les textes d'en-tête, l'échec et son
// nouvel essai, la recherche dépassée (interrompue, sans effet ni message),
// la puce retirée, la seconde apparition.
#include "Core/Apparence/Toasts.h"
#include "Core/Recherche/FiltresDeRecherche.h"
#include "Core/Recherche/RechercheDocumentsModele.h"
#include "tests/Recherche/BancRecherche.h"

#include <QtCore/QCoreApplication>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using J = nlohmann::ordered_json;
const std::string cheminRecherche = "/api/assistant/search";

class RechercheDocumentsModeleTest : public Tests::BancRecherche {
protected:
    void SetUp() override {
        BancRecherche::SetUp();
        Toasts::partage().fermer();
        // Only the first document matches the question or the facet value "Contrat", so a narrowed
        // search finds 1 result and plain browsing finds 2. The tests below rely on that
        // difference.
        serveur.deposer("/recherche", R"({"documents": [
          {"knowledge_base": "rh", "document": "Contrat type", "text": "Le contrat de travail.", "date": "2026-11-01",
           "facettes": {"nature": ["Contrat"]}},
          {"knowledge_base": "ventes", "document": "Tarifs", "text": "Les prix.", "date": "2026-12-01",
           "facettes": {"nature": ["Grille"]}}
        ]})");
        serveur.oublierRequetes();
        modele = std::make_unique<RechercheDocumentsModele>(*api);
    }
    void TearDown() override {
        // The model was built on a reference to the client, which the base TearDown destroys, so
        // the model has to go first.
        modele.reset();
        Toasts::partage().fermer();
        BancRecherche::TearDown();
    }
    // Parses the bodies of search requests in order of arrival. Facet requests use another path
    // and are left out, so the size is the number of searches sent. J keeps the order of keys, and
    // comparing two bodies therefore compares that order too.
    std::vector<J> corps() const {
        std::vector<J> c;
        for (const auto& r : serveur.requetes())
            if (r.chemin == cheminRecherche)
                c.push_back(J::parse(r.corps));
        return c;
    }
    // Fires the waits that have come due, then runs one pass of the event loop. It does not wait
    // for a reply; attendrePret does.
    void avancer(qint64 ms) {
        horloge.avancer(ms);
        QCoreApplication::processEvents();
    }
    // True as soon as the state is no longer loading, which a failure satisfies as well as a
    // result. Callers that need results must still check valeur().
    bool attendrePret() {
        return Tests::attendreQue([&] { return !modele->etat().estEnCours(); });
    }

    std::unique_ptr<RechercheDocumentsModele> modele;
};

// Builds an answer where only the sizes and the total matter: the documents are blank and the
// sources are named "0", "1" and so on.
ResultatsRecherche resultats(int n, std::optional<qint64> total, int sources) {
    ResultatsRecherche r;
    for (int i = 0; i < n; ++i)
        r.results.append(DocumentTrouve{});
    r.total = total;
    for (int i = 0; i < sources; ++i)
        r.sources.append(SourceRecherche{QString::number(i), 1});
    return r;
}

}  // namespace

TEST_F(RechercheDocumentsModeleTest, leCorpsDeChaqueRecherche) {
    const struct {
        QString question;
        int profondeur;
        bool filtre;
        J attendu;
        bool apercu;
    } cas[] = {
        {u""_qs, 25, false, {{"mode", "browse"}, {"limit", 15}, {"offset", 0}}, true},
        {u"  contrat\t "_qs, 25, false, {{"query", "contrat"}, {"mode", "relevance"}, {"limit", 25}, {"offset", 0}}, false},
        // La profondeur ne change pas la liste des derniers documents.
        {u""_qs, 50, false, {{"mode", "browse"}, {"limit", 15}, {"offset", 0}}, true},
        // Une valeur choisie sans question : parcourir, filtré, à la profondeur.
        {u""_qs, 10, true,
         {{"mode", "browse"},
          {"filters", J::array({{{"key", "nature"}, {"op", "in"}, {"value", J::array({"Contrat"})}}})},
          {"limit", 10},
          {"offset", 0}},
         false},
    };
    for (const auto& c : cas) {
        // A new model for each case, so that no choice, depth or question carries over from the
        // previous one.
        modele = std::make_unique<RechercheDocumentsModele>(*api);
        serveur.oublierRequetes();
        if (c.filtre)
            modele->filtres().basculer(u"nature"_qs, u"Contrat"_qs);
        modele->definirProfondeur(c.profondeur);
        // Setting the question also arms the delayed search, but the virtual clock stands still
        // here. The explicit chercher() is thus the only one to send a body.
        modele->definirQuestion(c.question);
        Tests::attendre(modele->chercher());
        ASSERT_EQ(corps().size(), 1u) << c.question.toStdString();
        EXPECT_EQ(corps()[0], c.attendu) << c.question.toStdString();
        EXPECT_EQ(modele->estApercu(), c.apercu);
        EXPECT_TRUE(modele->etat().valeur());
    }
}

TEST_F(RechercheDocumentsModeleTest, uneRechercheApresLeCalme) {
    // Une frappe toutes les 100 ms : rien ne part tant qu'on tape.
    for (const QString& t : {u"c"_qs, u"co"_qs, u"con"_qs, u"contrat "_qs}) {
        // Each keystroke restarts the wait. The four strokes span 400 ms, longer than the 0.25 s
        // wait, so a timer left running from the first stroke would already have sent something.
        modele->definirQuestion(t);
        avancer(100);
    }
    EXPECT_TRUE(corps().empty());
    // 100 ms have already passed since the last stroke. With a wait of 250 this advances 149,
    // reaching 249; the single millisecond that follows reaches the limit.
    avancer(RechercheDocumentsModele::kAttenteMs - 100 - 1);
    EXPECT_TRUE(corps().empty());
    avancer(1);
    ASSERT_TRUE(attendrePret());
    ASSERT_EQ(corps().size(), 1u);
    EXPECT_EQ(corps()[0]["query"], "contrat");
    ASSERT_EQ(modele->etat().valeur()->results.size(), 1);

    // Un changement de profondeur relance aussi, une fois.
    serveur.oublierRequetes();
    modele->definirProfondeur(10);
    avancer(RechercheDocumentsModele::kAttenteMs);
    ASSERT_TRUE(attendrePret());
    ASSERT_EQ(corps().size(), 1u);
    EXPECT_EQ(corps()[0]["limit"], 10);

    // Taper puis effacer vite : une seule recherche, celle du texte vide.
    serveur.oublierRequetes();
    modele->definirQuestion(u"contrat x"_qs);
    avancer(100);
    modele->definirQuestion(u""_qs);
    avancer(RechercheDocumentsModele::kAttenteMs);
    ASSERT_TRUE(attendrePret());
    ASSERT_EQ(corps().size(), 1u);
    // The depth is still 10 from the step above, yet the limit is 15, because browsing without a
    // filter ignores the depth.
    EXPECT_EQ(corps()[0], (J{{"mode", "browse"}, {"limit", 15}, {"offset", 0}}));
    EXPECT_TRUE(modele->estApercu());
}

TEST(RechercheDocumentsModele, lesTextesDEnTete) {
    const struct {
        int n;
        std::optional<qint64> total;
        int sources;
        QString compteur;
        QString detail;
    } cas[] = {
        {1, std::nullopt, 0, u"1 passage trouvé"_qs, u""_qs},
        {0, std::nullopt, 1, u"0 passages trouvés"_qs, u"1 base"_qs},
        {2, std::nullopt, 2, u"2 passages trouvés"_qs, u"2 bases"_qs},
        {3, 1, 1, u"1 document"_qs, u"1 base"_qs},
        {3, 0, 3, u"0 documents"_qs, u"3 bases"_qs},
    };
    // A known total replaces the number of passages: 3 results with a total of 1 read "1
    // document". Zero takes the plural, and no source at all gives an empty detail.
    for (const auto& c : cas) {
        const auto r = resultats(c.n, c.total, c.sources);
        EXPECT_EQ(RechercheDocumentsModele::compteur(r), c.compteur);
        EXPECT_EQ(RechercheDocumentsModele::detailSources(r), c.detail);
    }
}

TEST_F(RechercheDocumentsModeleTest, unEchecPuisUnNouvelEssai) {
    // The scripted failure serves one request, so the second chercher() reaches the deposited
    // documents. The text shown is the server's own "error" field.
    serveur.scripter("POST", cheminRecherche, ReponseScriptee{.statut = 503, .corps = R"({"error":"La recherche est indisponible."})"});
    Tests::attendre(modele->chercher());
    ASSERT_TRUE(modele->etat().message());
    EXPECT_EQ(*modele->etat().message(), u"La recherche est indisponible."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    Tests::attendre(modele->chercher());
    EXPECT_TRUE(modele->etat().valeur());
}

TEST_F(RechercheDocumentsModeleTest, uneRechercheDepasseeNeSAppliquePas) {
    // La première recherche, lente, finirait après la seconde : elle est interrompue.
    ReponseScriptee lente;
    lente.statut = 503;
    lente.corps = R"({"error":"trop tard"})";
    lente.delai = std::chrono::milliseconds(600);
    serveur.scripter("POST", cheminRecherche, lente);
    auto premiere = modele->chercher();
    // The slow reply must be taken by the first search before the second starts; otherwise the
    // second could receive the scripted 503.
    ASSERT_TRUE(Tests::attendreQue([&] { return corps().size() == 1; }));
    modele->definirQuestion(u"contrat"_qs);
    auto seconde = modele->chercher();
    ASSERT_TRUE(attendrePret());
    ASSERT_TRUE(modele->etat().valeur());
    EXPECT_EQ(modele->etat().valeur()->results.size(), 1);
    // Each probe returns at once, and attendreQue does the waiting, up to 3000 ms.
    EXPECT_TRUE(Tests::attendreQue([&] { return serveur.attendreAbandon(cheminRecherche, std::chrono::milliseconds(0)); }, 3000));
    // Rien de la première ne vient ensuite : ni échec, ni message.
    Tests::attendreQue([] { return false; }, 800);
    // The 800 ms pause outlasts the 600 ms delay of the first reply, so a late 503 would have
    // shown by now.
    EXPECT_TRUE(modele->etat().valeur());
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(RechercheDocumentsModeleTest, laPuceRetireeEtLaSecondeApparition) {
    modele->filtres().basculer(u"nature"_qs, u"Contrat"_qs);
    Tests::attendre(modele->apparaitre());
    // The facets are loaded too. Waiting for them here keeps their request out of the log that
    // must stay empty at the end.
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->filtres().etat().valeur() != nullptr; }));
    ASSERT_EQ(corps().size(), 1u);
    EXPECT_FALSE(modele->estApercu());
    // La puce retirée : la recherche part tout de suite, sans attente ; c'est la liste.
    modele->retirerFiltre({u"nature"_qs, u"Contrat"_qs});
    EXPECT_TRUE(modele->filtres().filtres().isEmpty());
    // The count alone would be reached before the reply is applied, hence the check on the state
    // as well. The clock is never advanced, so this search cannot come from the delayed path.
    ASSERT_TRUE(Tests::attendreQue([&] { return corps().size() == 2 && !modele->etat().estEnCours(); }));
    EXPECT_TRUE(modele->estApercu());
    EXPECT_EQ(modele->etat().valeur()->results.size(), 2);
    // Revenir sur l'écran qui tient ses résultats n'envoie rien.
    serveur.oublierRequetes();
    Tests::attendre(modele->apparaitre());
    // Checks every path, not just searches: the facets are not asked for again either.
    EXPECT_TRUE(serveur.requetes().empty());
}
