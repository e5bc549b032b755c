// Les projets et leur contenu. Le magasin :
//   donnees["projets"][id]        le projet tel que la liste le rend ;
//   donnees["projetsContenu"][id] {"proprietaire", "membres", "documents", "memoire"} ;
//   donnees["projetsAnnuaire"]    les personnes de l'espace qui peuvent être ajoutées
//                                 ([{memberId, userId, name?, email, role}]) ;
//   donnees["projetsReglages"]["taillePage"] la taille des pages (20 par défaut).
// Les conversations d'un projet sont celles de donnees["conversations"] dont
// "projectId" le nomme.

#include "ServeurLocal/Familles/Famille.h"

#include <algorithm>
#include <cctype>

namespace serveur {

namespace {

// Une clé du magasin, lue sans l'y créer (null quand elle manque).
const Json& luProjets(const Json& donnees, const char* cle) {
    // Shared null that outlives the call, so the returned reference stays valid when the key is
    // missing.
    static const Json rien;
    const auto it = donnees.find(cle);
    return it == donnees.end() ? rien : *it;
}

// The only keys a PATCH looks at; others in the body, such as "id", "slug" or "createdBy", are
// ignored. "archived" is not stored under that name: it becomes the "archivedAt" date.
constexpr const char* cles[] = {"name", "description", "instructions", "personalityId", "defaultModel", "archived"};

// Les deux clés de la famille existent avant toute référence : une clé ajoutée
// plus tard au magasin déplacerait ses voisines.
Json& projets(Appel& a) {
    // Both keys are made together, even when only one is wanted, so that a reference to one is not
    // moved by the later creation of the other.
    for (const char* cle : {"projets", "projetsContenu"})
        if (!a.donnees.contains(cle) || !a.donnees[cle].is_object())
            a.donnees[cle] = Json::object();
    return a.donnees["projets"];
}

// Le contenu d'un projet, créé au premier besoin (son créateur en est le propriétaire).
Json& contenu(Appel& a, const std::string& id) {
    // Called for its effect: it ensures "projetsContenu" exists before a reference is taken into
    // it.
    projets(a);
    auto& c = a.donnees["projetsContenu"][id];
    // First access to this content. The project must already be in "projets", because its
    // "createdBy" decides the owner; an unknown id would add an empty entry there, and value would
    // throw on that null.
    if (!c.is_object()) {
        const Json& projet = projets(a)[id];
        const std::string createur = projet.value("createdBy", std::string());
        c = {{"proprietaire", createur},
             {"membres", Json::array()},
             {"documents", Json::array()},
             {"memoire", Json::array()}};
        // The creator gets a member entry only if they are the one calling, since name and email
        // come from the current user. If somebody else triggers the creation, the owner is still
        // recorded but "membres" starts empty.
        if (a.utilisateur != nullptr && createur == a.utilisateur->id) {
            c["membres"].push_back({{"memberId", nouvelId("m_")},
                                    {"userId", a.utilisateur->id},
                                    {"name", a.utilisateur->nom},
                                    {"email", a.utilisateur->email},
                                    {"role", "owner"},
                                    {"access", "write"}});
        }
    }
    // Content that already existed may lack a list or hold another type; after this loop callers
    // can iterate and push_back without checks.
    for (const char* liste : {"membres", "documents", "memoire"})
        if (!c[liste].is_array())
            c[liste] = Json::array();
    return c;
}

// The owner counts as a member even with no entry in "membres", which can happen when contenu was
// first called by someone else.
bool estMembre(Appel& a, const std::string& id) {
    const Json& c = contenu(a, id);
    if (c.value("proprietaire", std::string()) == a.utilisateur->id)
        return true;
    return std::any_of(c["membres"].begin(), c["membres"].end(),
                       [&](const Json& m) { return m.value("userId", std::string()) == a.utilisateur->id; });
}

// Rests on "proprietaire" alone; the "role" and "access" of a member entry play no part in it.
bool peutGerer(Appel& a, const std::string& id) {
    return contenu(a, id).value("proprietaire", std::string()) == a.utilisateur->id;
}

// Le projet visible de l'appelant, ou nullptr après un 404.
Json* projetVisible(Appel& a) {
    auto& p = projets(a);
    const std::string& id = a.params[0];
    // "visibleHorsMembres" dans l'enregistrement : lisible aussi par qui n'en est pas membre.
    if (!p.contains(id) || (!estMembre(a, id) && !p[id].value("visibleHorsMembres", false))) {
        a.refuser(404, "Projet introuvable.");
        return nullptr;
    }
    // This pointer stays good while handlers call contenu or peutGerer afterwards: for an existing
    // project, those add nothing to "projets".
    return &p[id];
}

// Le projet que l'appelant peut changer (documents, mémoire), ou nullptr après un 404 ou un 403.
Json* projetModifiable(Appel& a) {
    Json* p = projetVisible(a);
    // Only a project readable through "visibleHorsMembres" gets this far without membership: its
    // content can be seen, so the answer is 403 and no longer 404.
    if (p != nullptr && !estMembre(a, a.params[0])) {
        a.refuser(403, "Réservé aux membres du projet.");
        return nullptr;
    }
    return p;
}

// A stored 0 becomes 1, so a page can always move forward. A negative number, a text or a missing
// setting gives 20.
std::size_t taillePageProjets(Appel& a) {
    const Json& r = luProjets(a.donnees, "projetsReglages");
    if (r.is_object() && r.contains("taillePage") && r["taillePage"].is_number_unsigned())
        return std::max<std::size_t>(1, r["taillePage"].get<std::size_t>());
    return 20;
}

// L'offset de la requête : un entier décimal positif, sinon 400.
bool lireOffset(Appel& a, std::size_t& offset) {
    const std::string texte = a.param("offset");
    // Nine digits at most keeps the value under 1,000,000,000, which fits even a 32-bit unsigned
    // long, so stoul cannot throw. "0" and "0040" pass (0 and 40); an empty text, "-1" and "+5"
    // are refused.
    if (texte.empty() || !std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        texte.size() > 9) {
        a.refuser(400, "Décalage invalide.");
        return false;
    }
    offset = static_cast<std::size_t>(std::stoul(texte));
    return true;
}

// Cuts one page out of the full list; "total" counts the whole list, not the page. With 45
// elements, offset 40 and size 20, the items are those at 40 to 44 and the total is 45. An offset
// past the end gives no items and the same total.
Json pageProjets(const Json& tous, std::size_t offset, std::size_t taille) {
    Json items = Json::array();
    for (std::size_t i = offset; i < tous.size() && items.size() < taille; ++i)
        items.push_back(tous[i]);
    return {{"items", items}, {"total", tous.size()}};
}

// The list form leaves out "text", which may be large, as well as "title" and "format". The four
// keys read here must exist; the POST route writes them all.
Json documentListe(const Json& d) {
    return {{"id", d["id"]}, {"filename", d["filename"]}, {"status", d["status"]}, {"createdAt", d["createdAt"]}};
}

Json documentsListes(const Json& c) {
    Json l = Json::array();
    for (const auto& d : c["documents"])
        l.push_back(documentListe(d));
    return l;
}

// The conversations of one project, optionally filtered by title. They belong to another part of
// the store and are only read here. An empty filter keeps them all; otherwise a conversation
// without a title is dropped.
Json conversationsDe(Appel& a, const std::string& id, const std::string& filtre) {
    Json l = Json::array();
    const Json& toutes = luProjets(a.donnees, "conversations");
    if (!toutes.is_object())
        return l;
    const auto minuscules = [](std::string s) {
        // The parameter is unsigned char because tolower is undefined for negative values, which
        // the bytes of accented letters would give with a signed char.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (const auto& [cle, conv] : toutes.items()) {
        // Compared as Json, so a missing, null or numeric "projectId" simply differs, where asking
        // value for a string would throw on a wrong type.
        if (!conv.is_object() || conv.value("projectId", Json()) != Json(id))
            continue;
        const std::string titre =
            conv.contains("title") && conv["title"].is_string() ? conv["title"].get<std::string>() : "";
        if (!filtre.empty() && minuscules(titre).find(minuscules(filtre)) == std::string::npos)
            continue;
        // The key in the store stands in for a missing "id".
        Json e = {{"id", conv.value("id", cle)}};
        if (!titre.empty())
            e["title"] = titre;
        // A conversation without "updatedAt" takes the present time, so the field is always there
        // but changes from one request to the next.
        e["updatedAt"] = conv.value("updatedAt", maintenant());
        if (conv.contains("lastMessageAt") && conv["lastMessageAt"].is_string())
            e["lastMessageAt"] = conv["lastMessageAt"];
        e["origin"] = conv.value("origin", std::string("web"));
        l.push_back(std::move(e));
    }
    return l;
}

// The pointer aims inside the list: use it before anything is added to or removed from that list.
Json* trouverDans(Json& liste, const std::string& id) {
    for (auto& e : liste)
        if (e.value("id", std::string()) == id)
            return &e;
    return nullptr;
}

// Removes the first match only and returns at once, because erase invalidates the iterator the
// loop runs on. The result tells the caller whether to answer 404.
bool retirerDe(Json& liste, const std::string& cle, const std::string& valeur) {
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->value(cle, std::string()) == valeur) {
            liste.erase(it);
            return true;
        }
    return false;
}

// A null counts as present and not a text, so it is refused, unlike in the project PATCH, where
// null erases.
bool texteOuAbsent(const Json& corps, const char* cle) {
    return !corps.contains(cle) || corps[cle].is_string();
}

// contains is false on anything but an object, so a body that is an array or a number is refused
// here instead of throwing.
bool texteRequis(const Json& corps, const char* cle) {
    return corps.contains(cle) && corps[cle].is_string();
}

// "data:…;base64,XXXX" : les octets, ou faux.
bool lireDataUrl(const std::string& url, std::string& octets) {
    const auto virgule = url.find(',');
    // rfind with position 0 tests the prefix only. The substr is evaluated only when a comma was
    // found, and ";base64" must stand before it, not in the data.
    if (url.rfind("data:", 0) != 0 || virgule == std::string::npos ||
        url.substr(0, virgule).find(";base64") == std::string::npos)
        return false;
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    octets.clear();
    unsigned valeur = 0;
    int bits = 0;
    const std::string b64 = url.substr(virgule + 1);
    // "fin" marks the end of the useful characters, without the closing "=". The length is still
    // checked with them: a multiple of 4 and two "=" at most. An "=" elsewhere is refused as
    // foreign to the alphabet. Empty data is valid and gives zero bytes.
    std::size_t fin = b64.size();
    while (fin > 0 && b64[fin - 1] == '=')
        --fin;
    if (b64.size() % 4 != 0 || b64.size() - fin > 2)
        return false;
    for (std::size_t i = 0; i < fin; ++i) {
        const auto pos = alphabet.find(b64[i]);
        if (pos == std::string::npos)
            return false;
        // Each character adds 6 bits and a byte leaves as soon as 8 are waiting. "SGk=" gives 18,
        // 6, 36: after two characters 1158 >> 4 is 72, "H"; after the third, 74148 >> 2 keeps 105
        // in its low byte, "i". The 2 bits left over are padding and are dropped. Older bits
        // overflow out of "valeur" harmlessly, since fewer than 8 are ever still waiting.
        valeur = (valeur << 6) | static_cast<unsigned>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            octets += static_cast<char>((valeur >> bits) & 0xFF);
        }
    }
    return true;
}

// The extension after the last dot, case kept: "bilan.final.pdf" gives "pdf", "notes" gives
// "text", and "notes." gives an empty text.
std::string formatDe(const std::string& nom) {
    const auto point = nom.rfind('.');
    return point == std::string::npos ? std::string("text") : nom.substr(point + 1);
}

// Lowercases letters and digits and turns any run of other bytes into one dash, with none at
// either end: "Plan d'action 2 !" gives "plan-d-action-2". A name with nothing usable gives
// "projet". Uniqueness is not sought: the store is keyed by id, not by slug.
std::string slugDeProjets(const std::string& nom) {
    std::string s;
    for (unsigned char c : nom) {
        if (std::isalnum(c))
            s += static_cast<char>(std::tolower(c));
        else if (!s.empty() && s.back() != '-')
            s += '-';
    }
    while (!s.empty() && s.back() == '-')
        s.pop_back();
    return s.empty() ? std::string("projet") : s;
}

void routesListe(Routeur& r) {
    r.ajouter("GET", "/api/assistant/projets", [](Appel& a) {
        Json liste = Json::array();
        // estMembre may create content during the loop, but in "projetsContenu"; "projets" does
        // not change, so the iteration stays valid. A project that is merely visible to
        // non-members is not listed, though it can be read by its id.
        for (auto& [id, p] : projets(a).items())
            if (estMembre(a, id))
                liste.push_back(p);
        a.repondre(200, {{"projects", liste}});
    });

    r.ajouter("POST", "/api/assistant/projets", [](Appel& a) {
        const Json corps = a.corps();
        if (!texteRequis(corps, "name") || corps["name"].get<std::string>().empty() ||
            !texteOuAbsent(corps, "description") || !texteOuAbsent(corps, "instructions")) {
            a.refuser(400, "Le nom du projet est requis.");
            return;
        }
        const std::string id = nouvelId("p_");
        Json p = {{"id", id}, {"name", corps["name"]}, {"slug", slugDeProjets(corps["name"].get<std::string>())}};
        for (const char* cle : {"description", "instructions"})
            if (corps.contains(cle))
                p[cle] = corps[cle];
        p["kbIds"] = Json::array();
        p["connectionIds"] = Json::array();
        p["createdAt"] = maintenant();
        p["createdBy"] = a.utilisateur->id;
        p["isMember"] = true;
        p["memberCount"] = 1;
        // The project must be stored before contenu is called, as contenu reads "createdBy" from
        // it to name the owner and add their member entry.
        projets(a)[id] = p;
        contenu(a, id);
        a.repondre(200, {{"id", id}});
    });

    r.ajouter("GET", "/api/assistant/projets/{id}", [](Appel& a) {
        Json* p = projetVisible(a);
        if (p == nullptr)
            return;
        const std::string& id = a.params[0];
        Json& c = contenu(a, id);
        const Json convs = conversationsDe(a, id, "");
        const std::size_t taille = taillePageProjets(a);
        Json memoire = Json::array();
        for (const auto& f : c["memoire"]) {
            Json e = {{"id", f["id"]}, {"title", f["title"]}};
            // An empty summary is left out like a missing one; the route for a single fact returns
            // it as an empty text instead.
            if (f.contains("summary") && f["summary"].is_string() && !f["summary"].get<std::string>().empty())
                e["summary"] = f["summary"];
            memoire.push_back(std::move(e));
        }
        Json stats = {
            {"conversations", convs.size()}, {"documents", c["documents"].size()}, {"memories", c["memoire"].size()}};
        // Works on a copy, so the two fields adjusted below for this caller are not written back
        // to the store.
        Json projet = *p;
        // Counted from the real list rather than the stored value. The minimum of 1 covers an
        // owner who has no entry in "membres".
        projet["memberCount"] = std::max<std::size_t>(1, c["membres"].size());
        if (!estMembre(a, id))
            projet["isMember"] = false;
        Json vue = {{"project", projet},
                    {"canManage", peutGerer(a, id)},
                    {"viewerUserId", a.utilisateur->id},
                    {"members", c["membres"]},
                    {"stats", stats},
                    {"conversations", pageProjets(convs, 0, taille)},
                    {"documents", pageProjets(documentsListes(c), 0, taille)["items"]},
                    {"documentsTotal", c["documents"].size()},
                    {"memory", memoire}};
        if (c.contains("notes"))
            vue["notes"] = c["notes"];
        a.repondre(200, vue);
    });

    r.ajouter("PATCH", "/api/assistant/projets/{id}", [](Appel& a) {
        Json* p = projetVisible(a);
        if (p == nullptr)
            return;
        if (!peutGerer(a, a.params[0])) {
            a.refuser(403, "Seul le propriétaire règle le projet.");
            return;
        }
        const Json corps = a.corps();
        // A first pass checks everything and a second one writes, so a bad value answers 400
        // without leaving the project half changed. Nulls are skipped because they ask for an
        // erasure, not for a value.
        for (const char* cle : cles) {
            if (!corps.contains(cle) || corps[cle].is_null())
                continue;
            // string_view compares the characters; == between two const char* would compare
            // addresses. The emptiness of "name" is tested only once "bon" has shown it to be a
            // string.
            const bool bon = std::string_view(cle) == "archived" ? corps[cle].is_boolean() : corps[cle].is_string();
            if (!bon || (std::string_view(cle) == "name" && corps[cle].get<std::string>().empty())) {
                a.refuser(400, std::string("Valeur invalide pour ") + cle + ".");
                return;
            }
        }
        for (const char* cle : cles) {
            if (!corps.contains(cle))
                continue;
            const Json& v = corps[cle];
            // true stores the current time, and does so again if the project was already archived;
            // false and null both remove the date.
            if (std::string_view(cle) == "archived") {
                if (v.is_boolean() && v.get<bool>())
                    (*p)["archivedAt"] = maintenant();
                else
                    p->erase("archivedAt");
            } else if (v.is_null()) {
                // A project always keeps a name: a null "name" is ignored, whereas a null for
                // another text field erases it.
                if (std::string_view(cle) != "name")
                    p->erase(cle);
            } else {
                (*p)[cle] = v;
            }
        }
        a.ok();
    });

    r.ajouter("DELETE", "/api/assistant/projets/{id}", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        if (!peutGerer(a, a.params[0])) {
            a.refuser(403, "Seul le propriétaire supprime le projet.");
            return;
        }
        // The two halves go together: content left behind would keep the members and documents of
        // a project that no longer exists.
        projets(a).erase(a.params[0]);
        a.donnees["projetsContenu"].erase(a.params[0]);
        a.ok();
    });
}

void routesDocuments(Routeur& r) {
    r.ajouter("GET", "/api/assistant/projets/{id}/documents", [](Appel& a) {
        std::size_t offset = 0;
        // Visibility is tested before the offset, and || stops at the first refusal, so only one
        // answer is sent.
        if (projetVisible(a) == nullptr || !lireOffset(a, offset))
            return;
        a.repondre(200, pageProjets(documentsListes(contenu(a, a.params[0])), offset, taillePageProjets(a)));
    });

    r.ajouter("POST", "/api/assistant/projets/{id}/documents", [](Appel& a) {
        if (projetModifiable(a) == nullptr)
            return;
        const Json corps = a.corps();
        const bool texte = texteRequis(corps, "text");
        const bool fichier = texteRequis(corps, "filename") && texteRequis(corps, "dataUrl");
        std::string octets;
        // "texte == fichier" refuses both cases that are not a clear choice: neither form given,
        // or both at once. The data URL is decoded only for a file, and "octets" is used only if
        // that succeeded. A title is required either way.
        if (!texteRequis(corps, "title") || texte == fichier ||
            (fichier && !lireDataUrl(corps["dataUrl"].get<std::string>(), octets))) {
            a.refuser(400, "Document invalide.");
            return;
        }
        const std::string id = nouvelId("d_");
        // A typed text has no file name, so its title serves as one in the lists.
        const std::string nom = fichier ? corps["filename"].get<std::string>() : corps["title"].get<std::string>();
        contenu(a, a.params[0])["documents"].push_back({{"id", id},
                                                        {"filename", nom},
                                                        {"status", "ready"},
                                                        {"createdAt", maintenant()},
                                                        {"title", corps["title"]},
                                                        {"text", texte ? corps["text"].get<std::string>() : octets},
                                                        {"format", texte ? std::string("markdown") : formatDe(nom)}});
        a.repondre(200, {{"documentId", id}});
    });

    r.ajouter("GET", "/api/assistant/projets/{id}/documents/{doc}", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        const Json* d = trouverDans(contenu(a, a.params[0])["documents"], a.params[1]);
        if (d == nullptr) {
            a.refuser(404, "Document introuvable.");
            return;
        }
        a.repondre(200, {{"filename", (*d)["filename"]}, {"text", (*d)["text"]}, {"format", (*d)["format"]}});
    });

    r.ajouter("PUT", "/api/assistant/projets/{id}/documents/{doc}", [](Appel& a) {
        if (projetModifiable(a) == nullptr)
            return;
        Json* d = trouverDans(contenu(a, a.params[0])["documents"], a.params[1]);
        const Json corps = a.corps();
        if (d == nullptr) {
            a.refuser(404, "Document introuvable.");
            return;
        }
        // Only the text can be replaced; name, title, format and creation date keep the values
        // given at creation.
        if (!texteRequis(corps, "text")) {
            a.refuser(400, "Texte requis.");
            return;
        }
        (*d)["text"] = corps["text"];
        a.ok();
    });

    r.ajouter("DELETE", "/api/assistant/projets/{id}/documents/{doc}", [](Appel& a) {
        if (projetModifiable(a) == nullptr)
            return;
        if (!retirerDe(contenu(a, a.params[0])["documents"], "id", a.params[1])) {
            a.refuser(404, "Document introuvable.");
            return;
        }
        a.ok();
    });

    r.ajouter("GET", "/api/assistant/projets/{id}/conversations", [](Appel& a) {
        std::size_t offset = 0;
        if (projetVisible(a) == nullptr || !lireOffset(a, offset))
            return;
        // The title filter applies before the page is cut, so "total" counts the matching
        // conversations and the offset moves among those.
        a.repondre(200, pageProjets(conversationsDe(a, a.params[0], a.param("q")), offset, taillePageProjets(a)));
    });
}

void routesMemoire(Routeur& r) {
    r.ajouter("POST", "/api/assistant/projets/{id}/memoire", [](Appel& a) {
        if (projetModifiable(a) == nullptr)
            return;
        const Json corps = a.corps();
        // The summary is optional here but required by the PUT, which rewrites all three texts.
        if (!texteRequis(corps, "title") || !texteRequis(corps, "text") || !texteOuAbsent(corps, "summary")) {
            a.refuser(400, "Fait invalide.");
            return;
        }
        const std::string id = nouvelId("f_");
        Json f = {{"id", id}, {"title", corps["title"]}, {"text", corps["text"]}};
        if (corps.contains("summary"))
            f["summary"] = corps["summary"];
        contenu(a, a.params[0])["memoire"].push_back(std::move(f));
        a.repondre(200, {{"documentId", id}});
    });

    r.ajouter("GET", "/api/assistant/projets/{id}/memoire/{fait}", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        const Json* f = trouverDans(contenu(a, a.params[0])["memoire"], a.params[1]);
        if (f == nullptr) {
            a.refuser(404, "Fait introuvable.");
            return;
        }
        // "summary" may never have been stored, hence the default; "title" and "text" are required
        // at creation and can be read directly.
        a.repondre(200,
                   {{"title", (*f)["title"]}, {"summary", f->value("summary", std::string())}, {"text", (*f)["text"]}});
    });

    r.ajouter("PUT", "/api/assistant/projets/{id}/memoire/{fait}", [](Appel& a) {
        if (projetModifiable(a) == nullptr)
            return;
        Json* f = trouverDans(contenu(a, a.params[0])["memoire"], a.params[1]);
        const Json corps = a.corps();
        if (f == nullptr) {
            a.refuser(404, "Fait introuvable.");
            return;
        }
        if (!texteRequis(corps, "title") || !texteRequis(corps, "summary") || !texteRequis(corps, "text")) {
            a.refuser(400, "Fait invalide.");
            return;
        }
        // A full replacement, made only after all three were checked. Sending an empty summary
        // makes it disappear from the project view.
        for (const char* cle : {"title", "summary", "text"})
            (*f)[cle] = corps[cle];
        a.ok();
    });

    r.ajouter("DELETE", "/api/assistant/projets/{id}/memoire/{fait}", [](Appel& a) {
        if (projetModifiable(a) == nullptr)
            return;
        if (!retirerDe(contenu(a, a.params[0])["memoire"], "id", a.params[1])) {
            a.refuser(404, "Fait introuvable.");
            return;
        }
        a.ok();
    });
}

void routesMembres(Routeur& r) {
    r.ajouter("GET", "/api/assistant/projets/{id}/membres", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        const Json& c = contenu(a, a.params[0]);
        Json candidats = Json::array();
        const Json& annuaire = luProjets(a.donnees, "projetsAnnuaire");
        if (annuaire.is_array())
            for (const auto& p : annuaire) {
                // The directory is matched to the members by userId, not memberId: the owner's
                // entry gets a freshly drawn memberId in contenu, which the directory does not
                // know.
                const std::string user = p.value("userId", std::string());
                if (std::none_of(c["membres"].begin(), c["membres"].end(),
                                 [&](const Json& m) { return m.value("userId", std::string()) == user; }))
                    candidats.push_back(p);
            }
        a.repondre(200,
                   {{"members", c["membres"]}, {"canManage", peutGerer(a, a.params[0])}, {"candidates", candidats}});
    });

    r.ajouter("PUT", "/api/assistant/projets/{id}/membres", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        if (!peutGerer(a, a.params[0])) {
            a.refuser(403, "Seul le propriétaire partage le projet.");
            return;
        }
        const Json corps = a.corps();
        if (!texteRequis(corps, "memberId") || !texteRequis(corps, "access") ||
            (corps["access"] != "read" && corps["access"] != "write")) {
            a.refuser(400, "Partage invalide.");
            return;
        }
        // The reference into the directory stays valid through the contenu call below, because
        // projetVisible has already created the store keys that contenu needs.
        const Json& annuaire = luProjets(a.donnees, "projetsAnnuaire");
        const Json* personne = nullptr;
        if (annuaire.is_array())
            for (const auto& p : annuaire)
                if (p.value("memberId", std::string()) == corps["memberId"].get<std::string>())
                    personne = &p;
        if (personne == nullptr) {
            a.refuser(404, "Personne introuvable.");
            return;
        }
        Json& membres = contenu(a, a.params[0])["membres"];
        // Removing before adding makes this route serve both to invite and to change an access: a
        // person already present gets a new entry at the end of the list instead of a second one.
        // The result is ignored, as finding nobody is the normal case for an invitation.
        retirerDe(membres, "memberId", corps["memberId"].get<std::string>());
        // A copy of the directory entry, completed with the access: later changes in the directory
        // do not reach it.
        Json m = *personne;
        m["access"] = corps["access"];
        membres.push_back(std::move(m));
        a.ok();
    });

    r.ajouter("DELETE", "/api/assistant/projets/{id}/membres", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        Json& c = contenu(a, a.params[0]);
        const std::string proprietaire = c.value("proprietaire", std::string());
        // Leaving is handled before the owner test, since it is the one removal open to someone
        // who is not the owner. The owner gets a 409, because the project would be left without
        // anyone to manage it.
        if (a.param("self") == "1") {
            if (proprietaire == a.utilisateur->id) {
                a.refuser(409, "Le propriétaire ne peut pas quitter son projet.", "proprietaire");
                return;
            }
            // The result is ignored: a caller who had no entry, as on a project visible to
            // non-members, also gets a success.
            retirerDe(c["membres"], "userId", a.utilisateur->id);
            a.ok();
            return;
        }
        if (!a.aParam("memberId")) {
            a.refuser(400, "Membre requis.");
            return;
        }
        if (proprietaire != a.utilisateur->id) {
            a.refuser(403, "Seul le propriétaire retire un membre.");
            return;
        }
        const std::string membre = a.param("memberId");
        // The request names a memberId while the owner is known by userId, so both must be matched
        // on the same entry to recognise the owner and keep them in the list.
        for (const auto& m : c["membres"])
            if (m.value("memberId", std::string()) == membre && m.value("userId", std::string()) == proprietaire) {
                a.refuser(409, "Le propriétaire ne peut pas être retiré.", "proprietaire");
                return;
            }
        if (!retirerDe(c["membres"], "memberId", membre)) {
            a.refuser(404, "Membre introuvable.");
            return;
        }
        a.ok();
    });

    r.ajouter("PUT", "/api/assistant/projets/{id}/proprietaire", [](Appel& a) {
        if (projetVisible(a) == nullptr)
            return;
        Json& c = contenu(a, a.params[0]);
        const Json corps = a.corps();
        if (!peutGerer(a, a.params[0])) {
            a.refuser(403, "Seul le propriétaire transmet le projet.");
            return;
        }
        if (!texteRequis(corps, "userId")) {
            a.refuser(400, "Destinataire requis.");
            return;
        }
        const std::string nouveau = corps["userId"].get<std::string>();
        // The new owner must already be a member; the search goes by userId, the identifier that
        // "proprietaire" holds.
        Json* cible = nullptr;
        for (auto& m : c["membres"])
            if (m.value("userId", std::string()) == nouveau)
                cible = &m;
        if (cible == nullptr) {
            a.refuser(404, "Ce membre n'est pas dans le projet.");
            return;
        }
        // Demoting comes before promoting: if the owner names themselves, their entry becomes
        // "member" and then "owner" again. In the other order they would end as a mere member.
        for (auto& m : c["membres"])
            if (m.value("userId", std::string()) == a.utilisateur->id)
                m["role"] = "member";
        (*cible)["role"] = "owner";
        (*cible)["access"] = "write";
        // This is the line that really moves the rights, as peutGerer looks at nothing else.
        // "createdBy" keeps the original creator, which contenu consults only when the content
        // does not exist yet.
        c["proprietaire"] = nouveau;
        a.ok();
    });
}

}  // namespace

// Entry point of the family. The list names the store keys that belong to it; "conversations" is
// not among them, although conversationsDe reads it.
void routesProjets(Routeur& r) {
    r.magasin("projets", {"projets", "projetsAnnuaire", "projetsContenu", "projetsReglages"});
    routesListe(r);
    routesDocuments(r);
    routesMemoire(r);
    routesMembres(r);
}

}  // namespace serveur
