/*
 * Serves the documents kept under donnees["fichiers"]: paged listing, deletion, public link,
 * preview, download and resumption in a new conversation. Handlers given an id look the document
 * up with trouver and answer 404 when it is absent, except the download, which hands the request
 * on to the next matching route. Changes are made in place in the shared data, through the pointer
 * trouver returns. Whole documents leave through servi, which strips the internal keys, and link
 * states through vueDuLien.
 */
#include "ServeurLocal/Familles/Conversations.h"

#include <charconv>
#include <optional>

namespace serveur {

namespace {

// Les documents produits, sous donnees["fichiers"][id] : la forme servie, plus
// "contenu" (les octets, en texte), "sensible" (la publication demande une
// confirmation) et "lien" (l'état du lien public).
Json* trouver(Appel& a, const std::string& id) {
    // On a store without this key, operator[] creates it as null, which the next test treats as
    // having no documents. The id is tested with contains first, since indexing by an unknown id
    // would insert an empty document. The pointer holds only while the stored object is not
    // restructured.
    auto& tous = a.donnees["fichiers"];
    if (!tous.is_object() || !tous.contains(id))
        return nullptr;
    return &tous[id];
}

// Works on a copy, so the stored document keeps its content and link. Erasing a key that is absent
// does nothing.
Json servi(const Json& f) {
    Json r = f;
    for (const char* cle : {"contenu", "sensible", "lien"})
        r.erase(cle);
    return r;
}

// A document never published has no "lien" and is shown as inactive, without a url.
Json vueDuLien(const Json& f) {
    const Json lien = f.value("lien", Json::object());
    Json v = {{"permis", true}, {"actif", lien.value("actif", false)}};
    if (lien.contains("url"))
        v["url"] = lien["url"];
    if (lien.contains("expireLe"))
        v["expireLe"] = lien["expireLe"];
    v["avertissement"] = "Toute personne qui a le lien peut ouvrir ce document.";
    return v;
}

// Un entier de requête, positif ou nul.
std::optional<int64_t> entierPositif(const std::string& texte) {
    // Empty text is not an integer for entierDe, so a missing parameter gives nothing, just like
    // "-1" or "12a".
    const auto n = entierDe(texte);
    return n && *n >= 0 ? n : std::nullopt;
}

void introuvableFichiersAssistant(Appel& a) {
    a.refuser(404, "Fichier introuvable.");
}

void listeFichiersAssistant(Appel& a) {
    const auto offset = entierPositif(a.param("offset"));
    const auto limite = entierPositif(a.param("limit"));
    // Both parameters are required; no default page is assumed.
    if (!offset || !limite)
        return a.refuser(400, "Pagination invalide.", "pagination_invalide");
    Json page = Json::array();
    int64_t rang = 0;
    const auto& tous = a.donnees["fichiers"];
    // The loop runs to the end even once the page is full, because rang also becomes the total:
    // with offset 1, limit 2 and 5 documents, ranks 1 and 2 are served and total is 5. A limit of
    // 0 gives an empty page with the right total.
    for (const auto& [id, f] : tous.items()) {
        if (rang >= *offset && rang < *offset + *limite)
            page.push_back(servi(f));
        ++rang;
    }
    a.repondre(200, {{"files", page}, {"total", rang}});
}

void supprimerFichiersAssistant(Appel& a) {
    if (trouver(a, a.params[0]) == nullptr)
        return introuvableFichiersAssistant(a);
    a.donnees["fichiers"].erase(a.params[0]);
    a.ok();
}

void lien(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return introuvableFichiersAssistant(a);
    a.repondre(200, vueDuLien(*f));
}

// Each successful call draws a new id and replaces the whole link, so publishing again changes the
// address shown.
void publier(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return introuvableFichiersAssistant(a);
    const Json corps = a.corps();
    // "confirme" may be absent or true; anything else, false included, is refused here. The
    // sensitivity check below can therefore test its mere presence.
    if (corps.contains("confirme") && corps["confirme"] != true)
        return a.refuser(400, "Confirmation invalide.", "confirmation_invalide");
    if (f->value("sensible", false) && !corps.contains("confirme")) {
        // The 409 carries the texts of the confirmation to show; the client then repeats the
        // request with "confirme" set to true.
        Json refus = {{"message", "Ce document contient des données personnelles."},
                      {"code", "confirmation_requise"},
                      {"confirmation",
                       {{"titre", "Publier quand même ?"},
                        {"description", "Ce document contient des données personnelles."},
                        {"action", "Publier"}}}};
        return a.repondre(409, refus);
    }
    (*f)["lien"] = {{"actif", true}, {"url", "https://quorel.example/p/" + nouvelId("")}};
    a.repondre(200, vueDuLien(*f));
}

// The link object is replaced rather than edited, so the old url goes with it. Withdrawing a link
// that was never published succeeds too.
void retirerFichiersAssistant(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return introuvableFichiersAssistant(a);
    (*f)["lien"] = {{"actif", false}};
    a.repondre(200, vueDuLien(*f));
}

void reprendre(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return introuvableFichiersAssistant(a);
    if (!f->value("reprenable", false))
        return a.refuser(409, "Ce document ne peut pas être repris.", "non_reprenable");
    // The name is copied out before the conversation is created, so nothing below reads through f
    // once creer has had access to the data.
    const std::string nom = f->value("filename", std::string());
    Json& c = conversations::creer(a, {{"title", "Reprise de " + nom}});
    a.repondre(200, {{"conversationId", c["id"]},
                     {"titre", c["title"]},
                     {"fichier", nom},
                     {"brouillon", "Reprenons le document " + nom + "."},
                     {"phrase", "Le document est joint à la nouvelle discussion."}});
}

void apercu(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return introuvableFichiersAssistant(a);
    a.repondre(200, {{"file", servi(*f)}, {"preview", {{"kind", "text"}, {"text", f->value("contenu", "")}}}});
}

// Sets the response directly rather than through repondre, because the body is the raw content and
// not JSON.
void octets(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return a.passer();  // peut-être un fichier joint à une note
    a.res.status = 200;
    a.res.set_header("Content-Disposition", "attachment; filename=\"" + f->value("filename", "fichier") + "\"");
    a.res.set_content(f->value("contenu", std::string()), "application/octet-stream");
}

void pdf(Appel& a) {
    Json* f = trouver(a, a.params[0]);
    if (f == nullptr)
        return introuvableFichiersAssistant(a);
    a.res.status = 200;
    a.res.set_content("%PDF-1.4\n" + f->value("contenu", std::string()) + "\n%%EOF\n", "application/pdf");
}

}  // namespace

void routesFichiersAssistant(Routeur& r) {
    // This key must stay the one trouver and the listing use, or the documents would be left out
    // of the family's saved entry.
    r.magasin("fichiersAssistant", {"fichiers"});
    // No access level is passed, so these routes take the default and require a session.
    r.ajouter("GET", "/api/assistant/files", listeFichiersAssistant);
    r.ajouter("DELETE", "/api/assistant/files/{id}", supprimerFichiersAssistant);
    r.ajouter("GET", "/api/assistant/files/{id}/lien", lien);
    r.ajouter("POST", "/api/assistant/files/{id}/lien", publier);
    r.ajouter("DELETE", "/api/assistant/files/{id}/lien", retirerFichiersAssistant);
    r.ajouter("POST", "/api/assistant/files/{id}/reprendre", reprendre);
    r.ajouter("GET", "/api/files/{id}/preview", apercu);
    r.ajouter("GET", "/api/files/{id}/pdf", pdf);
    // Does not compete with the preview and pdf routes, since only patterns with as many segments
    // as the path can match. Another route with this same method and shape gets the request when
    // octets passes.
    r.ajouter("GET", "/api/files/{id}", octets);
}

}  // namespace serveur
