// Les fichiers des notes : l'image d'un bloc et le fichier joint reçus en
// multipart, puis servis sous "/api/files/{id}". Le contenu est gardé en
// hexadécimal ("contenuHex") pour rester du JSON lisible.

#include "ServeurLocal/Familles/NotesServies.h"

#include <cctype>

namespace serveur {

namespace {

// 100 Mio ; un test la baisse par "/fichiersDeNote/limite".
constexpr size_t limiteParDefaut = 100 * 1024 * 1024;

std::string enHex(const std::string& octets) {
    static constexpr char chiffres[] = "0123456789abcdef";
    std::string r;
    r.reserve(octets.size() * 2);
    for (unsigned char c : octets) {
        r += chiffres[c >> 4];
        r += chiffres[c & 15];
    }
    return r;
}

std::string depuisHex(const std::string& hex) {
    std::string r;
    r.reserve(hex.size() / 2);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        r += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return r;
}

bool multipart(const Appel& a) {
    return a.entete("Content-Type").rfind("multipart/form-data; boundary=", 0) == 0;
}

// Garde la partie `champ` reçue et rend son identifiant, ou refuse.
bool garder(Appel& a, const char* champ, const char* prefixe, std::string& id) {
    if (!multipart(a) || !a.req.has_file(champ)) {
        a.refuser(400, "Envoi illisible.");
        return false;
    }
    const auto partie = a.req.get_file_value(champ);
    auto& fichiers = a.donnees["fichiersDeNote"];
    if (!fichiers.is_object()) {
        fichiers = Json::object();
    }
    const size_t limite = fichiers.value("limite", limiteParDefaut);
    if (partie.content.size() > limite) {
        // Un refus sans corps, comme un mandataire qui coupe court.
        a.res.status = 413;
        return false;
    }
    id = nouvelId(prefixe);
    // Le contenu n'est gardé que jusqu'à 8 Mio : au-delà, la taille seule.
    const bool garde = partie.content.size() <= 8u * 1024 * 1024;
    fichiers["fichiers"][id] = {{"nom", partie.filename},
                                {"type", partie.content_type},
                                {"octets", partie.content.size()},
                                {"contenuHex", garde ? enHex(partie.content) : std::string()}};
    return true;
}

}  // namespace

void routesFichiersDeNote(Routeur& r) {
    r.magasin("fichiersDeNote", {"fichiersDeNote"});
    r.ajouter("POST", "/api/assistant/notes/image", [](Appel& a) {
        preparer(a.donnees);
        std::string id;
        if (garder(a, "image", "img_", id)) {
            a.repondre(200, {{"url", "/api/files/" + id}});
        }
    });

    r.ajouter("POST", "/api/assistant/notes/fichier", [](Appel& a) {
        preparer(a.donnees);
        std::string id;
        if (!garder(a, "fichier", "f_", id)) {
            return;
        }
        const auto& f = a.donnees["fichiersDeNote"]["fichiers"][id];
        a.repondre(200, {{"id", id},
                         {"url", "/api/files/" + id},
                         {"nom", f["nom"]},
                         {"libelle", f["nom"]},
                         {"format", f["type"]},
                         {"octets", f["octets"]}});
    });

    r.ajouter("GET", "/api/files/{id}", [](Appel& a) {
        preparer(a.donnees);
        const auto& fichiers = a.donnees["fichiersDeNote"]["fichiers"];
        if (!fichiers.is_object() || !fichiers.contains(a.params[0])) {
            return a.refuser(404, "Introuvable.");
        }
        const auto& f = fichiers[a.params[0]];
        const std::string nom = f.value("nom", std::string());
        if (!nom.empty()) {
            a.res.set_header("Content-Disposition", "attachment; filename*=UTF-8''" + pourcent(nom));
        }
        a.res.status = 200;
        a.res.set_content(depuisHex(f.value("contenuHex", std::string())),
                          f.value("type", std::string("application/octet-stream")));
    });
}

}  // namespace serveur
