/*
 * Turns the in-memory store into one JSON document and back, and reads or writes that document as
 * a file. Saving goes through documentGarde and then ecrireAtomiquement, loading through
 * lireFichier and then relireDocument; the caller does the conversion between Json and text.
 * Families handle their own keys through sauver and charger, and keys that no family declares
 * travel in a separate entry.
 */
#include "ServeurLocal/MagasinGarde.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serveur {

namespace {

// Stamped into the document on saving; relireDocument does not consult it.
constexpr int formatDuDocument = 1;

std::set<std::string> clesDeclarees(const std::vector<MagasinDeFamille>& magasins) {
    std::set<std::string> cles;
    for (const auto& m : magasins)
        cles.insert(m.cles.begin(), m.cles.end());
    return cles;
}

// errno must still be that of the failed call, so this has to run before any other system call.
std::string raisonDeLEchec(const std::string& quoi) {
    return quoi + " : " + std::strerror(errno);
}

// Le dossier du fichier, créé 0700 quand il manque (ses parents, s'il en manque, avec les droits par défaut).
std::string preparerLeDossier(const std::string& dossier) {
    // The folder is empty for a bare file name and for a file directly under the root; neither
    // needs creating.
    if (dossier.empty())
        return {};
    std::error_code e;
    const std::filesystem::path d(dossier);
    if (std::filesystem::is_directory(d, e))
        return {};
    // An error here is not reported on its own: the mkdir that follows then fails and gives the
    // reason.
    if (d.has_parent_path())
        std::filesystem::create_directories(d.parent_path(), e);
    // EEXIST is accepted because another process may create the folder after the test above.
    if (::mkdir(dossier.c_str(), 0700) != 0 && errno != EEXIST)
        return raisonDeLEchec(dossier);
    return {};
}

}  // namespace

Json documentGarde(const std::vector<MagasinDeFamille>& magasins, const Json& donnees, const Json& authentification) {
    Json familles = Json::object();
    for (const auto& m : magasins) {
        Json entree = m.sauver(donnees);
        if (!entree.empty())
            familles[m.famille] = std::move(entree);
    }
    // Keys that no family declares are gathered apart so that they survive a save. Null values are
    // left out.
    const std::set<std::string> declarees = clesDeclarees(magasins);
    Json divers = Json::object();
    for (const auto& [cle, valeur] : donnees.items())
        if (!declarees.count(cle) && !valeur.is_null())
            divers[cle] = valeur;
    if (!divers.empty())
        familles[entreeDivers] = std::move(divers);
    return Json{{"format", formatDuDocument}, {"authentification", authentification}, {"familles", familles}};
}

Json relireDocument(const std::vector<MagasinDeFamille>& magasins, const Json& document, Json& donnees) {
    if (!document.is_object())
        return Json::object();
    const auto familles = document.find("familles");
    if (familles != document.end() && familles->is_object()) {
        // A family missing from the document is not loaded, and its data stays as it was.
        for (const auto& m : magasins)
            if (const auto it = familles->find(m.famille); it != familles->end())
                m.charger(donnees, *it);
        const std::set<std::string> declarees = clesDeclarees(magasins);
        if (const auto divers = familles->find(entreeDivers); divers != familles->end() && divers->is_object())
            for (const auto& [cle, valeur] : divers->items())
                if (!declarees.count(cle))
                    donnees[cle] = valeur;
    }
    const auto authentification = document.find("authentification");
    return authentification != document.end() && authentification->is_object() ? *authentification : Json::object();
}

// No value means that the file does not exist, while an empty string means an empty file. Other
// failures throw, so an unreadable store is not mistaken for a new one.
std::optional<std::string> lireFichier(const std::string& chemin) {
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw std::runtime_error(raisonDeLEchec("Magasin illisible (" + chemin + ")"));
    }
    std::string contenu;
    char tampon[65536];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // The message is built before close, which could change errno.
            const std::string e = raisonDeLEchec("Magasin illisible (" + chemin + ")");
            ::close(fd);
            throw std::runtime_error(e);
        }
        if (n == 0)
            break;
        contenu.append(tampon, static_cast<size_t>(n));
    }
    ::close(fd);
    return contenu;
}

// Returns an empty string on success, otherwise the reason. Until the rename succeeds, the file at
// chemin is untouched.
std::string ecrireAtomiquement(const std::string& chemin, const std::string& contenu) {
    const auto barre = chemin.find_last_of('/');
    const std::string dossier = barre == std::string::npos ? std::string() : chemin.substr(0, barre);
    if (const std::string e = preparerLeDossier(dossier); !e.empty())
        return e;
    // The temporary file sits beside the target, so the rename stays on one file system and
    // replaces it in one step. mkstemp writes the real name into modele.
    std::string modele = chemin + ".XXXXXX";
    // mkstemp crée le fichier 0600, pour l'utilisateur seul.
    const int fd = ::mkstemp(modele.data());
    if (fd < 0)
        return raisonDeLEchec(modele);
    const char* octets = contenu.data();
    size_t reste = contenu.size();
    bool ok = true;
    while (ok && reste > 0) {
        // write may take part of the data: if 4 of 10 bytes go through, the next turn starts 4
        // bytes further with 6 left.
        const ssize_t n = ::write(fd, octets, reste);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            octets += n;
            reste -= static_cast<size_t>(n);
        }
    }
    // fsync puts the content on disk before the rename exposes it. After a failed write it is
    // skipped, which leaves errno intact for the message.
    std::string erreur = ok && ::fsync(fd) == 0 ? std::string() : raisonDeLEchec(modele);
    if (::close(fd) != 0 && erreur.empty())
        erreur = raisonDeLEchec(modele);
    if (erreur.empty() && ::rename(modele.c_str(), chemin.c_str()) != 0)
        erreur = raisonDeLEchec(chemin);
    if (!erreur.empty())
        ::unlink(modele.c_str());
    return erreur;
}

}  // namespace serveur
