/*
 * Turns the state of the sound server into a list of processes with their application identity,
 * and offers light probes on the same state. releverMaintenant does the work under verrou_, and
 * relever queues that same call on the serial file_ and awaits its result. For each process, info
 * reads the system table and ancetres climbs the parents through info, then
 * Regles::resoudreIdentite decides. connus_ carries what was learned from one reading to the next,
 * and entries not met again are dropped at the end of each.
 */
#include "RegistreApplications.h"

#include "Core/Captation/Regles.h"
#include "Core/Journal.h"
#include "Plateforme/FileSerie.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPromise>

#include <algorithm>

#include <qcoro/qcorofuture.h>

namespace Captation {

using Plateforme::EntreesBureau;
using Plateforme::EtatSon;
using Plateforme::ProcessusSon;

namespace {

// Equal to the number of ancestors resoudreIdentite examines; a longer chain would be read for
// nothing.
constexpr std::size_t kAncetresMax = 6;

std::optional<QString> idValide(const QString& id) {
    if (!EntreesBureau::idValide(id))
        return std::nullopt;
    return id;
}

// Chaque uid une fois, dans l'ordre, sans nos propres appareils.
std::vector<QString> appareilsDe(const std::vector<QString>& uids) {
    std::vector<QString> r;
    for (const auto& uid : uids) {
        if (uid.isEmpty() || estAppareilQuorel(uid))
            continue;
        if (std::find(r.begin(), r.end(), uid) == r.end())
            r.push_back(uid);
    }
    return r;
}

}  // namespace

// son, table and entrees are kept by reference and must outlive the register. file_ is declared
// last, so it is destroyed first, before the mutex and the map its tasks use.
RegistreApplications::RegistreApplications(const Plateforme::Son& son, const Plateforme::TableProcessus& table,
                                           const EntreesBureau& entrees, std::int32_t pidQuorel)
    : son_(son),
      table_(table),
      entrees_(entrees),
      pidQuorel_(pidQuorel),
      file_(std::make_unique<Plateforme::FileSerie>(QStringLiteral("fr.quorel.registre"))) {}

// Defined here because the header only declares FileSerie, and unique_ptr needs the complete type
// to destroy it.
RegistreApplications::~RegistreApplications() = default;

QCoro::Task<ReleveProcessus> RegistreApplications::relever() {
    auto promesse = std::make_shared<QPromise<ReleveProcessus>>();
    QFuture<ReleveProcessus> futur = promesse->future();
    promesse->start();
    // The task shares ownership of the promise, so the result has somewhere to go whatever becomes
    // of the coroutine. It also captures this: the register must still exist when the task runs.
    file_->executer([this, promesse] {
        promesse->addResult(releverMaintenant());
        promesse->finish();
    });
    co_return co_await futur;
}

ReleveProcessus RegistreApplications::releverMaintenant() {
    std::lock_guard garde(verrou_);
    const auto etat = son_.etat();
    // Leaving before the purge keeps connus_ intact while the server is unreachable.
    if (!etat || !etat->connecte)
        return {};  // rien n'est touché

    ReleveProcessus releve;
    releve.lisible = true;
    std::set<std::int32_t> touches;
    for (const ProcessusSon& p : etat->processus) {
        if (p.pid < 1)
            continue;
        ProcessusResolu r;
        r.objet = p.objet;
        r.pid = p.pid;
        r.bundleID = idValide(p.idApplication);
        r.entreeActive = p.entreeActive;
        r.sortieActive = p.sortieActive;
        if (auto i = info(p.pid, touches)) {
            // The identifier given by the sound server only fills a gap. i is a copy, so this does
            // not enter connus_, and it must come before the identity is resolved.
            if (!i->bundleID)
                i->bundleID = r.bundleID;
            const auto lignee = ancetres(*i, touches);
            const auto resolution = Regles::resoudreIdentite(*i, lignee, pidQuorel_);
            switch (resolution.genre) {
                case ResolutionIdentite::Genre::application:
                    r.identite = resolution.identite;
                    break;
                case ResolutionIdentite::Genre::soiMeme:
                    r.estQuorel = true;
                    break;
                case ResolutionIdentite::Genre::inconnue:
                    break;
            }
        }
        r.appareilsEntree = appareilsDe(p.appareilsEntree);
        r.appareilsSortie = appareilsDe(p.appareilsSortie);
        releve.processus.push_back(std::move(r));
    }
    // touches holds the processes and also the ancestors read this time, so a silent parent stays
    // known as long as a child leads to it.
    for (auto it = connus_.begin(); it != connus_.end();)
        it = touches.count(it->first) ? std::next(it) : connus_.erase(it);
    return releve;
}

std::optional<InfoProcessus> RegistreApplications::info(std::int32_t pid, std::set<std::int32_t>& touches) {
    const auto systeme = table_.lire(pid);
    if (!systeme || systeme->pid != pid)
        return std::nullopt;
    touches.insert(pid);
    // A pid can be reused by the system, so the birth must match too. The pid is marked as touched
    // before this early return, otherwise the purge would drop each entry found here.
    if (const auto it = connus_.find(pid); it != connus_.end() && it->second.naissance == systeme->naissance)
        return it->second.info;

    InfoProcessus i;
    i.pid = pid;
    if (systeme->parent && *systeme->parent >= 1)
        i.parent = systeme->parent;
    if (systeme->executable.isEmpty()) {
        // Runs with verrou_ already held by releverMaintenant: calling cheminIllisibleSignale()
        // from here would lock the same mutex twice.
        if (!cheminIllisibleSignale_) {
            cheminIllisibleSignale_ = true;
            qCInfo(lcVeille).noquote() << ligneCheminIllisible(pid);
        }
    } else {
        i.executable = systeme->executable;
    }
    i.bundleID = idValide(systeme->idApplication);
    if (i.bundleID)
        if (const auto entree = entrees_.lire(*i.bundleID)) {
            i.nomLocalise = entree->nomLocalise;
            i.reguliere = entree->reguliere;
        }
    connus_[pid] = Connu{i, systeme->naissance};
    return i;
}

std::vector<InfoProcessus> RegistreApplications::ancetres(const InfoProcessus& depart,
                                                          std::set<std::int32_t>& touches) {
    std::vector<InfoProcessus> r;
    if (!depart.parent || *depart.parent < 2)
        return r;
    std::set<std::int32_t> vus = {depart.pid};
    std::optional<std::int32_t> pid = depart.parent;
    // Nearest parent first, stopping at pid 1 or at the limit. vus breaks a loop of parents, which
    // inconsistent readings could produce.
    while (r.size() < kAncetresMax && pid && *pid > 1 && !vus.count(*pid)) {
        vus.insert(*pid);
        const auto i = info(*pid, touches);
        if (!i)
            break;
        r.push_back(*i);
        pid = i->parent;
    }
    return r;
}

QString RegistreApplications::ligneCheminIllisible(std::int32_t pid) {
    return QStringLiteral("exécutable illisible (pid %1) : les outils sans paquet resteront d'identité inconnue")
        .arg(pid);
}

bool RegistreApplications::cheminIllisibleSignale() const {
    std::lock_guard garde(verrou_);
    return cheminIllisibleSignale_;
}

std::vector<QString> RegistreApplications::objetsAppareils(const Plateforme::Son& son) {
    const auto etat = son.etat();
    std::vector<QString> r;
    if (!etat || !etat->connecte)
        return r;
    for (const auto& a : etat->appareils)
        if (!estAppareilQuorel(a.uid))
            r.push_back(a.uid);
    return r;
}

std::vector<std::uint32_t> RegistreApplications::objetsProcessus(const Plateforme::Son& son, std::int32_t pidQuorel) {
    const auto etat = son.etat();
    std::vector<std::uint32_t> r;
    if (!etat || !etat->connecte)
        return r;
    for (const auto& p : etat->processus)
        if (p.pid != pidQuorel)
            r.push_back(p.objet);
    return r;
}

std::optional<std::set<std::uint32_t>> RegistreApplications::objetsAvecEntree(const Plateforme::Son& son) {
    const auto etat = son.etat();
    // No value means the state could not be read, while an empty set means that no process is
    // recording; callers must not confuse them.
    if (!etat || !etat->connecte)
        return std::nullopt;
    std::set<std::uint32_t> r;
    for (const auto& p : etat->processus)
        if (p.entreeActive)
            r.insert(p.objet);
    return r;
}

bool RegistreApplications::uneEntreeEnMarche(const Plateforme::Son& son) {
    const auto etat = son.etat();
    if (!etat || !etat->connecte)
        return false;
    for (const auto& a : etat->appareils)
        if (!estAppareilQuorel(a.uid) && a.canauxEntree > 0 && a.enMarche)
            return true;
    return false;
}

AutorisationMicro AutorisationEnregistrement::etat() const {
    std::lock_guard garde(verrou_);
    return refusee_ ? AutorisationMicro::refusee : AutorisationMicro::accordee;
}

void AutorisationEnregistrement::noter(Plateforme::ErreurSon erreur) {
    if (erreur != Plateforme::ErreurSon::refus)
        return;
    std::lock_guard garde(verrou_);
    // Nothing in this class sets it back to false: one refusal holds for the life of the object.
    refusee_ = true;
}

}  // namespace Captation
