#include "ServeurLocal/Familles/Bail.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace serveur {

namespace {

constexpr int dureeDuBail = 60;  // secondes

std::string instantDans(int secondes) {
    using namespace std::chrono;
    const auto t = system_clock::now() + seconds(secondes);
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    const std::time_t s = system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char texte[64];
    std::snprintf(texte, sizeof texte, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return texte;
}

// Le tiroir du magasin où se garde un bail de ce genre ; nullptr pour un genre
// inconnu. Chaque genre a sa place : le bail d'enregistrement d'une note et son
// bail d'édition ne se la disputent pas, et seul le second garde les écritures.
const char* tiroirDuGenre(const std::string& genre) {
    if (genre == "edition")
        return "baux";
    if (genre == "enregistrement")
        return "bauxDEnregistrement";
    return nullptr;
}

// Le bail vivant de ce genre sur la note, ou nullptr (absent ou échu).
const Json* bailVivant(const Json& donnees, const std::string& noteId, const char* tiroir = "baux") {
    if (!donnees.contains(tiroir) || !donnees[tiroir].contains(noteId))
        return nullptr;
    const Json& b = donnees[tiroir][noteId];
    if (!b.is_object())
        return nullptr;
    // Sans échéance (un bail déposé par un test), il ne tombe pas de lui-même.
    // Même format des deux côtés : l'ordre des textes est celui des instants.
    if (b.contains("expiry") && b.value("expiry", std::string()) <= maintenant())
        return nullptr;
    return &b;
}

Json infoDuBail(const Json& b) {
    return Json{{"kind", b.value("kind", "edition")},
                {"holderLabel", b.value("holder", "un autre appareil")},
                {"expiresAt", b.value("expiry", "")}};
}

std::string texteOu(const Json& corps, const char* cle, std::string repli) {
    const auto it = corps.find(cle);
    return it != corps.end() && it->is_string() ? it->get<std::string>() : repli;
}

}  // namespace

bool bailValable(const Appel& a, const std::string& noteId) {
    const Json* b = bailVivant(a.donnees, noteId);
    return !b || b->value("token", std::string()) == a.entete("X-Quorel-Bail");
}

void refuserBailPerdu(const Appel& a, const std::string& noteId) {
    const Json* b = bailVivant(a.donnees, noteId);
    const std::string titulaire = b ? b->value("holder", "un autre appareil") : "un autre appareil";
    a.refuser(409, "Cette note est ouverte en modification sur " + titulaire + ".", "bail_perdu");
}

void routesBail(Routeur& r) {
    r.magasin("bail", {"baux", "bauxDEnregistrement"});
    r.ajouter("POST", "/api/assistant/notes/{id}/bail", [](Appel& a) {
        const std::string& id = a.params[0];
        if (!a.donnees.contains("notes") || !a.donnees["notes"].contains(id))
            return a.refuser(404, "Note introuvable.");
        const Json corps = a.corps();
        const auto holder = corps.find("holder");
        if (holder == corps.end() || !holder->is_string() || holder->get<std::string>().empty())
            return a.refuser(400, "Le titulaire manque.");
        const std::string jeton = holder->get<std::string>();
        const std::string genre = texteOu(corps, "kind", "edition");
        const char* tiroir = tiroirDuGenre(genre);
        if (!tiroir)
            return a.refuser(400, "Genre de bail inconnu.");
        const Json* actuel = bailVivant(a.donnees, id, tiroir);

        if (vrai(corps, "relacher")) {
            if (actuel && actuel->value("token", std::string()) == jeton)
                a.donnees[tiroir].erase(id);
            return a.ok();
        }
        const bool force = vrai(corps, "force");
        if (actuel && actuel->value("token", std::string()) != jeton && !force)
            return a.repondre(200, Json{{"ok", false}, {"titulaire", infoDuBail(*actuel)}});

        Json bail{{"token", jeton},
                  {"kind", genre},
                  {"holder", texteOu(corps, "label", "un autre appareil")},
                  {"expiry", instantDans(dureeDuBail)}};
        a.donnees[tiroir][id] = bail;
        a.repondre(200, Json{{"ok", true}, {"bail", infoDuBail(bail)}});
    });
}

}  // namespace serveur
