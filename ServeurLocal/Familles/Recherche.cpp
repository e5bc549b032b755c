// La recherche. Le magasin :
//   donnees["recherche"]["documents"] les documents des bases de connaissances
//     ([{knowledge_base, knowledge_base_name?, document, document_id?, external_id?,
//        text, date?, source_url?, facettes: {cle: [valeurs]}}]) ;
// la recherche globale parcourt aussi donnees["notes"] et donnees["conversations"].

#include "ServeurLocal/Familles/Famille.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace serveur {

namespace {

// Une clé du magasin, lue sans l'y créer (null quand elle manque).
const Json& luRecherche(const Json& donnees, const char* cle) {
    // Static because the function returns a reference: a missing key yields this shared null,
    // which must outlive the call. Callers then test is_object() on the result instead of checking
    // for the key themselves.
    static const Json rien;
    const auto it = donnees.find(cle);
    return it == donnees.end() ? rien : *it;
}

// Falls back to a shared empty array when "recherche" or its "documents" list is absent or of
// another type, so callers can loop over the result without a check. Otherwise the result refers
// straight into the store, with no copy.
const Json& documents(Appel& a) {
    static const Json vide = Json::array();
    const Json& r = luRecherche(a.donnees, "recherche");
    if (!r.is_object() || !r.contains("documents") || !r["documents"].is_array())
        return vide;
    return r["documents"];
}

// Both sides are lowered first, so case is ignored as far as minuscules handles it. An empty
// needle is found at position 0 and matches any text, which is why the global search tests for an
// empty q before it loops.
bool contient(const std::string& texte, const std::string& cherche) {
    return minuscules(texte).find(minuscules(cherche)) != std::string::npos;
}

// An empty array passes, since all_of holds on an empty range.
bool listeDeTextesRecherche(const Json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_string(); });
}

// An absent key is accepted and the route supplies its default. When present, the value must be a
// non-negative integer: 0 passes, while -1, 2.5 and "3" are refused.
bool entierPositif(const Json& corps, const char* cle) {
    return !corps.contains(cle) || corps[cle].is_number_unsigned();
}

// La demande a la forme attendue : textes, liste de bases, filtres "in", entiers.
bool demandeValide(const Json& c) {
    // Types are settled here so that the route can later read "query" and "mode" as strings. The
    // body must already be known to be an object.
    for (const char* cle : {"query", "mode"})
        if (c.contains(cle) && !c[cle].is_string())
            return false;
    if (c.contains("mode") && c["mode"] != "relevance" && c["mode"] != "browse")
        return false;
    // Both "by" and "dir" must be given, but their values are not restricted here; the route
    // decides what an unknown one means.
    if (c.contains("sort") &&
        (!c["sort"].is_object() || texteDe(c["sort"], "by").empty() || texteDe(c["sort"], "dir").empty()))
        return false;
    if (c.contains("kbSlugs") && !listeDeTextesRecherche(c["kbSlugs"]))
        return false;
    if (c.contains("filters")) {
        if (!c["filters"].is_array())
            return false;
        // Once this loop has passed, passeLesFiltres can read f["key"] and f["value"] with no
        // further check. "in" is the sole operator accepted.
        for (const auto& f : c["filters"])
            if (!f.is_object() || texteDe(f, "key").empty() || f.value("op", Json()) != "in" || !f.contains("value") ||
                !listeDeTextesRecherche(f["value"]))
                return false;
    }
    return entierPositif(c, "limit") && entierPositif(c, "offset");
}

// No "kbSlugs" means no restriction, whereas an empty list matches no base and so excludes all
// documents.
bool dansLesBases(const Json& doc, const Json& corps) {
    if (!corps.contains("kbSlugs"))
        return true;
    const std::string base = texteDe(doc, "knowledge_base");
    return std::any_of(corps["kbSlugs"].begin(), corps["kbSlugs"].end(), [&](const Json& s) { return s == base; });
}

// Filters combine with AND, and the values inside one filter with OR. With {type in [note,
// contrat]} and {annee in [2023]}, a document tagged type=[contrat], annee=[2023, 2024] passes,
// and one without "annee" fails. A filter whose value list is empty rejects the document, while an
// empty filter list lets it through.
bool passeLesFiltres(const Json& doc, const Json& corps) {
    if (!corps.contains("filters"))
        return true;
    // An empty object stands in for missing facets, so a document without any fails at the first
    // filter instead of needing its own case.
    const Json facettes = doc.contains("facettes") && doc["facettes"].is_object() ? doc["facettes"] : Json::object();
    for (const auto& f : corps["filters"]) {
        const std::string cle = f["key"].get<std::string>();
        if (!facettes.contains(cle) || !facettes[cle].is_array())
            return false;
        const bool une = std::any_of(f["value"].begin(), f["value"].end(), [&](const Json& v) {
            return std::find(facettes[cle].begin(), facettes[cle].end(), v) != facettes[cle].end();
        });
        if (!une)
            return false;
    }
    return true;
}

// Le texte d'un Markdown tel qu'un extrait le montre : sans marques de titre, de liste, de
// tâche, de citation ni d'emphase, ses lignes mises bout à bout.
std::string sansMarkdown(const std::string& markdown) {
    std::string sortie;
    std::size_t debut = 0;
    // The bound is inclusive and still ends: on the last line fin equals the size, so debut
    // becomes size + 1. A text ending in a newline gets one extra pass over an empty line, which
    // is skipped below.
    while (debut <= markdown.size()) {
        std::size_t fin = markdown.find('\n', debut);
        if (fin == std::string::npos)
            fin = markdown.size();
        std::string ligne = markdown.substr(debut, fin - debut);
        debut = fin + 1;
        std::size_t i = ligne.find_first_not_of(" \t");
        if (i == std::string::npos)
            continue;
        ligne.erase(0, i);
        // Removes the mark only when it starts the line, and reports whether it did. The returned
        // value lets the conditions below stop at the first mark that fits.
        const auto retirer = [&ligne](const std::string& marque) {
            if (ligne.rfind(marque, 0) != 0)
                return false;
            ligne.erase(0, marque.size());
            return true;
        };
        if (ligne[0] == '#') {
            // The run of # counts as a heading only when a space follows: "## Titre" gives n = 2
            // and loses three characters, leaving "Titre". "#tag" and a bare "###" stay as they
            // are.
            const std::size_t n = ligne.find_first_not_of('#');
            if (n != std::string::npos && ligne[n] == ' ')
                ligne.erase(0, n + 1);
        } else if (!retirer("> ") && (retirer("- ") || retirer("* ") || retirer("+ "))) {
            // Reached only after a bullet was removed, so "- [x] Payer" becomes "Payer" while "[x]
            // Payer" alone keeps its box. A quoted line loses just its "> ", and a bullet behind
            // it remains.
            for (const char* tache : {"[ ] ", "[x] ", "[X] "})
                if (retirer(tache))
                    break;
        }
        std::string propre;
        for (std::size_t k = 0; k < ligne.size(); ++k) {
            // Only doubled marks are dropped, both characters at once: "**gras**" gives "gras". A
            // single * or _ is kept, so names such as mon_fichier stay intact.
            if ((ligne[k] == '*' || ligne[k] == '_') && k + 1 < ligne.size() && ligne[k + 1] == ligne[k]) {
                ++k;
                continue;
            }
            if (ligne[k] == '`')
                continue;
            propre += ligne[k];
        }
        // A line made of nothing but marks, such as "**", adds neither text nor a separating
        // space.
        if (propre.empty())
            continue;
        if (!sortie.empty())
            sortie += ' ';
        sortie += propre;
    }
    return sortie;
}

// Les premiers octets d'un texte UTF-8, sans couper un caractère.
std::string debutDe(const std::string& texte, std::size_t octets) {
    if (texte.size() <= octets)
        return texte;
    // texte[octets] is the first byte left out. While it is a continuation byte (10xxxxxx), the
    // cut falls inside a character and moves back. For "été" cut at 4, byte 4 continues the last
    // é, so the cut moves to 3 and "ét" is returned. The size test above keeps this index in
    // range.
    while (octets > 0 && (static_cast<unsigned char>(texte[octets]) & 0xC0) == 0x80)
        --octets;
    return texte.substr(0, octets);
}

// Builds one search result. Optional fields are copied only when the document has them, so an
// absent one is left out of the answer and not sent as null.
Json trouve(const Json& doc) {
    Json r = {{"knowledge_base", texteDe(doc, "knowledge_base")}};
    if (doc.contains("knowledge_base_name"))
        r["knowledge_base_name"] = doc["knowledge_base_name"];
    r["document"] = texteDe(doc, "document");
    for (const char* cle : {"document_id", "external_id"})
        if (doc.contains(cle))
            r[cle] = doc[cle];
    const std::string texte = texteDe(doc, "text");
    // Marks are stripped before the cut, so the 120 bytes are spent on visible text. The limit is
    // in bytes: accented letters make the snippet shorter in characters.
    r["snippet"] = debutDe(sansMarkdown(texte), 120);
    if (doc.contains("source_url"))
        r["source_url"] = doc["source_url"];
    if (doc.contains("date"))
        r["date"] = doc["date"];
    return r;
}

// The first non-empty field wins, with the title as last resort. These are the same three fields
// the document route compares, so a reference produced here can be used to open the document.
std::string referenceDe(const Json& doc) {
    for (const char* cle : {"document_id", "external_id", "document"})
        if (!texteDe(doc, cle).empty())
            return texteDe(doc, cle);
    return {};
}

// L'extrait d'un texte autour de la première occurrence : morceaux "fort" pour elle.
Json extrait(const std::string& texte, const std::string& q) {
    // The position is found in the lowered text but applied to the original, which relies on
    // minuscules keeping byte lengths. For "Le Budget 2024" and "budget", pos is 3 and the pieces
    // are "Le ", "Budget" marked "fort", and " 2024", in the original case.
    const auto pos = minuscules(texte).find(minuscules(q));
    // The empty query needs its own test because find would return 0 for it. The result is null,
    // not an empty array, when there is nothing to highlight.
    if (q.empty() || pos == std::string::npos)
        return Json();
    Json e = Json::array();
    if (pos > 0)
        e.push_back({{"texte", texte.substr(0, pos)}});
    e.push_back({{"texte", texte.substr(pos, q.size())}, {"fort", true}});
    if (pos + q.size() < texte.size())
        e.push_back({{"texte", texte.substr(pos + q.size())}});
    return e;
}

void routesDocumentsRecherche(Routeur& r) {
    r.ajouter("POST", "/api/assistant/search", [](Appel& a) {
        const Json corps = a.corps();
        // corpsObjet() comes first so that demandeValide never looks up keys in a body that is not
        // an object.
        if (!a.corpsObjet() || !demandeValide(corps)) {
            a.refuser(400, "Demande de recherche invalide.");
            return;
        }
        const std::string query = texteDe(corps, "query");
        // Without an explicit mode, an empty query lists documents ("browse") and a non-empty one
        // filters them ("relevance"). The mode "relevance" computes no score: kept documents stay
        // in store order unless a sort is asked for.
        const std::string mode = corps.value("mode", std::string(query.empty() ? "browse" : "relevance"));
        Json retenus = Json::array();
        std::set<std::string> bases;
        std::map<std::string, int> coups;
        for (const auto& doc : documents(a)) {
            if (!dansLesBases(doc, corps))
                continue;
            // Recorded before the filters and the query, so "searched" names the bases looked into
            // even when they give no hit; "sources" holds just those with hits.
            bases.insert(texteDe(doc, "knowledge_base"));
            if (!passeLesFiltres(doc, corps))
                continue;
            if (mode == "relevance" && !contient(texteDe(doc, "document") + "\n" + texteDe(doc, "text"), query))
                continue;
            retenus.push_back(doc);
            ++coups[texteDe(doc, "knowledge_base")];
        }
        // Any other "by" leaves store order, and any "dir" but "desc" sorts ascending. Dates are
        // compared as text, so the order is chronological for forms such as 2024-03-09. The stable
        // sort keeps store order between equal dates.
        if (corps.contains("sort") && corps["sort"]["by"] == "created") {
            const bool desc = corps["sort"]["dir"] == "desc";
            std::stable_sort(retenus.begin(), retenus.end(), [desc](const Json& x, const Json& y) {
                return desc ? texteDe(x, "date") > texteDe(y, "date") : texteDe(x, "date") < texteDe(y, "date");
            });
        }
        const std::size_t offset = corps.value("offset", std::size_t{0});
        // A limit of 0 is raised to 1, and the raised value is what "page_size" reports.
        const std::size_t limite = std::max<std::size_t>(1, corps.value("limit", std::size_t{10}));
        Json resultats = Json::array();
        // With 25 kept documents, offset 10 and limit 10, indexes 10 to 19 are served and has_more
        // is true because 20 < 25. An offset past the end gives an empty page and has_more false.
        for (std::size_t i = offset; i < retenus.size() && resultats.size() < limite; ++i)
            resultats.push_back(trouve(retenus[i]));
        Json sources = Json::array();
        for (const auto& [slug, n] : coups)
            sources.push_back({{"slug", slug}, {"hits", n}});
        a.repondre(200, {{"query", query},
                         {"searched", Json(std::vector<std::string>(bases.begin(), bases.end()))},
                         {"mode", mode},
                         {"results", resultats},
                         {"total", retenus.size()},
                         {"offset", offset},
                         {"sources", sources},
                         {"page_size", limite},
                         {"has_more", offset + resultats.size() < retenus.size()}});
    });

    r.ajouter("POST", "/api/assistant/facets", [](Appel& a) {
        const Json corps = a.corps();
        if (!a.corpsObjet() || (corps.contains("kbSlugs") && !listeDeTextesRecherche(corps["kbSlugs"]))) {
            a.refuser(400, "Demande de facettes invalide.");
            return;
        }
        // cle → (bases, valeur → nombre), dans l'ordre de première rencontre.
        std::vector<std::string> ordre;
        std::map<std::string, std::set<std::string>> basesDe;
        std::map<std::string, std::vector<std::pair<std::string, int>>> valeursDe;
        // The bases of all documents in scope, including those without facets. A key is compared
        // with this set to decide whether it is shared.
        std::set<std::string> toutes;
        for (const auto& doc : documents(a)) {
            if (!dansLesBases(doc, corps))
                continue;
            const std::string base = texteDe(doc, "knowledge_base");
            toutes.insert(base);
            if (!doc.contains("facettes") || !doc["facettes"].is_object())
                continue;
            for (const auto& [cle, valeurs] : doc["facettes"].items()) {
                // Must be tested before the insertion below, which creates the entry; the other
                // way round, ordre would stay empty and no facet would be served.
                if (!basesDe.count(cle))
                    ordre.push_back(cle);
                // Noted before the values are checked, so a key whose value is not an array is
                // still listed, with no values of its own from that document.
                basesDe[cle].insert(base);
                if (!valeurs.is_array())
                    continue;
                for (const auto& v : valeurs) {
                    if (!v.is_string())
                        continue;
                    auto& liste = valeursDe[cle];
                    // A linear search over a vector keeps values in the order they were first met,
                    // which a map would lose. A value repeated within one document is counted each
                    // time.
                    auto it = std::find_if(liste.begin(), liste.end(),
                                           [&](const auto& p) { return p.first == v.get<std::string>(); });
                    if (it == liste.end())
                        liste.emplace_back(v.get<std::string>(), 1);
                    else
                        ++it->second;
                }
            }
        }
        // A key goes to "shared" when its bases equal the whole set in scope. With bases A and B,
        // "client" found in both is shared, and "lieu" found only in A goes to "others". With a
        // single base in scope, all keys are shared.
        Json partagees = Json::array();
        Json autres = Json::array();
        for (const auto& cle : ordre) {
            Json valeurs = Json::array();
            for (const auto& [v, n] : valeursDe[cle])
                valeurs.push_back({{"value", v}, {"count", n}});
            Json f = {{"key", cle},
                      {"type", "text"},
                      {"bases", Json(std::vector<std::string>(basesDe[cle].begin(), basesDe[cle].end()))},
                      {"values", valeurs}};
            (basesDe[cle] == toutes ? partagees : autres).push_back(std::move(f));
        }
        a.repondre(200, {{"shared", partagees}, {"others", autres}});
    });

    r.ajouter("GET", "/api/assistant/documents/{base}/{document}", [](Appel& a) {
        for (const auto& doc : documents(a)) {
            if (texteDe(doc, "knowledge_base") != a.params[0])
                continue;
            const std::string& ref = a.params[1];
            // The reference may be any of the three identifiers, and the first document of the
            // base that matches is served. The "id" returned comes from referenceDe, so it can
            // differ from the reference used in the address.
            if (texteDe(doc, "document_id") != ref && texteDe(doc, "external_id") != ref &&
                texteDe(doc, "document") != ref)
                continue;
            Json apercu = {{"id", referenceDe(doc)}, {"base", a.params[0]}};
            if (doc.contains("knowledge_base_name"))
                apercu["baseName"] = doc["knowledge_base_name"];
            apercu["title"] = texteDe(doc, "document");
            if (doc.contains("date"))
                apercu["date"] = doc["date"];
            if (doc.contains("source_url"))
                apercu["sourceUrl"] = doc["source_url"];
            apercu["text"] = texteDe(doc, "text");
            apercu["truncated"] = false;
            apercu["format"] = "markdown";
            apercu["citeToken"] = "[[kb:" + a.params[0] + ":" + referenceDe(doc) + "]]";
            a.repondre(200, apercu);
            return;
        }
        a.refuser(404, "Document introuvable.");
    });
}

void routesGlobale(Routeur& r) {
    r.ajouter("GET", "/api/assistant/recherche", [](Appel& a) {
        const std::string etape = a.param("etape");
        // q must be present but may be empty: that case gets a 200 with a hint to type a word, not
        // a 400.
        if (!a.aParam("q") || (etape != "titres" && etape != "contenu")) {
            a.refuser(400, "Recherche invalide.");
            return;
        }
        const std::string q = a.param("q");
        const bool contenu = etape == "contenu";
        Json sections = Json::array();
        // Empty sections are left out, which lets sections.empty() below mean that nothing was
        // found. Results are not cut, hence "plus" at false.
        const auto ajouter = [&](const char* type, Json resultats) {
            if (!resultats.empty())
                sections.push_back({{"type", type}, {"resultats", std::move(resultats)}, {"plus", false}});
        };
        Json discussions = Json::array();
        const Json& conversations = luRecherche(a.donnees, "conversations");
        // Conversations are matched by title at both steps; "contenu" widens the search for notes
        // and documents only.
        if (!q.empty() && conversations.is_object())
            for (const auto& [id, c] : conversations.items())
                if (contient(texteDe(c, "title"), q))
                    discussions.push_back({{"cle", "d:" + id},
                                           {"titre", texteDe(c, "title")},
                                           {"cible", {{"type", "discussion"}, {"id", id}}}});
        ajouter("discussions", std::move(discussions));
        Json notes = Json::array();
        const Json& lesNotes = luRecherche(a.donnees, "notes");
        if (!q.empty() && lesNotes.is_object())
            for (const auto& [id, n] : lesNotes.items()) {
                const bool titre = contient(texteDe(n, "title"), q);
                // The text is consulted only at the "contenu" step, and only when the title did
                // not already match.
                if (!titre && !(contenu && contient(texteDe(n, "text"), q)))
                    continue;
                Json e = {{"cle", "n:" + id}, {"titre", texteDe(n, "title")}};
                // An extract is given only when the match came from the text; for a title match,
                // the title itself shows why the entry is there.
                if (contenu && !titre)
                    e["extrait"] = extrait(sansMarkdown(texteDe(n, "text")), q);
                e["cible"] = {{"type", "note"}, {"id", id}};
                notes.push_back(std::move(e));
            }
        ajouter("notes", std::move(notes));
        Json docs = Json::array();
        if (!q.empty())
            for (const auto& d : documents(a)) {
                const bool titre = contient(texteDe(d, "document"), q);
                if (!titre && !(contenu && contient(texteDe(d, "text"), q)))
                    continue;
                const std::string base = texteDe(d, "knowledge_base");
                Json cible = {{"type", "document"},
                              {"base", base},
                              {"reference", referenceDe(d)},
                              {"titre", texteDe(d, "document")}};
                if (d.contains("knowledge_base_name"))
                    cible["baseNom"] = d["knowledge_base_name"];
                Json e = {{"cle", "k:" + base + ":" + referenceDe(d)}, {"titre", texteDe(d, "document")}};
                if (contenu && !titre)
                    e["extrait"] = extrait(sansMarkdown(texteDe(d, "text")), q);
                e["cible"] = cible;
                docs.push_back(std::move(e));
            }
        ajouter("documents", std::move(docs));
        Json vue = {{"q", q}, {"etape", etape}, {"sections", sections}};
        if (sections.empty())
            vue["vide"] = q.empty() ? std::string("Tapez un mot pour chercher.") : "Aucun résultat pour « " + q + " ».";
        // Depends on the store holding documents, not on this query finding any, so the advanced
        // search is still offered beside an empty result.
        if (!documents(a).empty())
            vue["avancee"] = {{"libelle", "Recherche avancée dans les documents"}};
        a.repondre(200, vue);
    });
}

}  // namespace

void routesRecherche(Routeur& r) {
    r.magasin("recherche", {"recherche"});
    routesDocumentsRecherche(r);
    routesGlobale(r);
}

}  // namespace serveur
