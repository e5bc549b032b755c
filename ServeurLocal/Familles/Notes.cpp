// Les notes de la doublure : donnees["notes"][id] garde chaque note sous la
// forme que rend sa lecture ("id", "title", "text", "version" entière, puis le
// reste de la note servie). Les transcriptions et annexes servies se déposent
// sous donnees["transcriptions"][id] et donnees["annexes"][id][genre] ; les
// dossiers dont le rangement demande une confirmation, sous
// donnees["notesConfirmations"][dossier] ; les valeurs proposées d'une
// propriété, sous donnees["valeursDePropriete"][cle] ; la page de lecture piégée
// des essais, quand donnees["lectureDEssai"] est vrai.

#include "ServeurLocal/Familles/Bail.h"
#include "ServeurLocal/Familles/BlocsCollab.h"
#include "ServeurLocal/Familles/ExportDeNote.h"
#include "ServeurLocal/Familles/Famille.h"
#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace serveur {

namespace {

constexpr int pageParDefaut = 50;
constexpr size_t pageDAnnexe = 1000;  // caractères

// Tests each level before indexing, since operator[] on a non-const Json would create the missing
// key. The pointer leads into the store, so writes through it are kept; it must not be held across
// a call that may move the store.
Json* noteDe(Appel& a, const std::string& id) {
    if (!a.donnees.contains("notes") || !a.donnees["notes"].is_object() || !a.donnees["notes"].contains(id))
        return nullptr;
    return &a.donnees["notes"][id];
}

// Gives the version as text whether it is stored as an integer or a string, so it can be compared
// directly with the version header a client sends. Anything else counts as "0".
std::string versionDeNotes(const Json& n) {
    const auto it = n.find("version");
    if (it == n.end())
        return "0";
    if (it->is_number_integer())
        return std::to_string(it->get<std::int64_t>());
    return it->is_string() ? it->get<std::string>() : "0";
}

// The version is stored back as an integer even if it came as text: "7" becomes 8, and a missing
// or unreadable one becomes 1. Call it before building the answer, or the client gets the old
// number.
void monterVersion(Json& n) {
    std::int64_t v = 0;
    const auto it = n.find("version");
    if (it != n.end() && it->is_number_integer())
        v = it->get<std::int64_t>();
    else if (it != n.end() && it->is_string())
        v = std::atoll(it->get<std::string>().c_str());
    n["version"] = v + 1;
    n["updatedAt"] = maintenant();
}

// La note telle que sa lecture la rend : version en texte, clés obligatoires.
Json servieNotes(const Json& n) {
    // The defaults go into a copy; the stored note is left without them.
    Json s = n;
    s["version"] = versionDeNotes(n);
    for (const char* cle : {"title", "text"})
        if (!s.contains(cle) || !s[cle].is_string())
            s[cle] = "";
    if (!s.contains("type") || !s["type"].is_string())
        s["type"] = "note";
    // Must come before "docDate", which falls back on this value.
    if (!s.contains("updatedAt") || !s["updatedAt"].is_string())
        s["updatedAt"] = "2026-01-01T00:00:00.000Z";
    // La date de la note : celle de sa création ; une note gardée d'avant prend sa dernière modification.
    if (!s.contains("docDate") || !s["docDate"].is_string())
        s["docDate"] = s["updatedAt"];
    return s;
}

// Une note seule dans une réponse : celle de sa lecture, avec le chemin de son dossier.
Json servieNotes(const Appel& a, const Json& n) {
    // Completes the plain form with what depends on the request and the folders. The rows of a
    // list go through resume and the one-argument form instead, without these two steps.
    Json s = servieNotes(n);
    poserLeCheminDuDossier(a, s);
    poserLAccesDuLecteur(a, s);
    return s;
}

// Starts from the served form, so title, type and date have their defaults. "id" has none: a
// deposited note must carry its own id, not just be stored under it.
Json resume(const Json& n) {
    const Json s = servieNotes(n);
    Json r{{"id", s["id"]}, {"title", s["title"]}, {"type", s["type"]}, {"updatedAt", s["updatedAt"]}};
    if (s.contains("folderId") && s["folderId"].is_string())
        r["folderId"] = s["folderId"];
    // Ce que la rangée montre : partage, marque, sous-titre, extrait, non-lus.
    for (const char* cle : {"partage", "partagee", "sousTitre", "extrait", "nonLus"})
        if (const auto it = s.find(cle); it != s.end() && !it->is_null())
            r[cle] = *it;
    // The icon lives inside the layout and is lifted to the top of the row, so the list needs no
    // layout.
    if (const auto l = s.find("layout"); l != s.end() && l->is_object() && l->contains("icone") &&
                                         (*l)["icone"].is_string())
        r["icone"] = (*l)["icone"];
    return r;
}

// A missing key and a value that is not a string both give an empty text, so callers may use it on
// data of an unexpected shape without an exception.
std::string texteNotes(const Json& o, const char* cle) {
    const auto it = o.find(cle);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Compares byte by byte; the casts are needed because std::tolower is undefined for negative char
// values. An empty needle is not found in an empty text, so callers skip the search when the query
// is empty.
bool contientSansCasse(const std::string& botte, const std::string& aiguille) {
    const auto it = std::search(botte.begin(), botte.end(), aiguille.begin(), aiguille.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
    return it != botte.end();
}

// La page de lecture piégée que demandent les essais de la barrière du mode
// lecture (donnees["lectureDEssai"] vrai) : un lien de chaque sorte (une autre
// note et son bloc, un fichier joint, une adresse ailleurs, une ancre, une
// nouvelle fenêtre), un script, un formulaire, un rafraîchissement et un
// cadre, puis la note. Chaque lien occupe une rangée de 40 pixels, dans cet ordre.
std::string pageDeLectureDEssai(const Json& n, const std::string& theme) {
    // Title and text are escaped before they go into the page. The theme is inserted as is, and
    // the reading route accepts just "clair" and "sombre" before it calls this.
    const std::string titre = echapperXml(texteNotes(n, "title"));
    const bool sombre = theme == "sombre";
    return std::string("<!DOCTYPE html><html lang=\"fr\" data-theme=\"") + theme +
           "\"><head><meta charset=\"utf-8\"><title>" + titre +
           "</title><meta http-equiv=\"refresh\" content=\"0;url=/assistant/notes/rafraichie\"><style>"
           "body{margin:0;font:16px sans-serif;color:" +
           (sombre ? "#eee" : "#222") + "}a{color:" + (sombre ? "#8ab4ff" : "#1a4fb8") +
           "}a.rangee,form{display:block;height:40px;line-height:40px;margin:0;padding:0 8px}"
           "iframe{width:200px;height:40px;border:0}</style>"
           "<script>document.title='script';</script></head><body>"
           "<a class=\"rangee\" href=\"/assistant/notes/n-autre#bloc-suite01\">Une autre note</a>"
           "<a class=\"rangee\" href=\"/api/files/0a1b2c3d-0000-4000-8000-00000000abcd\">Un fichier</a>"
           "<a class=\"rangee\" href=\"https://exemple.org/ailleurs\">Ailleurs</a>"
           "<a class=\"rangee\" href=\"#suite\">Plus bas</a>"
           "<a class=\"rangee\" href=\"https://exemple.org/fenetre\" target=\"_blank\">Nouvelle fenêtre</a>"
           "<form action=\"/assistant/notes/formulaire\" method=\"get\"><button type=\"submit\" "
           "style=\"height:36px;width:200px\">Envoyer</button></form>"
           "<iframe src=\"/assistant/notes/cadre\"></iframe>"
           "<h1>" +
           titre + "</h1><pre>" + echapperXml(texteNotes(n, "text")) +
           "</pre><div style=\"height:3000px\"></div><h2 id=\"suite\">Suite</h2></body></html>";
}

// Les débuts des caractères d'un texte UTF-8.
std::vector<size_t> debutsDeCaracteres(const std::string& s) {
    std::vector<size_t> d;
    // In UTF-8 the bytes that continue a character have the form 10xxxxxx, which the mask turns
    // into 0x80; any other byte starts one. "aéb" takes four bytes and gives 0, 1 and 3.
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            d.push_back(i);
    return d;
}

std::optional<std::int64_t> entierNotes(const Appel& a, std::string_view nom) {
    if (!a.aParam(nom))
        return std::nullopt;
    const std::string v = a.param(nom);
    char* fin = nullptr;
    const long long n = std::strtoll(v.c_str(), &fin, 10);
    // The whole value must be a number: "12x" and an empty value give nothing, and callers then
    // use their default. A sign is accepted, which the transcription uses to count from the end.
    if (v.empty() || *fin != '\0')
        return std::nullopt;
    return n;
}

// Une confirmation demandée avant de ranger ou de créer dans ce dossier.
bool confirmationDemandee(Appel& a, const std::string& dossier, bool confirme) {
    // True means that the 409 answer has been given and the caller must stop without writing. The
    // client sends its request again with "confirme" to get through.
    if (confirme || !a.donnees.contains("notesConfirmations") || !a.donnees["notesConfirmations"].contains(dossier))
        return false;
    const Json& c = a.donnees["notesConfirmations"][dossier];
    a.repondre(409, Json{{"message", c.value("titre", "Confirmation requise.")},
                         {"code", "confirmation_requise"},
                         {"confirmation", c}});
    return true;
}

// Les écritures sur une note existante, gardées par le bail.
Json* noteGardee(Appel& a) {
    // Null means that the refusal has already been answered, so callers just return. A missing
    // note is reported before the lease is looked at.
    Json* n = noteDe(a, a.params[0]);
    if (!n) {
        a.refuser(404, "Note introuvable.");
        return nullptr;
    }
    if (!bailValable(a, a.params[0])) {
        refuserBailPerdu(a, a.params[0]);
        return nullptr;
    }
    return n;
}

void enregistrerTexte(Appel& a, Json& n) {
    const Json corps = a.corps();
    if (!corps.contains("text") || !corps["text"].is_string())
        return a.refuser(400, "Le texte manque.");
    // Without this header the text is written unconditionally. With it, a client that saw version
    // 3 of a note now at 4 gets a 409 and the note stays as it is.
    const std::string vue = a.entete("X-Quorel-Version");
    if (!vue.empty() && vue != versionDeNotes(n))
        return a.refuser(409, "La note a été modifiée ailleurs.", "modifiee_ailleurs");
    n["text"] = corps["text"];
    // Raised before the answer, whose number is the one the client must send back with its next
    // write.
    monterVersion(n);
    a.repondre(200, Json{{"version", versionDeNotes(n)}});
}

// L'écriture collaborative : des opérations de blocs, acquittées par leur numéro.
void appliquerOperations(Appel& a, Json& n) {
    if (!a.corpsObjet())
        return a.refuser(400, "Les opérations manquent.");
    const Json corps = a.corps();
    // Un corps qui porte tout le texte le remplace ; sinon les opérations se fusionnent bloc par bloc.
    if (corps.contains("operations") && corps["operations"].is_array() &&
        !(corps.contains("texte") && corps["texte"].is_string())) {
        const Fusion f = fusionner(a.donnees, a.params[0], n, a.entete("X-Quorel-Bail"), corps);
        // A merge that changed nothing leaves the version and the date alone, so other clients do
        // not take the note for modified.
        if (f.change)
            monterVersion(n);
        Json reponse{{"version", versionDeNotes(n)},
                     {"title", texteNotes(n, "title")},
                     {"texte", texteNotes(n, "text")},
                     {"acquittes", f.acquittes},
                     {"blocs", n["blocs"]}};
        // Refusals, conflicts and the replay mark are sent just when there are some; a plain merge
        // has none of these keys.
        if (!f.refuses.empty())
            reponse["refuses"] = f.refuses;
        if (!f.conflits.empty())
            reponse["conflits"] = f.conflits;
        if (f.rejeu)
            reponse["rejeu"] = true;
        return a.repondre(200, reponse);
    }
    if (corps.contains("texte") && corps["texte"].is_string())
        n["text"] = corps["texte"];
    // Unlike the merge above, this branch raises the version each time it is taken.
    monterVersion(n);
    Json acquittes = Json::array();
    // The sequence number goes back in a list, the same shape as the merge's acknowledgements;
    // without an integer "seq" the list is empty.
    if (corps.contains("seq") && corps["seq"].is_number_integer())
        acquittes.push_back(corps["seq"]);
    a.repondre(200, Json{{"version", versionDeNotes(n)},
                         {"title", texteNotes(n, "title")},
                         {"texte", texteNotes(n, "text")},
                         {"acquittes", acquittes}});
}

// Gives the note's own properties, creating the three lists when there is no object. An object
// already there is kept as it is, even if one of its lists is missing.
Json& proprietesDe(Json& n) {
    if (!n.contains("proprietes") || !n["proprietes"].is_object())
        n["proprietes"] =
            Json{{"proprietes", Json::array()}, {"disponibles", Json::array()}, {"genres", Json::array()}};
    return n["proprietes"];
}

// The pointer leads into the list, and adding or removing an element may invalidate it.
Json* propriete(Json& liste, const std::string& cle) {
    for (auto& p : liste)
        if (p.value("cle", std::string()) == cle)
            return &p;
    return nullptr;
}

Json valeur(const std::string& v) {
    return Json{{"valeur", v}, {"texte", v}};
}

// Applique un changement de propriété ; faux quand il a été refusé.
bool changerPropriete(Appel& a, Json& n, const Json& c) {
    // Handles one change per call: the forms are tried in order (value, add, remove, create, then
    // the gestures) and the first that fits wins, the rest of the body being ignored.
    Json& vue = proprietesDe(n);
    Json& liste = vue["proprietes"];
    const std::string cle = texteNotes(c, "cle");
    // Answers the 404 itself, so the caller has just to return false.
    auto existante = [&]() -> Json* {
        Json* p = propriete(liste, cle);
        if (!p)
            a.refuser(404, "Propriété inconnue.");
        return p;
    };
    // The type counts only at creation: a property already there keeps its own. A created one uses
    // its key as its label. The reference holds until the list next grows.
    auto creerSiBesoin = [&](const std::string& type) -> Json& {
        if (Json* p = propriete(liste, cle))
            return *p;
        liste.push_back(Json{{"cle", cle}, {"libelle", cle}, {"type", type}, {"valeurs", Json::array()}});
        return liste.back();
    };
    // A null value is a valid change that empties the property, hence the test on the key's
    // presence. With an empty "cle" the body falls through to the forms below.
    if (c.contains("valeur") && !cle.empty()) {
        const Json& v = c["valeur"];
        // A checkbox is stored as text like the other values: true becomes "true", shown as "Oui".
        if (v.is_boolean()) {
            Json& p = creerSiBesoin("checkbox");
            p["valeurs"] = Json::array(
                {Json{{"valeur", v.get<bool>() ? "true" : "false"}, {"texte", v.get<bool>() ? "Oui" : "Non"}}});
        } else if (v.is_string()) {
            // Replaces whatever values there were, whereas "ajouter" below puts one more after
            // them.
            creerSiBesoin("text")["valeurs"] = Json::array({valeur(v.get<std::string>())});
        } else if (v.is_null()) {
            creerSiBesoin("text")["valeurs"] = Json::array();
        } else {
            a.refuser(400, "Valeur illisible.");
            return false;
        }
        return true;
    }
    if (c.contains("ajouter") && c["ajouter"].is_string() && !cle.empty()) {
        Json& p = creerSiBesoin("text");
        p["multiple"] = true;
        p["valeurs"].push_back(valeur(c["ajouter"].get<std::string>()));
        return true;
    }
    if (c.contains("retirer") && c["retirer"].is_string() && !cle.empty()) {
        // Removing does not create the property: an unknown key is a 404. A known property without
        // that value is a success that changes nothing, and one that loses its last value stays,
        // empty.
        Json* p = existante();
        if (!p)
            return false;
        Json garde = Json::array();
        for (const auto& v : (*p)["valeurs"])
            if (v.value("valeur", std::string()) != c["retirer"].get<std::string>())
                garde.push_back(v);
        (*p)["valeurs"] = garde;
        return true;
    }
    if (c.contains("creer") && c["creer"].is_object()) {
        // Le nom gardé sans ses blancs autour ; le genre donne le type s'il est connu.
        std::string nom = texteNotes(c["creer"], "nom");
        const auto blanc = [](char x) { return x == ' ' || x == '\t' || x == '\n' || x == '\r'; };
        // Trimming the end first lets the emptiness test cover a name made of blanks alone. "
        // Ville \n" gives "Ville".
        while (!nom.empty() && blanc(nom.back()))
            nom.pop_back();
        nom.erase(nom.begin(), std::find_if_not(nom.begin(), nom.end(), blanc));
        if (nom.empty()) {
            a.refuser(400, "Le nom manque.");
            return false;
        }
        const std::string genre = texteNotes(c["creer"], "genre");
        // An unknown kind falls back to a text property with a single value, though the kind
        // itself is still stored as received.
        std::string type = "text";
        bool multiple = false;
        if (vue.contains("genres") && vue["genres"].is_array())
            for (const auto& g : vue["genres"])
                if (g.is_object() && g.value("id", std::string()) == genre) {
                    type = g.value("type", type);
                    multiple = g.value("multiple", false);
                }
        // The key is generated and not drawn from the name, so two properties created with the
        // same name remain distinct.
        liste.push_back(Json{{"cle", nouvelId("p_")},
                             {"libelle", nom},
                             {"type", type},
                             {"multiple", multiple},
                             {"valeurs", Json::array()},
                             {"genre", genre},
                             {"modifiable", true}});
        return true;
    }
    for (const char* geste : {"afficher", "masquer", "supprimer"}) {
        if (!c.contains(geste) || !c[geste].is_string())
            continue;
        const std::string k = c[geste].get<std::string>();
        // "afficher" looks among the available properties, the other two among those the note
        // shows; a key in the wrong list is therefore a 404.
        Json& depuis = std::string(geste) == "afficher" ? vue["disponibles"] : liste;
        Json* p = propriete(depuis, k);
        if (!p) {
            a.refuser(404, "Propriété inconnue.");
            return false;
        }
        // Copied before the removal, since p points into the very list being shortened.
        const Json copie = *p;
        depuis.erase(std::remove_if(depuis.begin(), depuis.end(),
                                    [&](const Json& x) { return x.value("cle", std::string()) == k; }),
                     depuis.end());
        // "afficher" moves the entry as it was found, "masquer" keeps just its key and label, and
        // "supprimer" puts it nowhere.
        if (std::string(geste) == "afficher")
            liste.push_back(copie);
        else if (std::string(geste) == "masquer")
            vue["disponibles"].push_back(Json{{"cle", k}, {"libelle", copie.value("libelle", k)}});
        return true;
    }
    for (const char* geste : {"renommer", "changerType"}) {
        if (!c.contains(geste) || !c[geste].is_object())
            continue;
        const Json& d = c[geste];
        Json* p = propriete(liste, texteNotes(d, "cle"));
        if (!p) {
            a.refuser(404, "Propriété inconnue.");
            return false;
        }
        // Renaming touches the label; the key stays, so later changes still find the property.
        if (std::string(geste) == "renommer")
            (*p)["libelle"] = texteNotes(d, "nom");
        else
            (*p)["genre"] = texteNotes(d, "genre");
        return true;
    }
    // Reached when no form fits, including a value or an addition sent without its key.
    a.refuser(400, "Changement inconnu.");
    return false;
}

}  // namespace

// Writes to the text, title, layout and icon go through noteGardee and so need the lease. Filing
// in a folder, properties, leaving a project and relaunching a transcription use noteDe and do
// without it.
void routesNotes(Routeur& r) {
    r.magasin("notes",
              {"notes", "annexes", "notesConfirmations", "transcriptions", "valeursDePropriete", "lectureDEssai"});
    // ---- Bibliothèque et lecture ----

    r.ajouter("GET", "/api/assistant/notes/arbre", [](Appel& a) {
        // Les sous-pages d'une note : celles dont "parent" la nomme.
        const bool sousPagesDe = a.aParam("parent");
        const std::string parent = a.param("parent");
        if (sousPagesDe && !(a.donnees.contains("notes") && a.donnees["notes"].is_object() &&
                             a.donnees["notes"].contains(parent) && a.donnees["notes"][parent].is_object()))
            return a.refuser(404, "Note introuvable.");
        // Lus avant de retenir des adresses dans le magasin, que `preparer` peut déplacer.
        preparer(a.donnees);
        const Json arbre = arbreDesDossiers(a);
        const Json comptes = comptesDesNotes(a);
        const std::string q = a.param("q");
        const std::string dossier = a.param("dossier");
        const bool racines = a.param("racines") == "1";
        // Le filtre par propriété : la note en porte la valeur ; son libellé vient de la première qui la porte.
        const std::string cleFiltre = a.param("personne").empty() ? a.param("propriete") : std::string();
        const std::string valeurFiltre = a.param("valeur");
        const bool parPropriete = !cleFiltre.empty() && !valeurFiltre.empty();
        std::string libelleFiltre;
        // Also records the label on the first match, for instance "Ville : Lyon", which is why it
        // captures by reference. Each level is checked, so a property of another shape simply does
        // not match.
        auto porte = [&](const Json& n) {
            const auto vue = n.find("proprietes");
            if (vue == n.end() || !vue->is_object() || !vue->contains("proprietes") || !(*vue)["proprietes"].is_array())
                return false;
            for (const auto& p : (*vue)["proprietes"]) {
                if (!p.is_object() || texteNotes(p, "cle") != cleFiltre || !p.contains("valeurs") ||
                    !p["valeurs"].is_array())
                    continue;
                for (const auto& v : p["valeurs"])
                    if (v.is_object() && texteNotes(v, "valeur") == valeurFiltre) {
                        if (libelleFiltre.empty())
                            libelleFiltre = texteNotes(p, "libelle") + " : " + texteNotes(v, "texte");
                        return true;
                    }
            }
            return false;
        };
        // Holds addresses in the store rather than copies of the notes. Nothing may add, move or
        // erase notes from here until the summaries are made.
        std::vector<const Json*> retenues;
        std::int64_t partageesEcartees = 0;
        if (a.donnees.contains("notes") && a.donnees["notes"].is_object()) {
            for (const auto& [id, n] : a.donnees["notes"].items()) {
                if (!n.is_object())
                    continue;
                // With "parent", just that note's children pass, and "racines" has no effect.
                // Without it, "racines=1" leaves out the sub-pages, and otherwise the notes pass
                // at any level.
                if (sousPagesDe ? texteNotes(n, "parent") != parent : racines && estSousPage(n))
                    continue;
                // An exact match: notes in subfolders of this folder are not included.
                if (!dossier.empty() && texteNotes(n, "folderId") != dossier)
                    continue;
                if (!q.empty() && !contientSansCasse(texteNotes(n, "title"), q) &&
                    !contientSansCasse(texteNotes(n, "text"), q))
                    continue;
                // Comes last, so the label and the shared notes set aside concern just those that
                // passed the other filters.
                if (parPropriete && !porte(n)) {
                    // Une note partagée avec l'utilisateur, écartée par le filtre : la page le dit.
                    if (n.contains("partage") && n["partage"].is_object())
                        ++partageesEcartees;
                    continue;
                }
                retenues.push_back(&n);
            }
        }
        // Les plus récemment modifiées d'abord ; à date égale, l'ordre du magasin.
        std::stable_sort(retenues.begin(), retenues.end(), [](const Json* x, const Json* y) {
            // The dates are compared as text, which follows time as long as they share the same
            // ISO form. A note without a date gives an empty text and goes last.
            return texteNotes(*x, "updatedAt") > texteNotes(*y, "updatedAt");
        });
        const auto total = static_cast<std::int64_t>(retenues.size());
        // An offset past the end is brought back to the total: 80 out of 60 notes gives 60, an
        // empty page and "hasMore" false. A negative one becomes 0.
        const std::int64_t offset = std::clamp<std::int64_t>(entierNotes(a, "offset").value_or(0), 0, total);
        std::int64_t limite = entierNotes(a, "limit").value_or(pageParDefaut);
        if (limite <= 0)
            limite = pageParDefaut;
        // With 120 notes and an offset of 50, the default page ends at 100. The "jusqua" loop can
        // push this end further but not bring it back: a note at position 70 moves an end of 50 to
        // 71, and an unknown note changes nothing.
        std::int64_t fin = std::min(total, offset + limite);
        // « jusqua » : la page s'étend jusqu'à cette note.
        if (const std::string jusqua = a.param("jusqua"); !jusqua.empty())
            for (std::int64_t i = 0; i < total; ++i)
                if (texteNotes(*retenues[static_cast<size_t>(i)], "id") == jusqua)
                    fin = std::max(fin, i + 1);
        // Le nombre de sous-pages de chaque note, compté une fois.
        std::map<std::string, std::int64_t> sousPages;
        // Counted over the whole store and not over the notes retained, so a row shows its
        // sub-pages even when the filters hide them.
        if (a.donnees.contains("notes") && a.donnees["notes"].is_object())
            for (const auto& [id, n] : a.donnees["notes"].items())
                if (n.is_object() && estSousPage(n))
                    ++sousPages[texteNotes(n, "parent")];
        Json notes = Json::array();
        // Summaries are made for the notes of the page alone. A note without sub-pages gets no
        // "sousPages" key rather than a zero.
        for (std::int64_t i = offset; i < fin; ++i) {
            Json r = resume(*retenues[static_cast<size_t>(i)]);
            if (const auto it = sousPages.find(texteNotes(r, "id")); it != sousPages.end())
                r["sousPages"] = it->second;
            notes.push_back(std::move(r));
        }
        // "total" counts the notes that passed the filters, before paging.
        Json vue{{"slug", "notes"},  {"folders", arbre["folders"]}, {"paths", arbre["paths"]}, {"notes", notes},
                 {"offset", offset}, {"hasMore", fin < total},      {"total", total},          {"comptes", comptes}};
        Json filtre = Json::object();
        for (const char* cle : {"personne", "propriete", "valeur"})
            if (a.aParam(cle))
                filtre[cle] = a.param(cle);
        // When no note carries the value, no label was recorded and the raw key and value stand in
        // for it.
        if (parPropriete)
            filtre["libelle"] = libelleFiltre.empty() ? cleFiltre + " : " + valeurFiltre : libelleFiltre;
        if (!filtre.empty())
            vue["filtre"] = filtre;
        if (partageesEcartees > 0) {
            vue["partageesEcartees"] = true;
            vue["partageesEcarteesPhrase"] =
                "Les notes partagées avec vous ne portent pas vos propriétés : elles n'apparaissent pas ici.";
        }
        if (!dossier.empty())
            vue["dossier"] = dossier;
        if (racines)
            vue["racines"] = true;
        if (sousPagesDe)
            vue["parent"] = parent;
        a.repondre(200, vue);
    });

    r.ajouter("GET", "/api/assistant/notes/{id}", [](Appel& a) {
        const Json* n = noteDe(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        a.repondre(200, servieNotes(a, *n));
    });

    r.ajouter("GET", "/api/assistant/notes/{id}/lecture", [](Appel& a) {
        const Json* n = noteDe(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        const std::string theme = a.param("theme");
        if (theme != "clair" && theme != "sombre")
            return a.refuser(400, "Thème inconnu.");
        // The comparison wants the boolean true itself: a 1 or the text "true" in the store leaves
        // the ordinary page in place.
        const bool essai = a.donnees.contains("lectureDEssai") && a.donnees["lectureDEssai"] == true;
        a.repondre(200, Json{{"html", essai ? pageDeLectureDEssai(*n, theme) : pageDeLecture(*n, theme)}});
    });

    r.ajouter("GET", "/api/assistant/notes/{id}/export", [](Appel& a) {
        const Json* n = noteDe(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        const std::string format = a.param("format");
        std::string corps, type;
        // The format is matched exactly, and anything else is refused before a header is set. It
        // then serves as the file's extension.
        if (format == "md") {
            corps = markdownDExport(*n);
            type = "text/markdown; charset=utf-8";
        } else if (format == "html") {
            corps = htmlDExport(*n);
            type = "text/html; charset=utf-8";
        } else if (format == "docx") {
            corps = docxDExport(*n);
            type = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        } else {
            return a.refuser(400, "Format inconnu.");
        }
        const std::string nom = (texteNotes(*n, "title").empty() ? "note" : texteNotes(*n, "title")) + "." + format;
        // The answer is a file and not JSON, so it is written directly to the response. "filename"
        // carries a plain fixed name, for clients that do not read the extended form, and
        // "filename*" the note's title.
        a.res.status = 200;
        a.res.set_header("Content-Disposition",
                         "attachment; filename=\"note." + format + "\"; filename*=UTF-8''" + pourcent(nom));
        a.res.set_content(corps, type);
    });

    r.ajouter("GET", "/api/assistant/notes/{id}/transcription", [](Appel& a) {
        if (!noteDe(a, a.params[0]))
            return a.refuser(404, "Note introuvable.");
        // A note without a transcription is not an error: it gets empty lists and a total of 0.
        Json t = Json::object();
        if (a.donnees.contains("transcriptions") && a.donnees["transcriptions"].contains(a.params[0]))
            t = a.donnees["transcriptions"][a.params[0]];
        const Json tours = t.value("tours", Json::array());
        const auto total = static_cast<std::int64_t>(tours.size());
        // A negative start counts from the end: -200 out of 500 turns gives 300, and -900 stops at
        // 0. A start past the end is brought back to the total.
        std::int64_t depuis = entierNotes(a, "depuis").value_or(0);
        if (depuis < 0)
            depuis = std::max<std::int64_t>(0, total + depuis);
        depuis = std::min(depuis, total);
        // 200 turns by default; a negative limit becomes 0 and gives an empty page.
        std::int64_t limite = std::max<std::int64_t>(0, entierNotes(a, "limite").value_or(200));
        // Un test peut servir des pages plus courtes que demandé.
        if (t.contains("parPage") && t["parPage"].is_number_integer())
            limite = std::min(limite, t["parPage"].get<std::int64_t>());
        const std::int64_t fin = std::min(total, depuis + limite);
        Json page = Json::array();
        for (std::int64_t i = depuis; i < fin; ++i)
            page.push_back(tours[static_cast<size_t>(i)]);
        Json separateurs = Json::array();
        // A separator goes with the page that holds the turn it precedes. One without "avantTour"
        // counts as -1 and is left out, as depuis is at least 0 here.
        for (const auto& s : t.value("separateurs", Json::array()))
            if (s.value("avantTour", std::int64_t{-1}) >= depuis && s.value("avantTour", std::int64_t{-1}) < fin)
                separateurs.push_back(s);
        Json reponse{{"tours", page},
                     {"separateurs", separateurs},
                     {"intervenants", t.value("intervenants", 0)},
                     {"depuis", depuis},
                     {"total", total}};
        // "suite" is the next "depuis"; its absence marks the last page.
        if (fin < total)
            reponse["suite"] = fin;
        a.repondre(200, reponse);
    });

    r.ajouter("GET", "/api/assistant/notes/{id}/annexe", [](Appel& a) {
        if (!noteDe(a, a.params[0]))
            return a.refuser(404, "Note introuvable.");
        const std::string kind = a.aParam("kind") ? a.param("kind") : "transcription";
        if (!a.donnees.contains("annexes") || !a.donnees["annexes"].contains(a.params[0]) ||
            !a.donnees["annexes"][a.params[0]].contains(kind))
            return a.refuser(404, "Annexe introuvable.");
        // The annex must be stored as a string; get throws on another type.
        const std::string tout = a.donnees["annexes"][a.params[0]][kind].get<std::string>();
        // Offsets and sizes are in characters, converted to bytes just for the cut, so a page does
        // not split an accented letter. A text of 2500 characters is read from 0, 1000 and 2000,
        // the last page having 500.
        const auto debuts = debutsDeCaracteres(tout);
        const size_t chars = debuts.size();
        const size_t offset = static_cast<size_t>(
            std::clamp<std::int64_t>(entierNotes(a, "offset").value_or(0), 0, static_cast<std::int64_t>(chars)));
        const size_t fin = std::min(chars, offset + pageDAnnexe);
        // At the very end there is no character start to read, so the byte size is used; substr
        // accepts it and gives an empty text.
        const size_t de = offset < chars ? debuts[offset] : tout.size();
        const size_t a_ = fin < chars ? debuts[fin] : tout.size();
        Json reponse{{"kind", kind},
                     {"chars", chars},
                     {"offset", offset},
                     {"texte", tout.substr(de, a_ - de)},
                     {"suite", fin < chars}};
        if (fin < chars)
            reponse["next"] = fin;
        a.repondre(200, reponse);
    });

    r.ajouter("POST", "/api/assistant/notes/reunions/{id}/transcription", [](Appel& a) {
        Json* n = noteDe(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        // The flag is lowered just below, so a relaunch works once and a second call gets the 409
        // until something raises the flag again.
        if (!vrai(*n, "transcriptionRelancable"))
            return a.refuser(409, "La transcription de cette réunion ne peut pas être relancée.");
        (*n)["transcriptionRelancable"] = false;
        monterVersion(*n);
        a.repondre(200, servieNotes(a, *n));
    });

    // ---- Écriture ----

    r.ajouter("POST", "/api/assistant/notes", [](Appel& a) {
        if (!a.corpsObjet())
            return a.refuser(400, "Corps illisible.");
        const Json c = a.corps();
        // Checked here because texteNotes would silently read a wrong type as empty. Null is
        // refused too, unlike the PATCH below, where a null folder takes the note out of its
        // folder.
        for (const char* cle : {"title", "text", "folderId", "parentId"})
            if (c.contains(cle) && !c[cle].is_string())
                return a.refuser(400, "Champ illisible.");
        const std::string dossier = texteNotes(c, "folderId");
        // Asked before the id is drawn and the note stored, so a request awaiting confirmation
        // leaves nothing behind.
        if (!dossier.empty() && confirmationDemandee(a, dossier, vrai(c, "confirme")))
            return;
        const std::string id = nouvelId("n_");
        // An event object makes the note a meeting, and its title serves when the request gives
        // none.
        const bool reunion = c.contains("evenement") && c["evenement"].is_object();
        std::string titre = texteNotes(c, "title");
        if (titre.empty())
            titre = reunion ? texteNotes(c["evenement"], "titre") : "";
        // Un titre sans nom (« Nouvelle note » de la création) se garde comme il se montre.
        if (titreMontre(titre) == "Sans titre")
            titre = "Sans titre";
        // The version starts at 1 as an integer, the form monterVersion keeps.
        Json n{{"id", id},     {"title", titre}, {"text", texteNotes(c, "text")},
               {"version", 1}, {"type", reunion ? "reunion" : "note"},          {"updatedAt", maintenant()}};
        n["docDate"] = n["updatedAt"];
        if (!dossier.empty())
            n["folderId"] = dossier;
        if (c.contains("parentId"))
            n["parentId"] = c["parentId"];
        a.donnees["notes"][id] = n;
        a.repondre(200, Json{{"id", id}, {"note", servieNotes(a, n)}});
    });

    r.ajouter("PUT", "/api/assistant/notes/{id}", [](Appel& a) {
        Json* n = noteGardee(a);
        if (!n)
            return;
        // n points into the store and the write changes it in place, so the earlier state must be
        // copied now.
        const Json avant = *n;
        if (a.entete("X-Quorel-Fusion") == "operations")
            appliquerOperations(a, *n);
        else
            enregistrerTexte(a, *n);
        // Comparing the texts covers every outcome: a refused write or a merge that left the text
        // as it was keeps no version.
        if (texteNotes(*n, "text") != texteNotes(avant, "text"))
            garderLEtatDAvant(a, a.params[0], avant);
    });

    r.ajouter("PATCH", "/api/assistant/notes/{id}", [](Appel& a) {
        // Le drapeau de recette passe par la même adresse (l'arborescence y répond).
        if (const Json d = a.corps(); d.empty() || d.contains("recette") || d.contains("moment"))
            return a.passer();
        if (!a.corpsObjet())
            return a.refuser(400, "Corps illisible.");
        const Json c = a.corps();
        // Un titre est une écriture gardée par le bail ; ranger la note n'en porte jamais :
        // une note ouverte ici même se range.
        Json* n = c.contains("title") ? noteGardee(a) : noteDe(a, a.params[0]);
        // With a title, noteGardee has already answered the refusal; answering again here would
        // replace it. Without one, noteDe says nothing and the 404 is given here.
        if (!n && !c.contains("title"))
            return a.refuser(404, "Note introuvable.");
        if (!n)
            return;
        // All the refusals, confirmation included, come before the first change, so a refused
        // request leaves the note untouched.
        if (c.contains("title") && !c["title"].is_string())
            return a.refuser(400, "Titre illisible.");
        if (c.contains("folderId") && !c["folderId"].is_string() && !c["folderId"].is_null())
            return a.refuser(400, "Dossier illisible.");
        if (c.contains("folderId") && c["folderId"].is_string() &&
            confirmationDemandee(a, c["folderId"].get<std::string>(), vrai(c, "confirme")))
            return;
        // Un nouveau titre est une modification ; ranger la note dans un dossier n'en est pas une.
        std::optional<Json> avant;
        // Sending the same title again is not a modification: the date stays and no version is
        // kept.
        if (c.contains("title") && c["title"] != n->value("title", Json())) {
            avant = *n;
            (*n)["title"] = c["title"];
            (*n)["updatedAt"] = maintenant();
        }
        if (c.contains("folderId")) {
            // Le chemin se relit dans l'arbre à chaque réponse : un chemin gardé ne vaut plus.
            n->erase("folderPath");
            // Null takes the note out of its folder; a missing key, tested above, leaves it where
            // it is.
            if (c["folderId"].is_null())
                n->erase("folderId");
            else
                (*n)["folderId"] = c["folderId"];
        }
        // Built before the history is written, because garderLEtatDAvant prepares the store again
        // and n may no longer be valid afterwards.
        Json reponse{{"ok", true},
                     {"note", servieNotes(a, *n)},
                     {"title", texteNotes(*n, "title")},
                     {"version", versionDeNotes(*n)}};
        if (const Json& servie = reponse["note"]; servie.contains("folderPath"))
            reponse["path"] = servie["folderPath"];
        a.repondre(200, reponse);
        if (avant)
            garderLEtatDAvant(a, a.params[0], *avant);
    });

    r.ajouter("DELETE", "/api/assistant/projets/{projet}/notes/{note}", [](Appel& a) {
        Json* n = noteDe(a, a.params[1]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        // params[0] is the project and params[1] the note. A note attached to another project gets
        // a 404 and keeps its link.
        if (!n->contains("projet") || texteNotes((*n)["projet"], "id") != a.params[0])
            return a.refuser(404, "Cette note n'est pas dans ce projet.");
        n->erase("projet");
        // Counted after the link is erased, so the note just removed is left out: a project of
        // three notes answers 2. The note itself stays in the store.
        std::int64_t restantes = 0;
        for (const auto& [id, autre] : a.donnees["notes"].items())
            if (autre.is_object() && autre.contains("projet") && texteNotes(autre["projet"], "id") == a.params[0])
                ++restantes;
        a.repondre(200, Json{{"notes", Json{{"total", restantes}, {"libelle", std::to_string(restantes) + " notes"}}}});
    });

    r.ajouter("PUT", "/api/assistant/notes/{id}/mise-en-page", [](Appel& a) {
        Json* n = noteGardee(a);
        if (!n)
            return;
        const Json c = a.corps();
        if (!c.contains("layout") || !c["layout"].is_object())
            return a.refuser(400, "La mise en page manque.");
        // La réunion (durée, séances, tours) est au service : le client envoie
        // sa mise en page sans elle, et celle qu'il a ne se perd pas.
        Json layout = c["layout"];
        // Kept just when the client leaves it out; a "reunion" it does send replaces the stored
        // one.
        if (!layout.contains("reunion") && n->contains("layout") && (*n)["layout"].is_object() &&
            (*n)["layout"].contains("reunion"))
            layout["reunion"] = (*n)["layout"]["reunion"];
        (*n)["layout"] = std::move(layout);
        // Neither the version nor the date moves: a layout change does not make a client's text
        // version out of date.
        a.ok();
    });

    r.ajouter("PUT", "/api/assistant/notes/{id}/icone", [](Appel& a) {
        Json* n = noteGardee(a);
        if (!n)
            return;
        const Json c = a.corps();
        // Null and absent differ: null removes the icon, while a missing key is refused.
        if (!c.contains("icone") || (!c["icone"].is_string() && !c["icone"].is_null()))
            return a.refuser(400, "L'icône manque.");
        // The icon is stored in the layout, so a note without one first gets a minimal layout to
        // hold it.
        if (!n->contains("layout") || !(*n)["layout"].is_object())
            (*n)["layout"] = Json{{"version", 1}, {"tableaux", Json::array()}};
        if (c["icone"].is_null()) {
            (*n)["layout"].erase("icone");
            return a.ok();
        }
        (*n)["layout"]["icone"] = c["icone"];
        a.repondre(200, Json{{"icone", c["icone"]}});
    });

    r.ajouter("PATCH", "/api/assistant/notes/{id}/proprietes", [](Appel& a) {
        Json* n = noteDe(a, a.params[0]);
        if (!n)
            return a.refuser(404, "Note introuvable.");
        if (!a.corpsObjet())
            return a.refuser(400, "Corps illisible.");
        // On a refusal the answer is already given, and the date is not touched.
        if (!changerPropriete(a, *n, a.corps()))
            return;
        (*n)["updatedAt"] = maintenant();
        a.repondre(200, servieNotes(a, *n));
    });

    r.ajouter("GET", "/api/assistant/notes/proprietes", [](Appel& a) {
        if (!a.aParam("cle"))
            return a.refuser(400, "La clé manque.");
        const std::string cle = a.param("cle");
        const std::string q = a.param("q");
        Json valeurs = Json::array();
        // A key without proposed values gives an empty list and not an error. The search looks at
        // the displayed "texte", not at the stored "valeur".
        if (a.donnees.contains("valeursDePropriete") && a.donnees["valeursDePropriete"].contains(cle))
            for (const auto& v : a.donnees["valeursDePropriete"][cle])
                if (q.empty() || contientSansCasse(texteNotes(v, "texte"), q))
                    valeurs.push_back(v);
        a.repondre(200, Json{{"valeurs", valeurs}});
    });
}

}  // namespace serveur
