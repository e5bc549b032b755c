/*
 * Turns snapshots of the audio layer into the engine's own values, then filters live notifications
 * down to the followed targets. The lookup functions take a snapshot through lisible, find a
 * device or process in it and return copies, so two successive calls may see two different states
 * of the machine. EcouteHAL works the other way round: the audio layer calls its listener, filtrer
 * compares the event with the targets under the mutex, and the relay receives what passes once the
 * mutex is released. Calling suivre again replaces the targets and keeps the existing
 * subscription.
 */
#include "EcouteHAL.h"

#include <algorithm>

namespace Captation {

using Plateforme::AppareilSon;
using Plateforme::EtatSon;
using Plateforme::EvenementSon;
using Plateforme::Son;
using Plateforme::TerminalSon;
using Plateforme::TransportSon;

namespace HAL {

// There is no default label, so a compiler with switch warnings on can point out a newly added
// transport. A value without a case falls through to inconnu.
TransportAudio transport(TransportSon t) {
    switch (t) {
        case TransportSon::integre:
            return TransportAudio::integre;
        case TransportSon::usb:
            return TransportAudio::usb;
        case TransportSon::bluetooth:
            return TransportAudio::bluetooth;
        case TransportSon::bluetoothLE:
            return TransportAudio::bluetoothLE;
        case TransportSon::hdmi:
            return TransportAudio::hdmi;
        case TransportSon::displayPort:
            return TransportAudio::displayPort;
        case TransportSon::pci:
            return TransportAudio::pci;
        case TransportSon::firewire:
            return TransportAudio::firewire;
        case TransportSon::thunderbolt:
            return TransportAudio::thunderbolt;
        case TransportSon::virtuel:
            return TransportAudio::virtuel;
        case TransportSon::agrege:
            return TransportAudio::agrege;
        case TransportSon::airplay:
            return TransportAudio::airplay;
        case TransportSon::inconnu:
            break;
    }
    return TransportAudio::inconnu;
}

TerminalAudio terminal(TerminalSon t) {
    switch (t) {
        case TerminalSon::hautParleur:
            return TerminalAudio::hautParleur;
        case TerminalSon::casque:
            return TerminalAudio::casque;
        case TerminalSon::ligne:
            return TerminalAudio::ligne;
        case TerminalSon::numerique:
            return TerminalAudio::numerique;
        case TerminalSon::micro:
            return TerminalAudio::micro;
        case TerminalSon::microCasque:
            return TerminalAudio::microCasque;
        case TerminalSon::hdmi:
            return TerminalAudio::hdmi;
        case TerminalSon::displayPort:
            return TerminalAudio::displayPort;
        case TerminalSon::inconnu:
            break;
    }
    return TerminalAudio::inconnu;
}

Appareil versAppareil(const AppareilSon& a) {
    Appareil r;
    r.uid = a.uid;
    // A device without a name shows its uid instead.
    r.nom = a.nom.isEmpty() ? a.uid : a.nom;
    r.physique = a.physique;
    r.vivant = a.vivant;
    r.canauxEntree = std::max<std::int64_t>(0, a.canauxEntree);
    r.canauxSortie = std::max<std::int64_t>(0, a.canauxSortie);
    r.transport = transport(a.transport);
    // A rate that is not positive becomes 0, the value the latency lines below test, so this must
    // stay ahead of them.
    r.debit = a.debit > 0 ? a.debit : 0;
    // Sub-devices are copied for aggregates alone, and those with an empty uid are dropped.
    if (r.transport == TransportAudio::agrege)
        for (const auto& s : a.sousAppareils)
            if (!s.isEmpty())
                r.sousAppareils.push_back(s);
    // Pas d'usage exclusif ni de paire stéréo préférée ici.
    const bool entree = r.canauxEntree >= 1;
    const bool sortie = r.canauxSortie >= 1;
    // A direction without channels reports no terminal, whatever the snapshot says: with 0 inputs
    // and 2 outputs, terminalEntree is inconnu and terminalSortie is translated.
    r.terminalEntree = entree ? terminal(a.terminalEntree) : TerminalAudio::inconnu;
    r.terminalSortie = sortie ? terminal(a.terminalSortie) : TerminalAudio::inconnu;
    if (sortie)
        r.sourceSortie = a.sourceSortie;
    r.latenceEntree = entree && r.debit > 0 ? a.latenceEntree : 0;
    r.latenceSortie = sortie && r.debit > 0 ? a.latenceSortie : 0;
    // Mute and volume keep their default values when the device has no channel in that direction.
    if (entree) {
        r.entreeCoupee = a.entreeCoupee;
        r.volumeEntree = a.volumeEntree;
    }
    if (sortie) {
        r.sortieCoupee = a.sortieCoupee;
        r.volumeSortie = a.volumeSortie;
    }
    return r;
}

namespace {

// L'instantané quand le serveur répond ; rien sinon.
std::shared_ptr<const EtatSon> lisible(const Son& son) {
    auto e = son.etat();
    if (!e || !e->connecte)
        return nullptr;
    return e;
}

// The result is a raw pointer obtained from the snapshot, so callers hold their shared_ptr in a
// local for as long as they read it. A null snapshot and an empty uid both give null.
const AppareilSon* trouver(const EtatSon* e, const QString& uid) {
    if (!e || uid.isEmpty())
        return nullptr;
    return e->appareil(uid);
}

}  // namespace

std::optional<Appareil> appareil(const Son& son, const QString& uid) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a)
        return std::nullopt;
    return versAppareil(*a);
}

// An empty list means that the server answered without a usable device, while nullopt means that
// there was no readable snapshot. Devices without a uid are skipped because no later lookup could
// find them.
std::optional<std::vector<Appareil>> appareilsSiLisibles(const Son& son) {
    const auto e = lisible(son);
    if (!e)
        return std::nullopt;
    std::vector<Appareil> r;
    r.reserve(e->appareils.size());
    for (const auto& a : e->appareils)
        if (!a.uid.isEmpty())
            r.push_back(versAppareil(a));
    return r;
}

// Merges the two cases that appareilsSiLisibles keeps apart; callers that must tell an unreachable
// server from an empty machine need the other function.
std::vector<Appareil> appareils(const Son& son) {
    return appareilsSiLisibles(son).value_or(std::vector<Appareil>{});
}

std::optional<QString> appareilParDefaut(const Son& son, bool entree) {
    const auto e = lisible(son);
    if (!e)
        return std::nullopt;
    const auto& uid = entree ? e->entreeParDefaut : e->sortieParDefaut;
    if (!uid || uid->isEmpty())
        return std::nullopt;
    return uid;
}

// An unreachable server, an absent device and a negative count all read as 0.
std::int64_t canaux(const Son& son, const QString& uid, bool entree) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a)
        return 0;
    return std::max<std::int64_t>(0, entree ? a->canauxEntree : a->canauxSortie);
}

std::optional<double> debitNominal(const Son& son, const QString& uid) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a || !(a->debit > 0))
        return std::nullopt;
    return a->debit;
}

std::optional<std::int64_t> tailleTampon(const Son& son, const QString& uid) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a)
        return std::nullopt;
    return a->tailleTampon;
}

double latence(const Son& son, const QString& uid, bool entree) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a || !(a->debit > 0))
        return 0;
    return entree ? a->latenceEntree : a->latenceSortie;
}

// Applies the same rule as versAppareil: a direction with fewer than one channel has no terminal,
// even if the snapshot names one.
TerminalAudio terminal(const Son& son, const QString& uid, bool entree) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a || (entree ? a->canauxEntree : a->canauxSortie) < 1)
        return TerminalAudio::inconnu;
    return terminal(entree ? a->terminalEntree : a->terminalSortie);
}

std::optional<Plateforme::FormatCapture> formatEntree(const Son& son, const QString& uid) {
    const auto e = lisible(son);
    const AppareilSon* a = trouver(e.get(), uid);
    if (!a || a->canauxEntree < 1 || !(a->debit > 0))
        return std::nullopt;
    return Plateforme::FormatCapture{a->debit, a->canauxEntree};
}

std::optional<std::uint32_t> objetProcessus(const Son& son, std::int32_t pid) {
    const auto e = lisible(son);
    if (!e || pid < 1)
        return std::nullopt;
    // An entry with object 0 does not end the search: if a pid is listed with 0 and then with 42,
    // the result is 42.
    for (const auto& p : e->processus)
        if (p.pid == pid && p.objet != 0)
            return p.objet;
    return std::nullopt;
}

QString ligneHogMode() {
    return QStringLiteral("exclusivité des appareils sans objet sur ce système : rien à interdire");
}

void ecrireHogMode(const JournalCaptation& journal) {
    journal.decision(ligneHogMode());
}

}  // namespace HAL

// The audio layer is held by reference and must outlive this object.
EcouteHAL::EcouteHAL(Son& son, Relais relais) : son_(son), relais_(std::move(relais)) {}

// The listener captures this, so the subscription is dropped while the mutex, the targets and the
// relay still exist.
EcouteHAL::~EcouteHAL() {
    toutRetirer();
}

void EcouteHAL::suivre(const std::vector<QString>& appareils, const std::vector<std::uint32_t>& processus,
                       std::optional<std::uint32_t> tap) {
    // The new targets are built before the lock and moved in as a whole, so filtrer sees either
    // the old set or the new one, never a mixture. Duplicates collapse in the sets.
    Cibles c;
    for (const auto& uid : appareils)
        if (!uid.isEmpty() && !estAppareilQuorel(uid))
            c.appareils.insert(uid);
    c.processus.insert(processus.begin(), processus.end());
    c.tap = tap;
    bool abonne = false;
    {
        std::lock_guard garde(verrou_);
        cibles_ = std::move(c);
        abonne = abonnement_ != nullptr;
    }
    // The targets are already in place at this point, so an event that arrives during the
    // subscription below is judged against them.
    if (abonne)
        return;
    // Un seul abonnement, posé hors du verrou : la couche audio peut appeler
    // l'écouteur avant même de rendre la main.
    auto abonnement = son_.ecouter([this](const EvenementSon& e) {
        // filtrer has released the mutex by the time the relay runs, so a relay that calls back
        // into the getters does not deadlock.
        if (const auto ev = filtrer(e))
            relais_(*ev);
    });
    // The pointer is tested again because the lock was released while subscribing. If another
    // subscription got in first, the local one is dropped, and since it was declared before the
    // guard it is destroyed after the mutex is released.
    std::lock_guard garde(verrou_);
    if (!abonnement_)
        abonnement_ = std::move(abonnement);
}

void EcouteHAL::toutRetirer() {
    std::unique_ptr<Plateforme::AbonnementSon> ancien;
    {
        std::lock_guard garde(verrou_);
        ancien = std::move(abonnement_);
        // With empty targets, filtrer refuses process, device and capture format events at once.
        // System events are not tested against the targets and depend on the subscription alone.
        cibles_ = {};
    }
    // Détruit hors du verrou : un écouteur en cours peut encore le prendre.
    ancien.reset();
}

bool EcouteHAL::ecouteSysteme() const {
    std::lock_guard garde(verrou_);
    return abonnement_ != nullptr;
}

// Returns a copy, so the caller holds no reference to a set that suivre may replace.
std::set<QString> EcouteHAL::appareilsSuivis() const {
    std::lock_guard garde(verrou_);
    return cibles_.appareils;
}

std::set<std::uint32_t> EcouteHAL::processusSuivis() const {
    std::lock_guard garde(verrou_);
    return cibles_.processus;
}

std::optional<std::uint32_t> EcouteHAL::tapSuivi() const {
    std::lock_guard garde(verrou_);
    return cibles_.tap;
}

// System events pass without the lock because they depend on no target. The other genres read
// cibles_ and hold the mutex for that lookup.
std::optional<EvenementHAL> EcouteHAL::filtrer(const EvenementSon& e) const {
    using G = EvenementSon::Genre;
    using H = EvenementHAL::Genre;
    switch (e.genre) {
        case G::listeAppareils:
            return EvenementHAL{H::listeAppareils};
        case G::entreeParDefaut:
            return EvenementHAL{H::entreeParDefaut};
        case G::sortieParDefaut:
            return EvenementHAL{H::sortieParDefaut};
        case G::listeProcessus:
            return EvenementHAL{H::listeProcessus};
        case G::serviceRedemarre:
            return EvenementHAL{H::serviceRedemarre};
        case G::processus: {
            std::lock_guard garde(verrou_);
            if (!cibles_.processus.count(e.objet))
                return std::nullopt;
            return EvenementHAL::processus(e.objet);
        }
        case G::appareil: {
            std::lock_guard garde(verrou_);
            if (!cibles_.appareils.count(e.uid))
                return std::nullopt;
            return EvenementHAL::appareil(e.uid, e.propriete);
        }
        case G::formatCapture: {
            std::lock_guard garde(verrou_);
            // What counts is that a tap is followed; its number is not compared with the event.
            if (!cibles_.tap)
                return std::nullopt;
            return EvenementHAL{H::formatDuTap};
        }
    }
    return std::nullopt;
}

}  // namespace Captation
