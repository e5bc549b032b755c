/*
 * Serves the files of a conversation, masks personal data in a document, converts pasted and
 * copied text, and composes the home page. Listing, download and removal go through espaceDe,
 * which finds the conversation first and gives access to its files in the store itself. The
 * anonymiser decodes the document, replaces one category after another in the same text and stores
 * nothing. The home page is either the stored one or is put together from the latest notes,
 * conversations and projects.
 */
#include "ServeurLocal/Familles/Conversations.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <vector>

namespace serveur {

namespace {

// Les fichiers de l'espace d'une discussion, sous donnees["espaceDeTravail"][id] :
// chacun dans sa forme servie, plus "contenu" (ses octets, en texte).
Json* espaceDe(Appel& a, const std::string& conversationId) {
    // The lookup comes first so that an unknown id does not get a file list. Both callers turn the
    // null pointer into a 404. Otherwise the pointer leads into the store, so changes made through
    // it last.
    if (conversations::trouver(a, conversationId) == nullptr)
        return nullptr;
    Json& e = a.donnees["espaceDeTravail"][conversationId];
    if (!e.is_array())
        e = Json::array();
    return &e;
}

void espace(Appel& a) {
    if (!a.aParam("conversationId"))
        return a.refuser(400, "Discussion manquante.", "conversation_manquante");
    Json* e = espaceDe(a, a.param("conversationId"));
    if (e == nullptr)
        return a.refuser(404, "Conversation introuvable.");
    if (a.param("download") == "1") {
        const std::string nom = a.param("name");
        // The first file with that name is served; a file stored without a type goes out as plain
        // bytes.
        for (const auto& entree : *e)
            if (entree.value("name", std::string()) == nom) {
                a.res.status = 200;
                a.res.set_content(entree.value("contenu", std::string()),
                                  entree.value("mime", std::string("application/octet-stream")));
                return;
            }
        return a.refuser(404, "Fichier introuvable.");
    }
    Json entrees = Json::array();
    // Each entry is copied on purpose: erasing "contenu" from a reference would delete the stored
    // file's bytes, not just leave them out of the listing.
    for (Json entree : *e) {
        entree.erase("contenu");
        entrees.push_back(std::move(entree));
    }
    a.repondre(200, {{"entries", entrees}});
}

void retirer(Appel& a) {
    const Json corps = a.corps();
    if (!corps.contains("conversationId") || !corps["conversationId"].is_string() || !corps.contains("name") ||
        !corps["name"].is_string())
        return a.refuser(400, "Retrait incomplet.", "retrait_invalide");
    Json* e = espaceDe(a, corps["conversationId"]);
    if (e == nullptr)
        return a.refuser(404, "Conversation introuvable.");
    // Stops at the first file of that name, so one request removes one file. The erase below acts
    // on the stored list.
    const auto it = std::find_if(e->begin(), e->end(), [&](const Json& x) { return x["name"] == corps["name"]; });
    if (it == e->end())
        return a.refuser(404, "Fichier introuvable.");
    e->erase(it);
    a.ok();
}

// These keys are the ones anonymiser tests with veut; a new category needs an entry here and a
// replacement there.
const Json typesPii = Json::array({{{"key", "email"}, {"label", "Adresses e-mail"}},
                                   {{"key", "telephone"}, {"label", "Numéros de téléphone"}},
                                   {{"key", "personne"}, {"label", "Noms de personnes"}}});

void types(Appel& a) {
    // "personne" is offered but is not among the categories selected by default.
    a.repondre(200, {{"types", typesPii}, {"defaults", {"email", "telephone"}}});
}

// Decodes strictly: a length that is not a multiple of 4, a foreign character, more than two "="
// or anything after a "=" gives no value. An empty text gives an empty result, which is not a
// failure. For "TWE=", T and W bring 12 bits and yield "M", E brings the count to 10 and yields
// "a", and the 2 bits left over are dropped.
std::optional<std::string> base64(const std::string& texte) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (texte.size() % 4 != 0)
        return std::nullopt;
    std::string r;
    uint32_t bloc = 0;
    int bits = 0;
    size_t bourrage = 0;
    for (const char c : texte) {
        if (c == '=') {
            ++bourrage;
            continue;
        }
        const auto p = alphabet.find(c);
        if (p == std::string::npos || bourrage > 0)
            return std::nullopt;
        // Old bits may run off the top of bloc without harm: at most 12 bits are waiting at a
        // time, and the mask below keeps only the byte being written.
        bloc = (bloc << 6) | static_cast<uint32_t>(p);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r += static_cast<char>((bloc >> bits) & 0xFF);
        }
    }
    return bourrage <= 2 ? std::optional(r) : std::nullopt;
}

// Huit chiffres hexadécimaux en minuscules, tirés de la valeur (FNV-1a sur 32 bits).
std::string empreinte(const std::string& valeur) {
    // The product is meant to wrap at 32 bits, which unsigned arithmetic guarantees. Reading the
    // bytes as unsigned char keeps accented letters from being sign-extended. An empty value gives
    // "811c9dc5", the starting number itself.
    uint32_t h = 2166136261u;
    for (const unsigned char c : valeur) {
        h ^= c;
        h *= 16777619u;
    }
    // Eight digits and the closing zero byte.
    char r[9];
    std::snprintf(r, sizeof r, "%08x", h);
    return r;
}

// Un prénom courant ou une civilité, puis un nom qui commence par une capitale.
const std::regex& motifDesPersonnes() {
    // Compiled once because building a regex is costly. "É" is an alternative of its own, not part
    // of the class, since std::regex works on bytes here and that letter takes two in UTF-8.
    // "Jean-Luc Martin," matches up to the comma, which is left out.
    static const std::regex motif(
        R"((?:\b(?:M\.|Mme|Mlle|Jean|Marie|Pierre|Paul|Jacques|Michel|Anne|Sophie|Claire|Julie|Camille|Thomas|Nicolas|)"
        R"(Lucas|Léa|Emma|Louis|Hugo|Chloé|Manon|Sarah|Laura|Antoine|Julien|Céline|Isabelle|Nathalie|François|Zoé|)"
        R"(Luc|Marc|Alain|Philippe|Catherine|Christine|Sylvie|Martine|Inès|Jules|Adam|Nina|Ana)))"
        R"((?:-[A-Z][a-z]+)? (?:[A-Z]|É)[^\s,.;:!?()<>\[\]"]+)");
    return motif;
}

// Les refus arrivent eux aussi comme un résultat.
void anonymiser(Appel& a) {
    const Json corps = a.corps();
    const auto echec = [&a](int statut, const std::string& phrase) {
        a.repondre(statut, {{"ok", false}, {"error", phrase}, {"entitiesFound", 0}});
    };
    for (const char* cle : {"filename", "dataBase64", "mode", "tokenFormat"})
        if (!corps.contains(cle) || !corps[cle].is_string())
            return echec(400, "Demande incomplète.");
    if (!corps.contains("keys") || !corps["keys"].is_array() || corps["keys"].empty())
        return echec(400, "Choisissez au moins une catégorie.");
    const std::string mode = corps["mode"];
    if (mode != "token" && mode != "redact")
        return echec(400, "Mode inconnu.");
    // A request with missing or wrong fields was refused with 400 above; a complete request whose
    // document cannot be decoded gets 422.
    const auto octets = base64(corps["dataBase64"]);
    if (!octets)
        return echec(422, "Le document est illisible.");
    const std::vector<std::string> cles = corps["keys"].get<std::vector<std::string>>();
    const auto veut = [&](const char* k) { return std::find(cles.begin(), cles.end(), k) != cles.end(); };
    std::string texte = *octets;
    int64_t trouves = 0;
    std::string table = "jeton,valeur,type\n";
    std::set<std::string> tabules;
    // Copies the text between matches and a replacement for each match into sortie, then makes the
    // result the new text. The next category therefore searches a text that already holds the
    // earlier replacements.
    const auto remplacer = [&](const std::regex& motif, const std::string& genre) {
        std::string sortie;
        // These iterators point into texte, which must stay unchanged until the loop is over; that
        // is why the result is built apart.
        auto debut = texte.cbegin();
        for (std::sregex_iterator it(texte.begin(), texte.end(), motif), fin; it != fin; ++it) {
            sortie.append(debut, texte.cbegin() + it->position());
            const std::string valeur = it->str();
            // Un jeton stable : la même valeur du même genre donne toujours le même.
            const std::string jeton = mode == "token" ? "<" + genre + ":" + empreinte(genre + '\x1f' + valeur) + ">"
                                                      : std::string("[…]");
            // insert reports true only for a token not seen before. An address found twice
            // therefore counts twice in "entitiesFound" but has one row in the table.
            if (mode == "token" && tabules.insert(jeton).second)
                table += jeton + "," + valeur + "," + genre + "\n";
            sortie += jeton;
            debut = texte.cbegin() + it->position() + it->length();
            ++trouves;
        }
        sortie.append(debut, texte.cend());
        texte = std::move(sortie);
    };
    if (veut("email"))
        remplacer(std::regex(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})"), "EMAIL");
    // A 0, a digit from 1 to 9, then four pairs with an optional space or dot: "06 12 34 56 78"
    // and "0612345678" both match.
    if (veut("telephone"))
        remplacer(std::regex(R"(\b0[1-9](?:[ .]?[0-9]{2}){4}\b)"), "TELEPHONE");
    if (veut("personne"))
        remplacer(motifDesPersonnes(), "PERSONNE");
    Json r = {{"ok", true},
              {"filename", "anonymise-" + corps["filename"].get<std::string>()},
              {"content", texte},
              {"contentType", "text/plain"},
              {"entitiesFound", trouves}};
    // The table links tokens to real values, so it exists only in "token" mode; "redact" gives no
    // way back.
    if (mode == "token")
        r["mappingCsv"] = table;
    a.repondre(200, r);
}

// Le HTML collé, sans ses balises ; le gras et l'italique gardés en Markdown.
void collage(Appel& a) {
    const Json corps = a.corps();
    if (!corps.contains("texte") || !corps["texte"].is_string())
        return a.refuser(400, "Texte manquant.", "texte_manquant");
    if (corps.contains("html") && !corps["html"].is_string())
        return a.refuser(400, "HTML invalide.", "html_invalide");
    if (!corps.contains("html"))
        return a.repondre(200, {{"markdown", corps["texte"]}});
    // The order of the rules matters: the last one removes the tags that remain, so bold, italics
    // and line breaks must be converted before it. "<p><b>Oui</b> non</p>" becomes "**Oui** non"
    // followed by two line breaks, which the loop below takes off.
    std::string md = corps["html"];
    for (const auto& [motif, par] : std::initializer_list<std::pair<const char*, const char*>>{
             {"</?(strong|b)>", "**"}, {"</?(em|i)>", "*"}, {"<br ?/?>", "\n"}, {"</p>", "\n\n"}, {"<[^>]*>", ""}})
        md = std::regex_replace(md, std::regex(motif, std::regex::icase), par);
    while (!md.empty() && md.back() == '\n')
        md.pop_back();
    a.repondre(200, {{"markdown", md}});
}

void copie(Appel& a) {
    const Json corps = a.corps();
    if (!corps.contains("markdown") || !corps["markdown"].is_string())
        return a.refuser(400, "Markdown manquant.", "markdown_manquant");
    std::string md = corps["markdown"];
    // "**Oui** non" gives "<strong>Oui</strong> non" for the rich version and "Oui non" for the
    // plain one. Asterisks with nothing between them are left alone.
    std::string html = std::regex_replace(md, std::regex(R"(\*\*([^*]+)\*\*)"), "<strong>$1</strong>");
    std::string texte = std::regex_replace(md, std::regex(R"(\*\*([^*]+)\*\*)"), "$1");
    a.repondre(200, {{"html", "<p>" + html + "</p>"}, {"texte", texte}});
}

void compacter(Appel& a) {
    Json* c = conversations::trouver(a, a.params[0]);
    if (c == nullptr)
        return a.refuser(404, "Conversation introuvable.");
    // Refused while an answer is being produced. Otherwise only the moment is recorded on the
    // stored conversation; its messages are not touched here.
    if (c->contains("runStatus") && (*c)["runStatus"].value("state", std::string()) == "running")
        return a.refuser(409, "Une réponse est en cours.", "reponse_en_cours");
    (*c)["compactee"] = maintenant();
    a.ok();
}

void icones(Appel& a) {
    a.repondre(200, a.donnees.contains("iconesQuorel") ? a.donnees["iconesQuorel"] : Json::object());
}

// Les éléments d'un objet du magasin, les plus récents d'abord (selon "updatedAt"), au plus `n`.
std::vector<const Json*> recents(const Json& donnees, const char* cle, size_t n,
                                 const std::function<bool(const Json&)>& garder) {
    // The result holds pointers into donnees, so it is valid only while the store is left
    // unchanged.
    std::vector<const Json*> r;
    const auto tous = donnees.find(cle);
    if (tous == donnees.end() || !tous->is_object())
        return r;
    for (const auto& [id, e] : tous->items())
        if (e.is_object() && garder(e))
            r.push_back(&e);
    // The dates are compared as text, which follows time as long as they share one ISO form. An
    // element without a date compares as empty and goes last, and equal dates keep the store's
    // order.
    std::stable_sort(r.begin(), r.end(), [](const Json* x, const Json* y) {
        return x->value("updatedAt", std::string()) > y->value("updatedAt", std::string());
    });
    if (r.size() > n)
        r.resize(n);
    return r;
}

std::string texteOuRepli(const Json& e, const char* cle, const std::string& repli) {
    const auto it = e.find(cle);
    // A missing key, a value that is not text and an empty text all lead to the fallback.
    return it != e.end() && it->is_string() && !it->get<std::string>().empty() ? it->get<std::string>() : repli;
}

// Le moment court d'une date ISO, comme le service l'écrit ("18 déc.") ; le texte tel quel sinon.
std::string quandCourt(const std::string& iso) {
    static const char* const mois[] = {"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                       "juil.", "août", "sept.", "oct.", "nov.", "déc."};
    // The length and the two dashes are checked before the text is cut. "2024-12-18T09:30:00Z"
    // gives month 12 and day 18, hence "18 déc.". atoi gives 0 for letters, which the range test
    // below turns away, keeping the index within the table.
    if (iso.size() < 10 || iso[4] != '-' || iso[7] != '-')
        return iso;
    const int m = std::atoi(iso.substr(5, 2).c_str());
    const int j = std::atoi(iso.substr(8, 2).c_str());
    if (m < 1 || m > 12 || j < 1 || j > 31)
        return iso;
    return std::to_string(j) + " " + mois[m - 1];
}

// L'accueil : celui que le test a déposé sous donnees["accueil"], sinon un
// accueil fait des notes, discussions et projets récents du magasin.
void accueil(Appel& a) {
    if (a.donnees.contains("accueil") && a.donnees["accueil"].is_object())
        return a.repondre(200, a.donnees["accueil"]);
    // Conversations are filtered by owner with this id, while notes and projects are taken whoever
    // they belong to. Each list stops at five.
    const std::string moi = a.utilisateur != nullptr ? a.utilisateur->id : std::string();
    Json notes = Json::array();
    for (const Json* n : recents(a.donnees, "notes", 5, [](const Json&) { return true; }))
        notes.push_back({{"id", texteOuRepli(*n, "id", "")},
                         {"titre", titreMontre(texteOuRepli(*n, "title", ""))},
                         {"quand", quandCourt(texteOuRepli(*n, "updatedAt", ""))}});
    Json discussions = Json::array();
    for (const Json* c : recents(a.donnees, "conversations", 5,
                                 [&moi](const Json& c) { return c.value("proprietaire", std::string()) == moi; }))
        discussions.push_back({{"id", texteOuRepli(*c, "id", "")},
                               {"titre", texteOuRepli(*c, "title", "Nouvelle discussion")},
                               {"quand", quandCourt(texteOuRepli(*c, "updatedAt", ""))}});
    Json projets = Json::array();
    for (const Json* p : recents(a.donnees, "projets", 5, [](const Json&) { return true; }))
        projets.push_back(
            {{"id", texteOuRepli(*p, "id", "")}, {"nom", texteOuRepli(*p, "name", "Projet")}, {"meta", ""}});
    const std::string nom = a.utilisateur != nullptr ? prenomDuCompte(a) : std::string();
    a.repondre(200, {{"salut", nom.empty() ? "Bonjour" : "Bonjour " + nom},
                     {"contexte", "Voici ce qui vous attend."},
                     {"illustration", "tasse"},
                     {"agenda", agendaDAccueilDeLaPage(a.donnees, 0)},
                     {"notes", notes},
                     {"discussions", discussions},
                     {"projets", projets},
                     {"vides",
                      {{"notes", "Aucune note récente."},
                       {"discussions", "Aucune discussion récente."},
                       {"projets", "Aucun projet."}}}});
}

}  // namespace

// Listing and removal share one path and differ by method, as do the categories and the
// anonymiser. The "{id}" segment reaches compacter as params[0].
void routesEspaceDeTravail(Routeur& r) {
    r.magasin("espaceDeTravail", {"accueil", "espaceDeTravail", "iconesQuorel"});
    r.ajouter("GET", "/api/assistant/workspace", espace);
    r.ajouter("DELETE", "/api/assistant/workspace", retirer);
    r.ajouter("GET", "/api/assistant/anonymiser", types);
    r.ajouter("POST", "/api/assistant/anonymiser", anonymiser);
    r.ajouter("POST", "/api/assistant/collage", collage);
    r.ajouter("POST", "/api/assistant/copie", copie);
    r.ajouter("POST", "/api/assistant/conversations/{id}/compact", compacter);
    r.ajouter("GET", "/api/assistant/icones-quorel", icones);
    r.ajouter("GET", "/api/assistant/accueil", accueil);
}

}  // namespace serveur
