#pragma once
// Ce que le système dit d'un processus : son parent, son instant de naissance
// (pour ne pas confondre un pid réutilisé), son exécutable et l'application de
// bureau qui l'a lancé. L'implémentation Linux lit /proc ; la doublure est une
// table écrite par le test.

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <optional>

namespace Plateforme {

struct InfoSysteme {
    std::int32_t pid = 0;
    std::optional<std::int32_t> parent;  // absent sous 1
    std::uint64_t naissance = 0;         // microsecondes depuis le démarrage de la machine
    QString nom;                         // le nom court du processus
    QString executable;                  // vide : illisible
    QString idApplication;               // entrée de bureau ou bac à sable ; vide : aucune

    bool operator==(const InfoSysteme&) const = default;
};

class TableProcessus {
public:
    virtual ~TableProcessus() = default;
    // Rien quand le processus n'existe pas (ou plus).
    virtual std::optional<InfoSysteme> lire(std::int32_t pid) const = 0;
};

class TableProcessusLinux final : public TableProcessus {
public:
    std::optional<InfoSysteme> lire(std::int32_t pid) const override;

    // L'application d'un groupe de contrôle (contenu de /proc/<pid>/cgroup) :
    // « app-[lanceur-]<id>-<aléa>.scope » ou « app-[lanceur-]<id>@<aléa>.service ».
    static QString idDepuisGroupe(const QString& cgroup);
};

class TableProcessusEnMemoire final : public TableProcessus {
public:
    std::optional<InfoSysteme> lire(std::int32_t pid) const override;
    void definir(const InfoSysteme& info) { table_[info.pid] = info; }
    void retirer(std::int32_t pid) { table_.erase(pid); }

private:
    std::map<std::int32_t, InfoSysteme> table_;
};

}  // namespace Plateforme
