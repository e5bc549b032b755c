// La recherche contre la doublure : documents, facettes, aperçu et recherche
// globale ; les corps et adresses exacts ; les réponses illisibles.

#include "Core/API/Familles/Recherche.h"
#include "tests/Familles/Banc.h"
#include "tests/commun/Aides.h"

#include <functional>

using Tests::sansValeur;

namespace {

// Runs the client's search calls against the local server and checks both directions: the exact
// body or address sent, then what is decoded from the answer. The fixture lays down three
// documents in two bases and then forgets the requests, so each test sees only its own in the log.
// Tests that need other notes, conversations or documents replace the store's content before
// calling. The malformed answers are scripted in place of the server's own, one for each call.
class BancRecherche : public Banc {
protected:
    void SetUp() override {
        Banc::SetUp();
        // The expected counts below rest on these documents. "congés" is found in d1 and t1 but
        // not in "Télétravail"; both bases use the facet "type", while "annee" exists only in rh;
        // the second document has an external_id and no document_id.
        serveur.deposer("/recherche", R"({"documents": [
          {"knowledge_base": "rh", "knowledge_base_name": "Ressources humaines", "document": "Guide des congés",
           "document_id": "d1", "text": "Les congés se posent un mois avant.", "date": "2026-01-05",
           "facettes": {"type": ["pdf"], "annee": ["2026"]}},
          {"knowledge_base": "rh", "document": "Télétravail", "external_id": "x/2 b",
           "text": "Deux jours par semaine.", "date": "2026-03-01", "facettes": {"type": ["doc"]}},
          {"knowledge_base": "ventes", "document": "Tarifs", "document_id": "t1",
           "text": "Remise de 5 % sur les congés payés ? Non.", "date": "2025-12-01",
           "facettes": {"type": ["pdf"]}}
        ]})");
        serveur.oublierRequetes();
    }
};

}  // namespace

TEST_F(BancRecherche, rechercheDeDocuments) {
    // La page de recherche : une question, deux valeurs d'une facette.
    API::DemandeRecherche demande;
    demande.query = u"congés"_qs;
    demande.mode = u"relevance"_qs;
    // Pairs with the same key become one filter, and a repeated value is kept once at its first
    // place: pdf, doc, pdf gives ["pdf","doc"].
    demande.filters =
        FiltreFacette::groupes({{u"type"_qs, u"pdf"_qs}, {u"type"_qs, u"doc"_qs}, {u"type"_qs, u"pdf"_qs}});
    demande.limit = 15;
    demande.offset = 0;
    const auto r = attendre(api->rechercher(&proprietaire, demande));
    // Compared as text, so the order of the keys counts, and so does the absence of those left
    // unset, here sort and kbSlugs.
    EXPECT_EQ(derniere("/api/assistant/search").corps,
              R"({"query":"congés","mode":"relevance","filters":[{"key":"type","op":"in","value":["pdf","doc"]}],)"
              R"("limit":15,"offset":0})");
    // "Guide des congés" matches, and so does "Tarifs" through its text. Both are of type pdf,
    // which the filter lets through.
    ASSERT_EQ(r.results.size(), 2);
    EXPECT_EQ(r.results[0].documentId, u"d1"_qs);
    EXPECT_EQ(r.total, 2);
    // The page starts at 0 and holds 2 results out of 2, so nothing is left to ask for.
    EXPECT_EQ(r.hasMore, false);

    // La feuille de citation : parcourir les bases choisies, page par page.
    API::DemandeRecherche feuille;
    feuille.mode = u"browse"_qs;
    // Newest first: "Télétravail" (1 March 2026) comes before "Guide des congés" (5 January 2026).
    feuille.sort = API::TriRecherche{u"created"_qs, u"desc"_qs};
    feuille.kbSlugs = QStringList{u"rh"_qs};
    feuille.limit = 1;
    feuille.offset = 0;
    const auto premiere = attendre(api->rechercher(&proprietaire, feuille));
    EXPECT_EQ(derniere("/api/assistant/search").corps,
              R"({"mode":"browse","sort":{"by":"created","dir":"desc"},"kbSlugs":["rh"],"limit":1,"offset":0})");
    ASSERT_EQ(premiere.results.size(), 1);
    EXPECT_EQ(premiere.results[0].document, u"Télétravail"_qs);
    // The base rh holds two documents and the page only one.
    EXPECT_EQ(premiere.hasMore, true);
    EXPECT_EQ(premiere.pageSize, 1);
    // The next page starts after the results received. With offset 1 and one more result, both
    // documents have been seen and hasMore turns false.
    feuille.offset = premiere.results.size();
    const auto suite = attendre(api->rechercher(&proprietaire, feuille));
    ASSERT_EQ(suite.results.size(), 1);
    EXPECT_EQ(suite.results[0].document, u"Guide des congés"_qs);
    EXPECT_EQ(suite.hasMore, false);

    // Une demande vide ne porte aucune clé.
    attendre(api->rechercher(&proprietaire, {}));
    EXPECT_EQ(derniere("/api/assistant/search").corps, "{}");
}

TEST_F(BancRecherche, facettes) {
    const auto toutes = attendre(api->facettes(&proprietaire, {}));
    EXPECT_EQ(derniere("/api/assistant/facets").corps, "{}");
    ASSERT_EQ(toutes.shared.size(), 1);
    // A facet is shared when all the bases searched have it. "type" is in rh and ventes; "annee"
    // is only in rh, so it goes to the others, with the name of its base.
    EXPECT_EQ(toutes.shared[0].key, u"type"_qs);
    ASSERT_EQ(toutes.others.size(), 1);
    EXPECT_EQ(toutes.others[0].bases, QStringList{u"rh"_qs});

    const auto rh = attendre(api->facettes(&proprietaire, {QStringList{u"rh"_qs}}));
    EXPECT_EQ(derniere("/api/assistant/facets").corps, R"({"kbSlugs":["rh"]})");
    // With rh alone, "annee" is present in every base searched and joins "type" among the shared
    // ones.
    EXPECT_EQ(rh.shared.size(), 2);
    EXPECT_TRUE(rh.others.isEmpty());
}

TEST_F(BancRecherche, apercuDUnDocument) {
    struct Cas {
        QString base;
        QString document;
        std::string chemin;
        QString titre;
    };
    // A document can be asked for by its identifier, its external identifier or its title, and
    // each must come out as a single encoded segment. In UTF-8, "é" takes two bytes and gives
    // %C3%A9.
    const Cas cas[] = {
        {u"rh"_qs, u"d1"_qs, "/api/assistant/documents/rh/d1", u"Guide des congés"_qs},
        // Un "/" ne fait pas un segment de plus ; l'espace devient %20.
        {u"rh"_qs, u"x/2 b"_qs, "/api/assistant/documents/rh/x%2F2%20b", u"Télétravail"_qs},
        {u"rh"_qs, u"Télétravail"_qs, "/api/assistant/documents/rh/T%C3%A9l%C3%A9travail", u"Télétravail"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.chemin);
        const auto a = attendre(api->apercuDocument(&proprietaire, c.base, c.document));
        EXPECT_EQ(a.title, c.titre);
        // The log keeps the path as it was sent, still encoded, so a missing escape would show
        // here.
        EXPECT_EQ(serveur.requetes().back().chemin, c.chemin);
    }
    EXPECT_EQ(attendre(api->apercuDocument(&proprietaire, u"rh"_qs, u"d1"_qs)).citeToken, u"[[kb:rh:d1]]"_qs);
    // Une base qui tenterait de sortir de son segment.
    EXPECT_EQ(erreurDe([&] { attendre(api->apercuDocument(&proprietaire, u"rh/d1?x=1&y"_qs, u"d1"_qs)); }).statut(),
              404);
    // The "/", "?", "=" and "&" of the base are all escaped, so they open neither another segment
    // nor a query string. The server looks for a base with that whole name and finds none.
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/documents/rh%2Fd1%3Fx%3D1%26y/d1");
}

TEST_F(BancRecherche, adresseDeLaRechercheGlobale) {
    struct Cas {
        const char* quoi;
        QString q;
        EtapeRecherche etape;
        std::string requete;
    };
    // Longer than the 200 characters the client sends; the second case expects the cut.
    const QString long_ = QString(250, u'a');
    // Blanks are removed at both ends only, line feed included, and the inner space becomes %20. A
    // question made of blanks still sends an empty q. A "+" must become %2B, since a query reader
    // may take a bare one for a space.
    const Cas cas[] = {
        {"coupée, encodée", u"  à bientôt \n"_qs, EtapeRecherche::titres, "q=%C3%A0%20bient%C3%B4t&etape=titres"},
        {"200 caractères", long_, EtapeRecherche::contenu, "q=" + std::string(200, 'a') + "&etape=contenu"},
        {"blancs seuls", u" \t\n "_qs, EtapeRecherche::contenu, "q=&etape=contenu"},
        {"séparateurs", u"a b&c=d+e?f#g/h"_qs, EtapeRecherche::titres, "q=a%20b%26c%3Dd%2Be%3Ff%23g%2Fh&etape=titres"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        attendre(api->rechercheGlobale(&proprietaire, c.q, c.etape));
        const auto r = serveur.requetes().back();
        EXPECT_EQ(r.chemin, "/api/assistant/recherche");
        EXPECT_EQ(r.requete, c.requete);
        // The static helper must give the same text as the request really sent. Cutting at the
        // first "&" is enough, because one typed in the question is written %26.
        EXPECT_EQ("q=" + RechercheGlobale::adresse(c.q).toStdString(), r.requete.substr(0, r.requete.find('&')));
    }
}

TEST_F(BancRecherche, rechercheGlobaleEnDeuxEtapes) {
    serveur.deposer("/notes", R"({
        "n1": {"id":"n1","title":"Congés d'été","text":"","version":1},
        "n2": {"id":"n2","title":"Réunion","text":"On parle des congés payés.","version":1}})");
    serveur.deposer("/conversations", R"({"c1": {"id":"c1","title":"Mes congés"}})");

    const auto titres = attendre(api->rechercheGlobale(&proprietaire, u"congés"_qs, EtapeRecherche::titres));
    EXPECT_EQ(titres.etape, EtapeRecherche::titres);
    EXPECT_EQ(titres.q, u"congés"_qs);
    ASSERT_EQ(titres.sections.size(), 3);
    EXPECT_EQ(titres.sections[0].type, GenreSection::discussions);
    EXPECT_EQ(titres.sections[0].titre, u"Discussions"_qs);
    // At this step only titles count: n1 matches with "Congés d'été" despite the capital, while n2
    // has the word only in its text.
    EXPECT_EQ(titres.sections[1].resultats.size(), 1);
    // Built with the field's own type, so the comparison covers the kind of target as well as its
    // values.
    EXPECT_EQ(titres.sections[2].resultats[0].cible.cas,
              (decltype(CibleRecherche::cas){CibleRecherche::Document{u"rh"_qs, u"d1"_qs, u"Guide des congés"_qs,
                                                                      u"Ressources humaines"_qs, std::nullopt}}));
    EXPECT_TRUE(titres.avancee);

    const auto contenu = attendre(api->rechercheGlobale(&proprietaire, u"congés"_qs, EtapeRecherche::contenu));
    EXPECT_EQ(contenu.etape, EtapeRecherche::contenu);
    // The contents are now searched too, so n2 joins n1, after it.
    ASSERT_EQ(contenu.sections[1].resultats.size(), 2);
    const auto& reunion = contenu.sections[1].resultats[1];
    EXPECT_EQ(reunion.cible.cas, (decltype(CibleRecherche::cas){CibleRecherche::Note{u"n2"_qs}}));
    ASSERT_TRUE(reunion.extrait);
    EXPECT_EQ(reunion.texteExtrait(), u"On parle des congés payés."_qs);
    // The excerpt is a list of segments, and the flag marks the one that matches. Index 0 holds
    // what comes before the word, index 1 the word itself.
    EXPECT_EQ((*reunion.extrait)[1], (SegmentRecherche{u"congés"_qs, true}));

    const auto rien = attendre(api->rechercheGlobale(&proprietaire, u"zzz"_qs, EtapeRecherche::contenu));
    // Sections without results are left out, not sent empty, and the message to show comes with
    // the question in it.
    EXPECT_TRUE(rien.sections.isEmpty());
    EXPECT_EQ(rien.vide, u"Aucun résultat pour « zzz »."_qs);
}

// Les extraits et les passages se lisent comme du texte : aucune marque de Markdown n'y reste,
// et un passage coupé ne coupe pas un caractère.
TEST_F(BancRecherche, lesExtraitsSansMarkdown) {
    // The searched word stands between bold marks, beside a heading, a task box and a list. The
    // expected excerpt is one line, with each break reduced to a single space.
    serveur.deposer("/notes", R"({"n1": {"id":"n1","title":"Point","version":1,
        "text":"## Contexte\n\nNous avons parlé des **congés** d'été.\n\n- [ ] Envoyer le compte rendu\n- Garder"}})");
    // Replaces the three documents of the fixture, so this is the only possible result when
    // browsing.
    serveur.deposer("/recherche", R"({"documents": [{"knowledge_base": "rh", "document": "Guide", "document_id": "g1",
        "text": "# Guide d'accueil\n\n> La première semaine : le __matériel__ et les `contacts`, pour éééééééééééééééééééééééééééééééééééééééééééééééééééé."}]})");
    const auto contenu = attendre(api->rechercheGlobale(&proprietaire, u"congés"_qs, EtapeRecherche::contenu));
    ASSERT_FALSE(contenu.sections.isEmpty());
    // value(0) gives a default result if the list is empty, and the check on the excerpt then
    // fails cleanly instead of reading out of range.
    const auto& note = contenu.sections[0].resultats.value(0);
    ASSERT_TRUE(note.extrait);
    EXPECT_EQ(note.texteExtrait(),
              u"Contexte Nous avons parlé des congés d'été. Envoyer le compte rendu Garder"_qs);

    API::DemandeRecherche derniers;
    derniers.mode = u"browse"_qs;
    const auto r = attendre(api->rechercher(&proprietaire, derniers));
    ASSERT_EQ(r.results.size(), 1);
    // Without its marks, the text before the run of "é" takes 74 bytes in UTF-8. At two bytes
    // each, 23 more letters bring the passage to exactly 120.
    const QString passage = r.results[0].snippet;
    EXPECT_TRUE(passage.startsWith(u"Guide d'accueil La première semaine : le matériel et les contacts, pour é"_qs))
        << passage.toStdString();
    // Coupé à 120 octets au plus, sur un caractère entier.
    EXPECT_LE(passage.toUtf8().size(), 120);
    // A replacement character would mean that the cut fell between the two bytes of an "é".
    EXPECT_FALSE(passage.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(passage.endsWith(u'é'));
}

TEST_F(BancRecherche, reponsesIllisibles) {
    struct Cas {
        const char* quoi;
        std::string methode;
        std::string chemin;
        std::string corps;
        // A function and not a task: a task starts as soon as it is created, which would send the
        // request before its answer is scripted. sansValeur gives calls with different results one
        // common type.
        std::function<QCoro::Task<>()> operation;
    };
    // Each answer has status 200, so only its content can make the call fail: a required key is
    // missing, a value has the wrong type, or the root is not an object.
    const Cas cas[] = {
        {"résultats sans query", "POST", "/api/assistant/search",
         R"({"searched":[],"mode":"browse","results":[],"offset":0,"sources":[]})",
         [&] { return sansValeur(api->rechercher(&proprietaire, {})); }},
        {"résultat sans extrait", "POST", "/api/assistant/search",
         R"({"query":"","searched":[],"mode":"browse","results":[{"knowledge_base":"rh","document":"d"}],)"
         R"("offset":0,"sources":[]})",
         [&] { return sansValeur(api->rechercher(&proprietaire, {})); }},
        {"q numérique", "GET", "/api/assistant/recherche", R"({"q":3,"sections":[]})",
         [&] { return sansValeur(api->rechercheGlobale(&proprietaire, u"x"_qs, EtapeRecherche::titres)); }},
        {"pas un objet", "GET", "/api/assistant/recherche", R"([])",
         [&] { return sansValeur(api->rechercheGlobale(&proprietaire, u"x"_qs, EtapeRecherche::titres)); }},
        {"aperçu sans jeton de citation", "GET", "/api/assistant/documents/rh/d1",
         R"({"id":"d1","base":"rh","title":"T"})",
         [&] { return sansValeur(api->apercuDocument(&proprietaire, u"rh"_qs, u"d1"_qs)); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        serveur.scripter(c.methode, c.chemin, ReponseScriptee{.statut = 200, .corps = c.corps});
        EXPECT_EQ(erreurDe([&] { attendre(c.operation()); }).genre(), APIError::Genre::decoding);
    }
    // Une section inconnue est sautée, la réponse reste lisible.
    serveur.scripter("GET", "/api/assistant/recherche",
                     ReponseScriptee{.statut = 200, .corps = R"({"sections":[{"type":"agenda"},{"type":"notes"}]})"});
    const auto vue = attendre(api->rechercheGlobale(&proprietaire, u"x"_qs, EtapeRecherche::titres));
    // The answer has no q and its section has no title, yet both are accepted: a q of the wrong
    // type is an error, an absent one is not. The title "Notes" is then filled in from the type.
    ASSERT_EQ(vue.sections.size(), 1);
    EXPECT_EQ(vue.sections[0].titre, u"Notes"_qs);
    // Un refus du serveur reste une erreur HTTP.
    serveur.scripter("POST", "/api/assistant/facets",
                     ReponseScriptee{.statut = 503, .corps = R"({"message":"Index indisponible."})"});
    const auto refus = erreurDe([&] { attendre(api->facettes(&proprietaire, {})); });
    EXPECT_EQ(refus.statut(), 503);
    // The message in the body becomes the description of the error, beside the status.
    EXPECT_EQ(refus.errorDescription(), u"Index indisponible."_qs);
}
