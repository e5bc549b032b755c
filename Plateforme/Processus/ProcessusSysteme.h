#pragma once
// Ce que le service de lecture demande au système sur les processus et les
// fichiers : la liste des pid, l'exécutable (tel que le lien le dit, « (deleted) »
// compris), l'instant de naissance, l'application de bureau ou le bac à sable,
// le propriétaire d'un fichier et la version qu'une application déclare.
// L'implémentation Linux lit /proc et les métadonnées AppStream ; la doublure
// est une table écrite par le test.

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Plateforme {

struct FichierSysteme {
    std::uint32_t proprietaire = 0;
    std::uint32_t mode = 0;  // les bits de permission
    bool estUnFichier = false;
    bool operator==(const FichierSysteme&) const = default;
};

struct ProcessusVu {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;
    std::uint64_t debut = 0;  // microsecondes depuis 1970
    QString executable;       // la cible du lien, « (deleted) » compris ; vide : illisible
    QString idApplication;    // du groupe de contrôle ; vide : aucune
    QString flatpak;          // l'application de son bac à sable ; vide : aucun
    bool operator==(const ProcessusVu&) const = default;
};

class ProcessusSysteme {
public:
    virtual ~ProcessusSysteme() = default;
    virtual std::vector<std::int32_t> pids() const = 0;
    virtual std::optional<ProcessusVu> lire(std::int32_t pid) const = 0;
    virtual std::optional<FichierSysteme> fichier(const QString& chemin) const = 0;
    // La version courte qu'une application déclare (`id`, son identifiant de bureau ;
    // `flatpak`, son bac à sable, lu alors dans celui du processus).
    virtual std::optional<QString> version(const ProcessusVu& p, const QString& id, const QString& flatpak) const = 0;
};

// La version de la première publication que listent des métadonnées AppStream
// (`<releases><release version="…">`), ou rien.
std::optional<QString> versionAppStream(const QByteArray& xml);

class ProcessusLinux final : public ProcessusSysteme {
public:
    std::vector<std::int32_t> pids() const override;
    std::optional<ProcessusVu> lire(std::int32_t pid) const override;
    std::optional<FichierSysteme> fichier(const QString& chemin) const override;
    std::optional<QString> version(const ProcessusVu& p, const QString& id, const QString& flatpak) const override;
};

class ProcessusEnMemoire final : public ProcessusSysteme {
public:
    std::vector<std::int32_t> pids() const override;
    std::optional<ProcessusVu> lire(std::int32_t pid) const override;
    std::optional<FichierSysteme> fichier(const QString& chemin) const override;
    std::optional<QString> version(const ProcessusVu& p, const QString& id, const QString& flatpak) const override;

    void definir(const ProcessusVu& p) { processus_[p.pid] = p; }
    void definirVersion(std::int32_t pid, const QString& version) { versions_[pid] = version; }
    void retirer(std::int32_t pid) { processus_.erase(pid); }
    void definirFichier(const QString& chemin, const FichierSysteme& f) { fichiers_[chemin] = f; }
    // Le processus suivant lu pour ce pid (une seule fois) : un pid réutilisé.
    void reutiliserApres(std::int32_t pid, const ProcessusVu& suivant) { suivants_[pid] = suivant; }

private:
    mutable std::map<std::int32_t, ProcessusVu> processus_;
    mutable std::map<std::int32_t, ProcessusVu> suivants_;
    std::map<QString, FichierSysteme> fichiers_;
    std::map<std::int32_t, QString> versions_;
};

}  // namespace Plateforme
