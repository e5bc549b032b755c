#pragma once
// Les processus qui se servent du son, avec leur application, leurs appareils
// et ce qu'ils font (entrée, sortie) : pour le moteur de captation et la
// veille des réunions. L'identité d'un processus (table du système, entrée de
// bureau) est gardée pour sa vie entière : même pid et même naissance.

#include "Core/Captation/Constat.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/Son.h"
#include "Plateforme/Son/TableProcessus.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace Plateforme {
class FileSerie;
}

namespace Captation {

// Une lecture : les processus dans l'ordre de la couche audio ; `lisible`
// faux quand l'état n'a pas pu être lu.
struct ReleveProcessus {
    bool lisible = false;
    std::vector<ProcessusResolu> processus;

    bool operator==(const ReleveProcessus&) const = default;
};

class RegistreApplications final {
public:
    RegistreApplications(const Plateforme::Son& son, const Plateforme::TableProcessus& table,
                         const Plateforme::EntreesBureau& entrees, std::int32_t pidQuorel);
    ~RegistreApplications();
    RegistreApplications(const RegistreApplications&) = delete;
    RegistreApplications& operator=(const RegistreApplications&) = delete;

    // Une lecture sur le fil du registre (« fr.quorel.registre »).
    QCoro::Task<ReleveProcessus> relever();
    // Une lecture sur le fil de l'appelant. Deux lectures ne s'entremêlent
    // jamais.
    ReleveProcessus releverMaintenant();

    // La ligne écrite, une seule fois, quand un exécutable ne se lit pas.
    static QString ligneCheminIllisible(std::int32_t pid);
    bool cheminIllisibleSignale() const;

    // Sondes légères de la veille des réunions : sans verrou ni état.
    // Nos propres appareils ("fr.quorel.") sont retirés.
    static std::vector<QString> objetsAppareils(const Plateforme::Son& son);
    // Notre propre processus est retiré.
    static std::vector<std::uint32_t> objetsProcessus(const Plateforme::Son& son, std::int32_t pidQuorel);
    // Rien quand la liste des processus ne se lit pas.
    static std::optional<std::set<std::uint32_t>> objetsAvecEntree(const Plateforme::Son& son);
    // Un appareil d'entrée tourne-t-il pour quelqu'un ?
    static bool uneEntreeEnMarche(const Plateforme::Son& son);

private:
    struct Connu {
        InfoProcessus info;
        std::uint64_t naissance = 0;
    };

    std::optional<InfoProcessus> info(std::int32_t pid, std::set<std::int32_t>& touches);
    std::vector<InfoProcessus> ancetres(const InfoProcessus& info, std::set<std::int32_t>& touches);

    const Plateforme::Son& son_;
    const Plateforme::TableProcessus& table_;
    const Plateforme::EntreesBureau& entrees_;
    const std::int32_t pidQuorel_;

    mutable std::mutex verrou_;
    std::map<std::int32_t, Connu> connus_;
    bool cheminIllisibleSignale_ = false;

    std::unique_ptr<Plateforme::FileSerie> file_;
};

// L'autorisation d'enregistrer : hors bac à sable, rien ne la garde ; elle
// est accordée tant que le serveur de son n'a pas refusé une captation.
class AutorisationEnregistrement final {
public:
    AutorisationMicro etat() const;
    // L'issue d'une ouverture de captation : un refus la rend refusée.
    void noter(Plateforme::ErreurSon erreur);

private:
    mutable std::mutex verrou_;
    bool refusee_ = false;
};

}  // namespace Captation
