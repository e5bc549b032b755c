#pragma once
// Les processus cibles : ceux qui font tourner une application de la table,
// installée là où la lire ne touche pas aux dossiers gardés de l'utilisateur,
// et dont l'exécutable est bien celui de l'application (un chemin
// d'installation à root que nul autre ne peut écrire, ou son bac à sable
// Flatpak). Un processus est son pid avec son instant de naissance.

#include "LecteurCommun/ApplicationsLisibles.h"
#include "Plateforme/Processus/ProcessusSysteme.h"

#include <QtCore/QStringList>

#include <variant>

namespace Lecteur {

struct ProcessusCible {
    std::int32_t pid = 0;
    std::uint64_t debut = 0;  // microsecondes depuis 1970
    QString paquet;
    bool operator==(const ProcessusCible&) const = default;
};

class Processus {
public:
    // `proprietaires` : à qui peut appartenir un exécutable installé (root ; une construction de test
    // y ajoute son utilisateur).
    explicit Processus(const Plateforme::ProcessusSysteme& systeme, QString dossierPersonnel = {},
                       QStringList dossiersGardes = {}, QList<std::uint32_t> proprietaires = {0});

    struct ARelancer {};
    struct Refusee {};
    using Validation = std::variant<ProcessusCible, ARelancer, Refusee>;

    struct Recherche {
        QList<ProcessusCible> cibles;
        QStringList aRelancer;
    };

    // Les dossiers gardés par défaut : bureau, documents, téléchargements du
    // bureau XDG (noms traduits compris).
    static QStringList dossiersGardesXdg();

    bool lisibleSansInvite(const QString& chemin) const;
    // L'application que désigne un exécutable (le lien « (deleted) » retiré).
    std::optional<ApplicationLisible> identite(const Plateforme::ProcessusVu& p) const;
    Validation valider(std::int32_t pid, const QString& annonce) const;
    Recherche trouver(const QStringList& paquets) const;
    // L'identifiant lisible qu'annonce un pid, ou rien.
    std::optional<QString> annonce(std::int32_t pid) const;
    // La version que déclare l'application d'une cible encore vivante (le même
    // processus, né au même instant), ou rien.
    std::optional<QString> version(const ProcessusCible& cible) const;

private:
    bool cheminInstalle(const ApplicationLisible& a, const QString& chemin) const;

    const Plateforme::ProcessusSysteme& systeme_;
    QString personnel_;
    QStringList gardes_;
    QList<std::uint32_t> proprietaires_;
};

}  // namespace Lecteur
