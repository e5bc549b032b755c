// Le plan de captation : le micro, ce que font les deux voies, l'écho
// attendu, la plage de délai, les sorties suivies et les alertes ; à côté, le
// choix des canaux du micro et le son qu'aucune voie ne couvre.

#include "Core/Captation/Regles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Captation::Regles {

namespace {

// Covers both the classic and the low-energy transport; the rules that spare an unheld Bluetooth
// microphone all go through this test.
bool bluetooth(const Appareil& a) {
    return a.transport == TransportAudio::bluetooth || a.transport == TransportAudio::bluetoothLE;
}

bool entreeActiveDe(const ProcessusResolu& p) {
    return p.entreeActive;
}
bool sortieActiveDe(const ProcessusResolu& p) {
    return p.sortieActive;
}

template <typename L, typename T>
bool unDe(const L& liste, T test) {
    return std::any_of(liste.begin(), liste.end(), test);
}

// Keeps the keys of liste that are also in A. The result is a set, so the order of liste is lost,
// and callers that need the user's order walk contexte.acceptees again.
EnsembleCles inter(const EnsembleCles& A, const std::vector<CleApplication>& liste) {
    EnsembleCles r;
    for (const auto& k : liste)
        if (A.count(k))
            r.insert(k);
    return r;
}

// L'application a rendu le micro : vue au micro, plus aucune entrée, du son.
bool microRendu(const std::vector<ProcessusResolu>& fam, const EnsembleCles& vus) {
    return !vus.empty() && !unDe(fam, entreeActiveDe) && unDe(fam, sortieActiveDe);
}

// The fixed set, plus sonPendantAutreClient when the caller asks for suspension. planEux and
// sonNonCouvert both query this set, so they agree on when another client blocks the sound.
std::set<Mecanisme> perturbants(bool suspendreSiAutreClient) {
    auto m = mesuresPerturbantes();
    if (suspendreSiAutreClient)
        m.insert(Mecanisme::sonPendantAutreClient);
    return m;
}

// Brings the two halves of one device to a common uid: "X:input" and "X:output" both give "X". The
// lengths 6 and 7 are those of the suffixes, colon included, and must change with them.
QString sansSuffixe(const QString& uid) {
    if (uid.endsWith(QLatin1String(":input")))
        return uid.chopped(6);
    if (uid.endsWith(QLatin1String(":output")))
        return uid.chopped(7);
    return uid;
}

}  // namespace

std::set<Mecanisme> mesuresPerturbantes() {
    return {Mecanisme::traitementDeLaVoix, Mecanisme::reglageDuMicroPartage};
}

std::uint32_t sourceHautParleurs() {
    return quatreCar("ispk");
}

std::uint32_t sourceCasque() {
    return quatreCar("hdpn");
}

// Tries the sources from the most explicit to the least: the chosen device, the device of an
// accepted application, that of another client, then the default input. The first coherent uid
// wins, and its RangMicro records which step supplied it.
ChoixMicro choisirMicro(const Constat& constat, const std::vector<CleApplication>& acceptees,
                        const std::optional<QString>& choisi, const std::optional<QString>& dejaLu,
                        const std::optional<QString>& ouvrirMaintenant) {
    // A choice that is no longer coherent is not an error: the search goes on as if nothing had
    // been chosen.
    if (choisi && coherent(*choisi, constat))
        return ChoixMicro::lire(*choisi, RangMicro::choisi);

    // The microphone already being read is only a fallback, used further down when an accepted
    // application has an active input but none of its devices is coherent. A Bluetooth one also
    // has to be held by somebody else to qualify.
    std::optional<QString> repli;
    if (dejaLu && coherent(*dejaLu, constat)) {
        const Appareil* a = constat.appareil(dejaLu);
        if (a && (!bluetooth(*a) || tenuParUnAutre(*dejaLu, constat)))
            repli = dejaLu;
    }

    // The order of acceptees sets the priority. The family is resolved one key at a time, so that
    // the devices of the first application with an active input are examined before those of the
    // next.
    for (const auto& cle : acceptees) {
        std::vector<ProcessusResolu> actifs;
        for (const auto& p : famille({cle}, constat))
            if (p.entreeActive)
                actifs.push_back(p);
        if (actifs.empty())
            continue;
        for (const auto& p : actifs)
            for (const auto& uid : p.appareilsEntree)
                if (coherent(uid, constat))
                    return ChoixMicro::lire(uid, RangMicro::application);
        if (repli)
            return ChoixMicro::lire(*repli, RangMicro::dejaLu);
    }

    const EnsembleCles A(acceptees.begin(), acceptees.end());
    std::vector<ProcessusResolu> autres;
    // A process without a resolved identity counts as another client too: only Quorel itself and
    // the accepted applications are set aside.
    for (const auto& p : constat.processus)
        if (p.entreeActive && !p.estQuorel && !(p.identite && A.count(p.identite->cle)))
            autres.push_back(p);
    // Sorting by pid makes the choice independent of the order in which the processes were listed;
    // otherwise the microphone could change between two equivalent readings.
    std::stable_sort(autres.begin(), autres.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    for (const auto& p : autres)
        for (const auto& uid : p.appareilsEntree)
            if (coherent(uid, constat))
                return ChoixMicro::lire(uid, RangMicro::autreClient);

    if (const auto& defaut = constat.entreeParDefaut; defaut && coherent(*defaut, constat)) {
        const Appareil* a = constat.appareil(defaut);
        // A Bluetooth default input that nobody holds is not opened on its own: the plan waits. It
        // is read only if ouvrirMaintenant names this very uid; a request for another device has
        // no effect here.
        if (bluetooth(*a) && !tenuParUnAutre(*defaut, constat)) {
            if (ouvrirMaintenant == defaut)
                return ChoixMicro::lire(*defaut, RangMicro::parDefaut);
            return ChoixMicro::attendreBluetooth(*defaut);
        }
        return ChoixMicro::lire(*defaut, RangMicro::parDefaut);
    }
    return ChoixMicro::aucun();
}

// The tests run from the most general cause to the most specific, and the first match decides both
// the plan and its reason. A pause therefore hides a refused access, along with its alert.
// Suspending lets an open microphone stay open, while fermer gives it up.
PlanMoi planMoi(const Constat& constat, const ContextePlan& contexte, const std::vector<ProcessusResolu>& fam,
                const EnsembleCles& vus, const ChoixMicro& choix, std::vector<AlerteCaptation>& alertes) {
    if (contexte.enPause)
        return PlanMoi::suspendre(RaisonMoi::pause);
    if (constat.session == EtatSession::veille)
        return PlanMoi::suspendre(RaisonMoi::veilleDuMac);
    if (constat.session == EtatSession::autreUtilisateur)
        return PlanMoi::suspendre(RaisonMoi::autreSession);
    if (constat.autorisationMicro == AutorisationMicro::indeterminee)
        return PlanMoi::fermer(RaisonMoi::accesEnAttente);
    if (constat.autorisationMicro == AutorisationMicro::refusee) {
        alertes.push_back(AlerteCaptation::accesMicroRefuse());
        return PlanMoi::fermer(RaisonMoi::accesRefuse);
    }
    // Comes after the authorisation tests: without access the microphone is closed, not merely
    // suspended.
    if (contexte.parolesCoupees) {
        alertes.push_back(AlerteCaptation::parolesCoupees());
        return PlanMoi::suspendre(RaisonMoi::parolesCoupees);
    }
    if (microRendu(fam, vus) && !contexte.transcrireQuandMeme) {
        // Walks the accepted list rather than vus, so that the alert names the first application
        // in the user's order. When called from plan, vus is a subset of the accepted keys and
        // microRendu requires it to be non-empty, so a match is found.
        for (const auto& k : contexte.acceptees)
            if (vus.count(k)) {
                alertes.push_back(AlerteCaptation::microRendu(identite(k, constat).nom));
                return PlanMoi::suspendre(RaisonMoi::renduParLApplication);
            }
    }

    switch (choix.genre) {
        case ChoixMicro::Genre::lire: {
            const Appareil* a = constat.appareil(choix.uid);
            // A uid missing from the reading is still planned for reading; only the checks that
            // need the device's details are skipped.
            if (!a)
                return PlanMoi::lire(choix.uid);
            if (a->exclusivitePID) {
                // The tenant stays empty when the process holding the device is not listed or has
                // no identity; the alert is raised all the same and the microphone closed.
                std::optional<QString> tenant;
                for (const auto& p : constat.processus)
                    if (p.pid == *a->exclusivitePID) {
                        if (p.identite)
                            tenant = p.identite->nom;
                        break;
                    }
                alertes.push_back(AlerteCaptation::microEnExclusivite(tenant));
                return PlanMoi::fermer(RaisonMoi::exclusivite);
            }
            // These two alerts do not prevent reading. A device that reports no input volume is
            // not taken for a muted one: only a volume present and equal to zero counts.
            if (a->entreeCoupee || (a->volumeEntree && *a->volumeEntree == 0.0f))
                alertes.push_back(AlerteCaptation::microCoupeDansMacOS());
            if (bluetooth(*a) && !tenuParUnAutre(a->uid, constat))
                alertes.push_back(AlerteCaptation::qualiteAppel(a->nom));
            return PlanMoi::lire(choix.uid);
        }
        case ChoixMicro::Genre::aucun:
            if (contexte.source != SourceCaptation::microSeul)
                alertes.push_back(AlerteCaptation::aucunMicro());
            return PlanMoi::fermer(RaisonMoi::aucunMicro);
        case ChoixMicro::Genre::attendreBluetooth: {
            const Appareil* a = constat.appareil(choix.uid);
            // Shows the uid when the device has no entry in the reading, so the alert always has
            // something to display.
            alertes.push_back(AlerteCaptation::attenteMicroBluetooth(a ? a->nom : choix.uid));
            return PlanMoi::fermer(RaisonMoi::bluetoothNonTenu);
        }
    }
    return PlanMoi::fermer(RaisonMoi::aucunMicro);
}

// Works out the scope and the sound activity first, then applies the reasons to suspend, and only
// then decides between capturing and waiting. Since portee is built before any suspension, the
// final branches can use it directly.
PlanEux planEux(const Constat& constat, const ContextePlan& contexte, const EnsembleCles& acceptees,
                const EnsembleCles& ontJoue, const std::vector<ProcessusResolu>& fam,
                const std::vector<std::optional<IdentiteApplication>>& autres, std::vector<AlerteCaptation>& alertes) {
    if (contexte.source == SourceCaptation::microSeul)
        return PlanEux::aucun();

    std::optional<PorteeTap> portee;
    bool sonMaintenant = false;
    bool aJoue = false;
    if (contexte.source == SourceCaptation::applications) {
        // With no process in the family, portee stays empty, which later leads to attendreSon
        // without a scope and to the destruction of an existing tap.
        if (!fam.empty()) {
            std::vector<std::uint32_t> objets;
            std::vector<QString> bundles;
            for (const auto& p : fam) {
                objets.push_back(p.objet);
                if (p.bundleID)
                    bundles.push_back(*p.bundleID);
            }
            // Deduplicated and sorted lists make the scope independent of the order of the
            // processes. actionsEux compares it with the current scope, and a mere reordering
            // should not produce a porteeEux action.
            objets = sansDoublon(objets);
            std::sort(objets.begin(), objets.end());
            bundles = sansDoublon(bundles);
            std::sort(bundles.begin(), bundles.end());
            portee = PorteeTap::applications(std::move(objets), std::move(bundles));
        }
        sonMaintenant = unDe(fam, sortieActiveDe);
        aJoue = !ontJoue.empty();
    } else {
        // Here the scope is defined by what it leaves out: Quorel's own processes, so that the app
        // does not capture the sound it plays itself.
        std::vector<std::uint32_t> exclus;
        for (const auto& p : constat.processus)
            if (p.estQuorel)
                exclus.push_back(p.objet);
        exclus = sansDoublon(exclus);
        std::sort(exclus.begin(), exclus.end());
        portee = PorteeTap::toutLeMac(std::move(exclus));
        sonMaintenant = unDe(constat.processus, [](const auto& p) { return !p.estQuorel && p.sortieActive; });
        // In whole-Mac mode there is no per-application history: having played means playing now.
        aJoue = sonMaintenant;
    }

    if (contexte.enPause)
        return PlanEux::suspendre(RaisonEux::pause);
    if (constat.session == EtatSession::veille)
        return PlanEux::suspendre(RaisonEux::veilleDuMac);
    if (constat.session == EtatSession::autreUtilisateur)
        return PlanEux::suspendre(RaisonEux::autreSession);
    // An empty list that could not be read says nothing about what is running, so the voie is
    // suspended instead of being treated as having no application. If processes are listed despite
    // the failed reading, the plan continues with them.
    if (!constat.processusLisibles && constat.processus.empty())
        return PlanEux::suspendre(RaisonEux::releveIllisible);
    if (!portee) {
        // The alert is held back as soon as some other process has an active input, even though
        // nothing has been accepted yet.
        if (acceptees.empty() && !unDe(constat.processus, [](const auto& p) { return !p.estQuorel && p.entreeActive; }))
            alertes.push_back(AlerteCaptation::aucuneApplication());
        return PlanEux::attendreSon(std::nullopt);
    }
    if (perturbants(contexte.suspendreSiAutreClient).count(Mecanisme::sonPendantAutreClient) && !autres.empty()) {
        // Without earlier sound there is nothing to report as interrupted: the suspension still
        // applies, but no alert is raised.
        if (aJoue) {
            SonDe sonDe = SonDe::applications();
            if (contexte.source == SourceCaptation::toutLeMac) {
                sonDe = SonDe::mac();
            } else {
                std::vector<CleApplication> jouees;
                for (const auto& k : contexte.acceptees)
                    if (ontJoue.count(k))
                        jouees.push_back(k);
                // A name is given only when exactly one accepted application has played; with two
                // or more, the generic wording for applications remains.
                if (jouees.size() == 1)
                    sonDe = SonDe::application(identite(jouees.front(), constat).nom);
            }
            // autres is not empty here, but its first entry may have no identity; the alert then
            // goes out without a name.
            const auto& premier = autres.front();
            alertes.push_back(AlerteCaptation::autreClientDuMicro(
                sonDe, premier ? std::optional<QString>(premier->nom) : std::nullopt));
        }
        return PlanEux::suspendre(RaisonEux::autreClientDuMicro);
    }
    if (sonMaintenant)
        return PlanEux::capter(*portee);
    // Reserved for accepted applications that have never played. After a first sound, a silence
    // leads to the same waiting plan without an alert.
    if (contexte.source == SourceCaptation::applications && ontJoue.empty() && !contexte.acceptees.empty())
        alertes.push_back(AlerteCaptation::sansSonPourLInstant(identite(contexte.acceptees.front(), constat).nom));
    // Passing the scope, even during silence, lets actionsEux keep an existing tap and update it
    // rather than destroy it.
    return PlanEux::attendreSon(portee);
}

// Judges a single output; the order of the tests matters. A declared loudspeaker settles the
// question at once, then sharing a device with the microphone makes the answer uncertain before
// the transport or the headphone clues are read. An output that none of the tests recognises stays
// uncertain.
EchoApriori apriori(const QString& sortie, const Constat& constat, const std::optional<QString>& micro) {
    const Appareil* a = constat.appareil(sortie);
    if (!a)
        return EchoApriori::incertain;
    if (a->terminalSortie == TerminalAudio::hautParleur)
        return EchoApriori::probable;
    if (micro) {
        // Le même appareil : même uid, même uid sans suffixe d'entrée ou de
        // sortie, ou le même périphérique matériel.
        const Appareil* m = constat.appareil(micro);
        // The physical identifier counts only when it is not empty; otherwise two devices that
        // both lack one would pass for the same hardware.
        const bool meme = *micro == sortie || sansSuffixe(*micro) == sansSuffixe(sortie) ||
                          (m && !m->physique.isEmpty() && m->physique == a->physique);
        if (meme)
            return EchoApriori::incertain;
    }
    if (a->terminalSortie == TerminalAudio::hdmi || a->terminalSortie == TerminalAudio::displayPort)
        return EchoApriori::probable;
    if (a->sourceSortie == sourceHautParleurs())
        return EchoApriori::probable;
    if (a->transport == TransportAudio::hdmi || a->transport == TransportAudio::displayPort ||
        a->transport == TransportAudio::airplay)
        return EchoApriori::probable;
    if (a->terminalSortie == TerminalAudio::casque)
        return EchoApriori::improbable;
    if (a->sourceSortie == sourceCasque())
        return EchoApriori::improbable;
    if (a->uid == QLatin1String("BuiltInHeadphoneOutputDevice"))
        return EchoApriori::improbable;
    return EchoApriori::incertain;
}

// Combines several outputs: one probable is enough for probable, while improbable requires all of
// them to be improbable. Headphones together with an unrecognised output therefore give uncertain.
EchoApriori prioriEcho(const Constat& constat, const std::vector<QString>& sorties,
                       const std::optional<QString>& micro) {
    std::vector<QString> liste = sorties;
    if (liste.empty()) {
        if (!constat.sortieParDefaut)
            return EchoApriori::incertain;
        liste = {*constat.sortieParDefaut};
    }
    std::vector<QString> jugees;
    for (const auto& uid : liste) {
        const Appareil* a = constat.appareil(uid);
        // An aggregate is judged through its sub-devices, one level deep, and not by its own
        // characteristics. An output that is unknown or has no sub-devices is judged as it stands,
        // so jugees is never empty.
        if (a && !a->sousAppareils.empty())
            jugees.insert(jugees.end(), a->sousAppareils.begin(), a->sousAppareils.end());
        else
            jugees.push_back(uid);
    }
    bool toutesImprobables = true;
    for (const auto& uid : jugees) {
        const EchoApriori e = apriori(uid, constat, micro);
        if (e == EchoApriori::probable)
            return EchoApriori::probable;
        if (e != EchoApriori::improbable)
            toutesImprobables = false;
    }
    return toutesImprobables ? EchoApriori::improbable : EchoApriori::incertain;
}

PlanCaptation plan(const Constat& constat, const ContextePlan& contexte) {
    const EnsembleCles A(contexte.acceptees.begin(), contexte.acceptees.end());
    // The histories may mention applications that are no longer accepted. J and V keep only the
    // current ones, so that a removed application influences neither the alerts nor the microphone
    // rule.
    const EnsembleCles J = inter(A, contexte.ayantJoue);
    const EnsembleCles V = inter(A, contexte.vusAuMicro);
    const auto fam = famille(A, constat);

    PlanCaptation p;
    const auto ordinaire = [&] {
        return choisirMicro(constat, contexte.acceptees, contexte.microChoisi, contexte.microLu,
                            contexte.ouvrirMaintenant);
    };
    // The application has released the microphone but transcription must go on. The ordinary
    // choice would ignore microLu here, since it uses that fallback only for an application with
    // an active input. The order becomes: the coherent choice, the microphone already read, then a
    // search in which the default input is passed as ouvrirMaintenant, so a Bluetooth default is
    // opened instead of waited for.
    if (microRendu(fam, V) && contexte.transcrireQuandMeme) {
        if (contexte.microChoisi && coherent(*contexte.microChoisi, constat))
            p.choixMicro = ordinaire();
        else if (contexte.microLu && coherent(*contexte.microLu, constat))
            p.choixMicro = ChoixMicro::lire(*contexte.microLu, RangMicro::dejaLu);
        else
            p.choixMicro = choisirMicro(constat, contexte.acceptees, contexte.microChoisi, contexte.microLu,
                                        constat.entreeParDefaut ? constat.entreeParDefaut : contexte.ouvrirMaintenant);
    } else {
        p.choixMicro = ordinaire();
    }

    p.autresClients = autresClients(constat, contexte);
    // planMoi needs the microphone chosen above and planEux the list of other clients. Both write
    // to p.alertes, where the microphone's alerts therefore come first.
    p.moi = planMoi(constat, contexte, fam, V, p.choixMicro, p.alertes);
    p.eux = planEux(constat, contexte, A, J, fam, p.autresClients, p.alertes);

    for (const auto& proc : fam)
        for (const auto& uid : proc.appareilsSortie) {
            // Each output is kept once, in the order met, leaving out Quorel's own devices and
            // those that are gone or have no output channel. The default output is used only if
            // nothing remains.
            if (std::find(p.sortiesSuivies.begin(), p.sortiesSuivies.end(), uid) != p.sortiesSuivies.end() ||
                estAppareilQuorel(uid))
                continue;
            const Appareil* a = constat.appareil(uid);
            if (!a || !a->vivant || a->canauxSortie < 1)
                continue;
            p.sortiesSuivies.push_back(uid);
        }
    if (p.sortiesSuivies.empty() && constat.sortieParDefaut)
        p.sortiesSuivies = {*constat.sortieParDefaut};

    // The microphone counts for the echo and the latency only if the plan actually reads it; a
    // suspended or closed one leaves micro empty.
    const std::optional<QString> micro =
        p.moi.genre == PlanMoi::Genre::lire ? std::optional<QString>(p.moi.uid) : std::nullopt;
    p.apriori = prioriEcho(constat, p.sortiesSuivies, micro);

    // Adds the latency of the first followed output to that of the microphone; a device that is
    // not found contributes nothing.
    double latences = 0;
    if (!p.sortiesSuivies.empty())
        if (const Appareil* a = constat.appareil(p.sortiesSuivies.front()))
            latences += a->latenceSortie;
    if (const Appareil* m = constat.appareil(micro))
        latences += m->latenceEntree;
    // The upper bound is 1.5 times the latencies plus a 0.03 margin, held between 0.25 and 3.0.
    // Latencies of 0.3 give 1.5 × 0.33 = 0.495; none at all would give 0.045, raised to 0.25; 2.5
    // would give 3.795, lowered to 3.0.
    p.plageDelai = {-0.05, std::max(std::min(std::max(1.5 * (latences + 0.03), 0.25), 3.0), -0.05)};
    return p;
}

// Works in two stages: a candidate is computed from this call's measurements alone, then the
// hysteresis in etat decides whether it replaces the selection in force. What is returned may
// therefore differ from the candidate.
SelectionCanaux choisirCanaux(std::int64_t nombre, const std::vector<std::int64_t>& paireStereo,
                              const std::vector<float>& niveauxDB, const std::vector<bool>& zerosExacts,
                              EtatCanaux& etat, double maintenant) {
    const std::int64_t m = nombre < 2 ? 1 : nombre;
    const auto zeros = [&](std::int64_t i) {
        // A channel beyond the end of zerosExacts is presumed to be alive, so a short or empty
        // vector excludes nothing.
        return i < std::int64_t(zerosExacts.size()) && zerosExacts[std::size_t(i)];
    };
    std::vector<std::int64_t> actifs;
    for (std::int64_t i = 0; i < m; ++i)
        if (!zeros(i))
            actifs.push_back(i);

    SelectionCanaux candidate;
    // The pair is used only if both numbers lie between 1 and m and neither channel is all zeros.
    // The subtraction converts them to indices: the pair {1, 2} selects channels 0 and 1.
    const bool paire = paireStereo.size() == 2 && paireStereo[0] >= 1 && paireStereo[0] <= m && paireStereo[1] >= 1 &&
                       paireStereo[1] <= m && !zeros(paireStereo[0] - 1) && !zeros(paireStereo[1] - 1);
    if (paire) {
        candidate = {{paireStereo[0] - 1, paireStereo[1] - 1}, RaisonCanaux::paireStereo};
    } else if (m > 2) {
        const float moinsInfini = -std::numeric_limits<float>::infinity();
        const auto niveau = [&](std::int64_t i) {
            return i < std::int64_t(niveauxDB.size()) ? niveauxDB[std::size_t(i)] : moinsInfini;
        };
        float plusHaut = moinsInfini;
        for (const auto i : actifs)
            plusHaut = std::max(plusHaut, niveau(i));
        // The threshold is relative to the loudest live channel. With levels of -20, -24 and -40
        // it is -26, so channels 0 and 1 are kept. If no level is known, both sides are minus
        // infinity and every live channel passes.
        const double seuil = double(plusHaut) - seuilCanauxDB;
        candidate.raison = RaisonCanaux::actifs;
        for (const auto i : actifs)
            if (double(niveau(i)) >= seuil)
                candidate.canaux.push_back(i);
        // Happens when all the channels are zeros; the selection must not be empty, so the first
        // channel is taken.
        if (candidate.canaux.empty())
            candidate.canaux = {0};
    } else {
        candidate.raison = RaisonCanaux::tous;
        candidate.canaux = actifs;
        // With one or two channels, total silence selects them all rather than none.
        if (candidate.canaux.empty())
            for (std::int64_t i = 0; i < m; ++i)
                candidate.canaux.push_back(i);
    }

    // The first call has nothing to stabilise: its candidate is adopted at once.
    if (!etat.retenue) {
        etat.retenue = candidate;
        etat.candidate.reset();
        etat.candidateDepuis.reset();
        return candidate;
    }
    // Returning to the selection in force cancels any pending change, so a brief fluctuation does
    // not add to the next one.
    if (candidate == *etat.retenue) {
        etat.candidate.reset();
        etat.candidateDepuis.reset();
        return *etat.retenue;
    }
    if (etat.candidate && candidate == *etat.candidate && etat.candidateDepuis) {
        // A candidate first seen at 10.0 and unchanged on later calls replaces the selection at
        // the first call from 12.0 onwards. Until then the old one is returned.
        if (maintenant - *etat.candidateDepuis >= hystereseCanaux) {
            etat.retenue = candidate;
            etat.candidate.reset();
            etat.candidateDepuis.reset();
            return candidate;
        }
        return *etat.retenue;
    }
    // A different candidate restarts the count from now, even if another one was already waiting.
    etat.candidate = candidate;
    etat.candidateDepuis = maintenant;
    return *etat.retenue;
}

// Looks for an accepted application that uses the microphone but stays silent while some process
// outside the accepted families is playing. It returns that application's key, or nothing as soon
// as one condition fails.
std::optional<CleApplication> sonNonCouvert(const Constat& constat, const EnsembleCles& acceptees,
                                            const EnsembleCles& ayantJoue, bool suspendreSiAutreClient,
                                            std::optional<double> microDepuis,
                                            const std::map<std::uint32_t, double>& sortiesClient, double maintenant) {
    if (!microDepuis)
        return std::nullopt;
    // When another client suspends the sound voie, the lack of coverage is already explained, so
    // nothing is reported.
    if (perturbants(suspendreSiAutreClient).count(Mecanisme::sonPendantAutreClient)) {
        EnsembleCles J;
        for (const auto& k : ayantJoue)
            if (acceptees.count(k))
                J.insert(k);
        if (!autresClients(constat, acceptees, J).empty())
            return std::nullopt;
    }
    std::set<std::uint32_t> suivis;
    for (const auto& p : famille(acceptees, constat))
        suivis.insert(p.objet);
    bool trouve = false;
    for (const auto& p : constat.processus) {
        if (p.estQuorel || !p.sortieActive || suivis.count(p.objet))
            continue;
        const auto it = sortiesClient.find(p.objet);
        // The recorded time must not precede microDepuis and must be at least delaiSonNonCouvert
        // old. With the microphone since 100 and an output recorded at 105, the process counts
        // from 115; an output recorded at 95 never does. A process with no record is skipped.
        if (it == sortiesClient.end() || it->second < *microDepuis || maintenant - it->second < delaiSonNonCouvert)
            continue;
        trouve = true;
        break;
    }
    if (!trouve)
        return std::nullopt;
    // Goes through the set in key order, not in order of acceptance. The family must have an
    // active input and no active output; an application that is itself playing is already covered.
    for (const auto& k : acceptees) {
        const auto fam = famille({k}, constat);
        if (unDe(fam, entreeActiveDe) && !unDe(fam, sortieActiveDe))
            return k;
    }
    return std::nullopt;
}

}  // namespace Captation::Regles
