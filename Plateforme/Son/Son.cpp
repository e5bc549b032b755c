/*
 * Searches snapshots of the audio state and compares two of them to produce the events that
 * listeners receive. evenementsEntre pairs devices by uid and processes by objet, and leaves the
 * details of a surviving device to evenementsAppareil. The comparison keeps nothing between calls:
 * the caller supplies both states. The host clock at the end is independent of the rest.
 */
#include "Son.h"

#include <algorithm>
#include <ctime>

namespace Plateforme {

// The pointer refers to an element of appareils, so it holds only while this state lives and its
// vector is unchanged.
const AppareilSon* EtatSon::appareil(const QString& uid) const {
    for (const auto& a : appareils)
        if (a.uid == uid)
            return &a;
    return nullptr;
}

const ProcessusSon* EtatSon::processusDe(std::uint32_t objet) const {
    for (const auto& p : processus)
        if (p.objet == objet)
            return &p;
    return nullptr;
}

bool PorteeSon::contient(std::uint32_t objet) const {
    const bool liste = std::find(processus.begin(), processus.end(), objet) != processus.end();
    // The same list includes or excludes depending on genre: when empty, applications contains no
    // process and toutLeSysteme contains them all.
    return genre == Genre::applications ? liste : !liste;
}

namespace {

// Sends one event per group, however many of its fields moved: new channel counts and a new buffer
// size together give a single format event.
void evenementsAppareil(const AppareilSon& a, const AppareilSon& b, std::vector<EvenementSon>& sortie) {
    auto signaler = [&](ProprieteSon p) { sortie.push_back({EvenementSon::Genre::appareil, 0, b.uid, p}); };
    if (a.vivant != b.vivant)
        signaler(ProprieteSon::vie);
    if (a.debit != b.debit)
        signaler(ProprieteSon::debit);
    if (a.canauxEntree != b.canauxEntree || a.canauxSortie != b.canauxSortie || a.tailleTampon != b.tailleTampon)
        signaler(ProprieteSon::format);
    if (a.entreeCoupee != b.entreeCoupee || a.sortieCoupee != b.sortieCoupee)
        signaler(ProprieteSon::coupure);
    if (a.volumeEntree != b.volumeEntree || a.volumeSortie != b.volumeSortie)
        signaler(ProprieteSon::volume);
    if (a.sourceSortie != b.sourceSortie || a.terminalEntree != b.terminalEntree ||
        a.terminalSortie != b.terminalSortie)
        signaler(ProprieteSon::source);
    if (a.enMarche != b.enMarche)
        signaler(ProprieteSon::marche);
}

}  // namespace

std::vector<EvenementSon> evenementsEntre(const EtatSon& avant, const EtatSon& apres) {
    using G = EvenementSon::Genre;
    std::vector<EvenementSon> sortie;
    // objet is paired with the uid so that a device recreated under the same name still changes
    // the list. Order counts as well.
    std::vector<std::pair<QString, std::uint32_t>> ua, ub;
    for (const auto& a : avant.appareils)
        ua.emplace_back(a.uid, a.objet);
    for (const auto& b : apres.appareils)
        ub.emplace_back(b.uid, b.objet);
    if (ua != ub)
        sortie.push_back({G::listeAppareils});
    for (const auto& b : apres.appareils) {
        const AppareilSon* a = avant.appareil(b.uid);
        // A new or recreated device is covered by the list event alone; its properties are
        // compared only when it is the same server object.
        if (a && a->objet == b.objet)
            evenementsAppareil(*a, b, sortie);
    }
    if (avant.entreeParDefaut != apres.entreeParDefaut)
        sortie.push_back({G::entreeParDefaut});
    if (avant.sortieParDefaut != apres.sortieParDefaut)
        sortie.push_back({G::sortieParDefaut});
    std::vector<std::uint32_t> pa, pb;
    for (const auto& p : avant.processus)
        pa.push_back(p.objet);
    for (const auto& p : apres.processus)
        pb.push_back(p.objet);
    if (pa != pb)
        sortie.push_back({G::listeProcessus});
    for (const auto& p : apres.processus) {
        const ProcessusSon* q = avant.processusDe(p.objet);
        // Any differing field, including those of its streams, gives one event for the process.
        if (q && !(*q == p))
            sortie.push_back({G::processus, p.objet});
    }
    return sortie;
}

std::uint64_t Son::hoteMaintenant() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Widened to 64 bits before multiplying: 2 s and 5 ns give 2000000005.
    return std::uint64_t(t.tv_sec) * 1000000000ull + std::uint64_t(t.tv_nsec);
}

}  // namespace Plateforme
