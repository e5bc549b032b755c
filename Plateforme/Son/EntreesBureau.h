#pragma once
// L'entrée de bureau d'une application (fichier « <id>.desktop » du dossier
// « applications » des dossiers de données XDG) : son nom en français et si
// elle se montre comme une application ordinaire. L'implémentation Linux lit
// les fichiers par GLib ; la doublure est une table écrite par le test.

#include <QtCore/QString>

#include <map>
#include <optional>

namespace Plateforme {

struct EntreeBureau {
    std::optional<QString> nomLocalise;  // "Name[fr]", sinon "Name" ; rogné, rien s'il est vide
    bool reguliere = false;              // Type=Application, ni NoDisplay ni Hidden

    bool operator==(const EntreeBureau&) const = default;
};

class EntreesBureau {
public:
    virtual ~EntreesBureau() = default;
    // Rien pour un identifiant invalide ou sans entrée lisible.
    virtual std::optional<EntreeBureau> lire(const QString& id) const = 0;

    // Un identifiant n'est qu'un nom de fichier : non vide, sans « / », sans
    // « . » en tête.
    static bool idValide(const QString& id);
};

class EntreesBureauLinux final : public EntreesBureau {
public:
    // Cherche dans $XDG_DATA_HOME (~/.local/share), puis $XDG_DATA_DIRS
    // (/usr/local/share:/usr/share), lus à chaque appel ; la première entrée
    // trouvée l'emporte.
    std::optional<EntreeBureau> lire(const QString& id) const override;

    // L'entrée d'un fichier donné ; rien quand il ne se lit pas.
    static std::optional<EntreeBureau> lireFichier(const QString& chemin);
};

class EntreesBureauEnMemoire final : public EntreesBureau {
public:
    std::optional<EntreeBureau> lire(const QString& id) const override;
    void definir(const QString& id, const EntreeBureau& entree) { table_[id] = entree; }

private:
    std::map<QString, EntreeBureau> table_;
};

}  // namespace Plateforme
