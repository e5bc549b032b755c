/*
 * Runs a meeting's capture: it receives user gestures, audio hardware events, measurements and
 * system sleep or session changes, and turns them into voice rebuilds, alerts, published states
 * and end-of-meeting notices. The meeting's state is handled on file_, to which the other queues
 * and callbacks post their results. Opening and closing hardware happens on one queue per voice,
 * so a slow device does not hold up decisions. Most inputs either mark a voice as due or update a
 * fact, then reach reevaluer, directly or through a short grouping delay. Two clocks coexist: host
 * seconds, and meeting time, which stops during a suspension.
 */
#include "Core/Captation/Superviseur.h"

#include "Core/Captation/MemoireCouplage.h"
#include "Core/Captation/Sante.h"
#include "Core/Defauts.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Systeme/Veille.h"

#include <QtCore/QMetaObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Captation {

namespace {

const QString kSonVerifie = QStringLiteral("quorel.captation.sonVerifie");
const QString kRaisonActivite = QStringLiteral("Enregistrement d'une réunion");

QString booleen(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Sur le fil de la doublure ou du service de veille.
void surLeFilDe(QObject& objet, std::function<void()> travail) {
    // With AutoConnection the work runs at once if the caller is already on the object's thread,
    // and is queued there otherwise.
    QMetaObject::invokeMethod(&objet, std::move(travail), Qt::AutoConnection);
}

}  // namespace

// ---- Construction ----

std::shared_ptr<SuperviseurCaptation> SuperviseurCaptation::creer(ServicesCaptation services, JournalCaptation journal) {
    // Construction takes two steps because weak_from_this, which construire needs for its
    // callbacks, yields nothing until a shared_ptr owns the object.
    std::shared_ptr<SuperviseurCaptation> s(new SuperviseurCaptation(services, journal));
    s->construire();
    return s;
}

SuperviseurCaptation::SuperviseurCaptation(ServicesCaptation services, JournalCaptation journal)
    : services_(services),
      journal_(journal),
      file_(QStringLiteral("fr.quorel.captation")),
      fileEcoute_(QStringLiteral("fr.quorel.captation.ecoute")),
      fileMoi_(QStringLiteral("fr.quorel.captation.moi")),
      fileEux_(QStringLiteral("fr.quorel.captation.eux")) {}

void SuperviseurCaptation::construire() {
    echo_ = std::make_unique<EchoMaison>(ReglagesCouplage{}, ReglagesPorte{},
                                         std::make_shared<MemoireCouplageDefaults>(services_.defauts));
    traitement_ = std::make_unique<TraitementCaptation>(horloge_, *echo_, journal_);
    micro_ = std::make_unique<CapteurMicro>(services_.son, journal_);
    son_ = std::make_unique<CapteurSon>(services_.son, journal_);

    // The supervisor owns the listener and the processing that store these callbacks, so a strong
    // pointer in them would form a cycle and it would never be destroyed. The weak pointer is
    // locked on file_, at the moment the work runs.
    const std::weak_ptr<SuperviseurCaptation> faibleSuperviseur = weak_from_this();
    ecoute_ = std::make_unique<EcouteHAL>(services_.son, [this, faibleSuperviseur](const EvenementHAL& e) {
        fileEcoute_.executer([this, faibleSuperviseur, e] {
            file_.executer([faibleSuperviseur, e] {
                if (const auto s = faibleSuperviseur.lock())
                    s->evenement(e);
            });
        });
    });
    traitement_->surMesure = [this, faibleSuperviseur](const MesureSignal& m, const std::vector<float>& niveaux) {
        file_.executer([faibleSuperviseur, m, niveaux] {
            if (const auto s = faibleSuperviseur.lock())
                s->recevoir(m, niveaux);
        });
    };
    traitement_->surPremierSonEux = [this, faibleSuperviseur] {
        file_.executer([faibleSuperviseur] {
            if (const auto s = faibleSuperviseur.lock())
                s->premierSonEux();
        });
    };
}

SuperviseurCaptation::~SuperviseurCaptation() {
    // Disconnecting first stops new sleep and session signals from being posted to file_ while the
    // queues are being closed.
    for (const auto& c : observateurs_)
        QObject::disconnect(c);
    file_.fermer();
    fileEcoute_.fermer();
    ecoute_.reset();
    fileMoi_.fermer();
    fileEux_.fermer();
}

double SuperviseurCaptation::hoteSecondes() {
    // Host time keeps running while the meeting is paused. It serves event grouping, probes and
    // the end of the meeting, and must not be mixed with the instant of a measurement, which is in
    // meeting time.
    return double(Plateforme::Horloge::courante().hoteNs()) / 1e9;
}

double SuperviseurCaptation::reunionMaintenant() const {
    return horloge_.maintenant();
}

void SuperviseurCaptation::plusTard(double secondes, std::function<void(SuperviseurCaptation&)> travail) {
    // A deadline already past gives a negative delay, brought back to 0. The value is rounded to
    // the nearest millisecond, which is why the grouping check allows a tolerance of 1 ms.
    const auto ms = std::int64_t(std::llround(std::max(0.0, secondes) * 1000.0));
    file_.plusTard(ms, faible(), [this, travail = std::move(travail)] { travail(*this); });
}

int SuperviseurCaptation::generation(VoieCaptation voie) const {
    // A voice that has no entry counts as generation 0, and reading it does not create one.
    const auto it = generation_.find(voie);
    return it == generation_.end() ? 0 : it->second;
}

int SuperviseurCaptation::tentatives(VoieCaptation voie) const {
    const auto it = tentatives_.find(voie);
    return it == tentatives_.end() ? 0 : it->second;
}

// ---- Les opérations publiques ----

void SuperviseurCaptation::preparer() {
    // Holding a strong pointer keeps the supervisor alive until the queued work has run. The other
    // public operations that post to a queue do the same.
    file_.executer([s = shared_from_this()] {
        s->ecrireHogMode();
        s->ecoute_->suivre({}, {}, std::nullopt);
        s->publierDisponibilite(HAL::appareils(s->services_.son));
        s->poserObservateursSysteme();
    });
}

void SuperviseurCaptation::poserAutorisationMicro(AutorisationMicro autorisation) {
    file_.executer([s = shared_from_this(), autorisation] {
        s->autorisationObtenue_ = autorisation;
        s->reevaluer(std::nullopt);
    });
}

void SuperviseurCaptation::sonderAutorisationSon() {
    // Runs on the queue that also destroys the tap, so the probe and that work never overlap.
    fileEux_.executer(
        [s = shared_from_this()] { CapteurSon::sonderAutorisation(s->services_.son, s->journal_); });
}

void SuperviseurCaptation::poserDrapeauAutreClient(bool actif) {
    file_.executer([s = shared_from_this(), actif] { s->suspendreSiAutreClient_ = actif; });
}

void SuperviseurCaptation::demarrer(DemandeCaptation demande, SortiesCaptation sorties,
                                    std::function<void(Erreur)> fini) {
    file_.executer([s = shared_from_this(), demande = std::move(demande), sorties, fini = std::move(fini)] {
        s->demarrerSurFile(demande, sorties, fini);
    });
}

void SuperviseurCaptation::remplacerPuits(PuitsVoie* moi, PuitsVoie* eux, std::function<void()> fini) {
    // The processing receives the new sinks directly, and sorties_ is only the supervisor's copy,
    // updated separately on file_. The completion callback belongs to the processing and does not
    // wait for that copy.
    traitement_->remplacerPuits(moi, eux, std::move(fini));
    file_.executer([s = shared_from_this(), moi, eux] {
        s->sorties_.moi = moi;
        s->sorties_.eux = eux;
    });
}

void SuperviseurCaptation::arreter(std::function<void()> fini) {
    file_.executer([s = shared_from_this(), fini = std::move(fini)]() mutable { s->arreterSurFile(std::move(fini)); });
}

void SuperviseurCaptation::geste(GesteCaptation geste) {
    file_.executer([s = shared_from_this(), geste = std::move(geste)] { s->gesteSurFile(geste); });
}

// ---- Démarrage et arrêt ----

void SuperviseurCaptation::demarrerSurFile(const DemandeCaptation& demande, const SortiesCaptation& sorties,
                                           const std::function<void(Erreur)>& fini) {
    // A second start is refused before anything is reset, so the running meeting keeps its state
    // and its sinks.
    if (enCours_) {
        if (fini)
            fini(ErreurCaptation::dejaEnCours);
        return;
    }
    reinitialiserLaSeance();
    enCours_ = true;
    sorties_ = sorties;
    source_ = demande.source;
    // Applications are unique by key: if the request names the same key twice, the first one is
    // kept.
    for (const auto& a : demande.acceptees)
        if (std::none_of(acceptees_.begin(), acceptees_.end(), [&](const auto& x) { return x.cle == a.cle; }))
            acceptees_.push_back(a);
    microChoisi_ = demande.microChoisi;
    references_ = ReferencesNiveauMicro::lire();
    sonVerifie_ = services_.defauts.booleen(kSonVerifie, false);
    activite_ = true;
    Plateforme::Veille& veille = services_.veille;
    // The sleep service is called on its own thread. The activite_ flag set just before remembers
    // that an activity was begun, so that stopping ends it once.
    surLeFilDe(veille, [&veille] { veille.commencerActivite(kRaisonActivite); });
    horloge_.demarrer();
    // The sinks are in place before the processing starts, so its first output already has a
    // destination.
    traitement_->poserPuits(sorties_);
    traitement_->demarrer();
    demarrerMinuteries();
    journal_.decision(QStringLiteral("démarrage : source %1, %2 application(s) acceptée(s), règle de l'autre client %3")
                          .arg(brut(source_))
                          .arg(acceptees_.size())
                          .arg(suspendreSiAutreClient_ ? QStringLiteral("active") : QStringLiteral("levée")));
    // session_ survives from one meeting to the next and may already say asleep or another user.
    // The meeting then starts suspended, without waiting for a new system event.
    if (session_ != EtatSession::active)
        appliquerSuspension();
    reevaluer(std::nullopt);
    // Success means that the start was accepted and a first evaluation requested, not that both
    // voices are already delivering sound.
    if (fini)
        fini(std::nullopt);
}

void SuperviseurCaptation::arreterSurFile(std::function<void()> fini) {
    // Stopping when no meeting runs is not an error: the completion is simply called at once.
    if (!enCours_) {
        if (fini)
            fini();
        return;
    }
    // Lowered first, so that events, measurements and gestures still waiting on file_ are ignored
    // when their turn comes.
    enCours_ = false;
    arreterMinuteries();
    // Work sent to the voice queues carries the generation it was started with. Advancing both
    // here sets apart the results of openings still in progress.
    avancerGeneration(VoieCaptation::moi);
    avancerGeneration(VoieCaptation::eux);
    {
        std::lock_guard garde(verrouVoies_);
        autorisationEux_ = {};
    }
    // The level reference is saved now because terminerLArret later clears the microphone's
    // identity and its ring. Without an open microphone there is no uid to file the session under.
    if (materiel_.moi.genre == MaterielMoi::Genre::ouvert && suivi_.count(VoieCaptation::moi))
        if (ReferencesNiveauMicro::ajouterSeance(materiel_.moi.uid, suivi_[VoieCaptation::moi]))
            journal_.appareil(QStringLiteral("référence de niveau mise à jour pour le micro lu"), materiel_.moi.uid);

    // Les deux voies se ferment en parallèle ; la suite attend les deux.
    auto restantes = std::make_shared<int>(2);
    auto suite = std::make_shared<std::function<void()>>(std::move(fini));
    auto uneDeMoins = [s = shared_from_this(), restantes, suite] {
        s->file_.executer([s, restantes, suite] {
            // A plain counter is enough although two queues report, because both decrements are
            // made on file_. The voice that finishes last triggers the rest of the stop.
            if (--*restantes == 0)
                s->terminerLArret(std::move(*suite));
        });
    };
    // The device is closed before its processing is unplugged. The raw this stays valid because
    // uneDeMoins holds a strong pointer.
    fileMoi_.executer([this, uneDeMoins] {
        micro_->fermer();
        traitement_->debrancher(VoieCaptation::moi);
        uneDeMoins();
    });
    fileEux_.executer([this, uneDeMoins] {
        son_->detruire();
        traitement_->debrancher(VoieCaptation::eux);
        uneDeMoins();
    });
}

void SuperviseurCaptation::terminerLArret(std::function<void()> fini) {
    materiel_ = EtatMateriel{};
    formatMoi_.reset();
    formatEux_.reset();
    auto suite = std::make_shared<std::function<void()>>(std::move(fini));
    // The processing stops only after both voices are unplugged. Its callback returns to file_,
    // since what follows changes the supervisor's state.
    traitement_->arreter([s = shared_from_this(), suite] {
        s->file_.executer([s, suite] {
            if (s->activite_) {
                s->activite_ = false;
                Plateforme::Veille& veille = s->services_.veille;
                surLeFilDe(veille, [&veille] { veille.finirActivite(); });
            }
            // Balances the suspension if the meeting was stopped while paused. Only the clock is
            // resumed, as the processing has just been stopped.
            if (s->suspensionAppliquee_)
                s->horloge_.reprendre();
            s->suspensionAppliquee_ = false;
            s->ecoute_->suivre({}, {}, std::nullopt);
            s->journal_.decision(QStringLiteral("arrêt : voies fermées, puits vidés"));
            s->reinitialiserLaSeance();
            // The reset has cleared the last state, so a neutral one is stored and published. The
            // completion comes afterwards, so its caller finds the stop already published.
            s->dernierEtat_ = EtatCaptation{};
            if (s->publier)
                s->publier(*s->dernierEtat_);
            if (*suite)
                (*suite)();
        });
    });
}

void SuperviseurCaptation::reinitialiserLaSeance() {
    // Brings back to zero what belongs to one meeting. The system session, the permission obtained
    // and the other-client rule are kept because they describe the machine or the settings. The
    // generations are kept too: restarting their count could let a late result from the previous
    // meeting match the new one.
    sorties_ = {};
    acceptees_.clear();
    ayantJoue_.clear();
    vusAuMicro_.clear();
    ontJoueAuMicro_.clear();
    microChoisi_.reset();
    ouvrirMaintenant_.reset();
    transcrireQuandMeme_ = false;
    parolesCoupees_ = false;
    enPause_ = false;
    dues_.clear();
    tentatives_ = {{VoieCaptation::moi, 0}, {VoieCaptation::eux, 0}};
    relanceApres_.clear();
    derniereRoute_.clear();
    echecsCreationEux_ = 0;
    suivi_ = {{VoieCaptation::moi, {}}, {VoieCaptation::eux, {}}};
    reparation_ = {};
    suiviFin_ = {};
    etatCanaux_ = {};
    selectionCanaux_.reset();
    constat_.reset();
    plan_.reset();
    alertes_.clear();
    contexteEchoCourant_.reset();
    dernierEtat_.reset();
    dernierMicroLu_.reset();
    microChange_.reset();
    microDisparu_.reset();
    moiDemarreDepuis_.reset();
    euxDemarreDepuis_.reset();
    autresVideDepuis_.reset();
    suspenduParAutre_ = false;
    autresRetenus_.clear();
    constatGele_ = false;
    sortiesDepuis_.clear();
    microDepuis_.reset();
    clientsDuMicro_.clear();
    chuteVoix_.reset();
    voixAttenueeLevee_ = false;
    repriseDepuis_.reset();
    releveFinAIgnorer_ = false;
    finAnnoncee_ = false;
    euxEntendu_ = false;
    premierEvenement_.reset();
    dernierEvenement_.reset();
}

void SuperviseurCaptation::poserObservateursSysteme() {
    // Preparation may be requested several times, but a second set of connections would handle
    // each sleep or wake signal twice.
    if (observateursPoses_)
        return;
    observateursPoses_ = true;
    Plateforme::Veille& veille = services_.veille;
    const std::weak_ptr<SuperviseurCaptation> f = weak_from_this();
    // Reçus sur la file du superviseur ; le délai de mise en veille est rendu
    // une fois la veille prise en compte.
    observateurs_.push_back(QObject::connect(&veille, &Plateforme::Veille::veilleImminente, file_.contexte(), [f] {
        if (const auto s = f.lock()) {
            s->systeme(EvenementSysteme::veille);
            Plateforme::Veille& v = s->services_.veille;
            surLeFilDe(v, [&v] { v.liberer(); });
        }
    }));
    observateurs_.push_back(QObject::connect(&veille, &Plateforme::Veille::reveil, file_.contexte(), [f] {
        if (const auto s = f.lock())
            s->systeme(EvenementSysteme::reveil);
    }));
    observateurs_.push_back(
        QObject::connect(&veille, &Plateforme::Veille::sessionActiveChangee, file_.contexte(), [f](bool active) {
            if (const auto s = f.lock())
                s->systeme(active ? EvenementSysteme::sessionActive : EvenementSysteme::sessionInactive);
        }));
}

// ---- Gestes, suspension, minuteries ----

void SuperviseurCaptation::gesteSurFile(const GesteCaptation& g) {
    // Gestures have no effect outside a meeting; they are not kept for the next one.
    if (!enCours_)
        return;
    using C = GesteCaptation::Cas;
    switch (g.cas) {
        case C::source:
            source_ = g.valeurSource;
            break;
        case C::accepter:
            if (std::none_of(acceptees_.begin(), acceptees_.end(),
                             [&](const auto& a) { return a.cle == g.application.cle; }))
                acceptees_.push_back(g.application);
            break;
        case C::retirer:
            acceptees_.erase(std::remove_if(acceptees_.begin(), acceptees_.end(),
                                            [&](const auto& a) { return a.cle == g.application.cle; }),
                             acceptees_.end());
            // Forgetting what the application has done means that, if it is accepted again later,
            // it does not inherit its earlier activity.
            ayantJoue_.erase(g.application.cle);
            vusAuMicro_.erase(g.application.cle);
            break;
        case C::micro:
            // An empty uid returns to the automatic choice.
            microChoisi_ = g.uid;
            break;
        case C::transcrireQuandMeme:
            transcrireQuandMeme_ = g.oui;
            break;
        case C::couperMesParoles:
            parolesCoupees_ = g.oui;
            break;
        case C::pause:
            enPause_ = true;
            appliquerSuspension();
            break;
        case C::reprendre:
            enPause_ = false;
            appliquerSuspension();
            break;
        case C::ouvrirMaintenant:
            // Consent is tied to the uid the current plan is waiting for. If the plan is not
            // waiting for a Bluetooth microphone, the gesture changes nothing.
            if (plan_ && plan_->choixMicro.genre == ChoixMicro::Genre::attendreBluetooth)
                ouvrirMaintenant_ = plan_->choixMicro.uid;
            break;
        case C::continuerMalgreMicroRendu:
            suiviFin_.continuer = true;
            break;
    }
    journal_.decision(QStringLiteral("geste : ") + nomDuGeste(g));
    // Each gesture ends here, even one that changed no field, so the plan follows from the
    // complete state rather than from the gesture itself.
    reevaluer(std::nullopt);
}

void SuperviseurCaptation::appliquerSuspension() {
    // Two causes share one suspension, and the flag keeps suspend and resume calls paired. For
    // example, pause suspends, sleep then adds nothing, waking leaves the pause in force, and only
    // the resume gesture restarts the clock.
    const bool suspendre = enPause_ || session_ != EtatSession::active;
    if (suspendre && !suspensionAppliquee_) {
        horloge_.suspendre();
        traitement_->pause();
        suspensionAppliquee_ = true;
        journal_.decision(QStringLiteral("suspension : ") +
                          (enPause_ ? QStringLiteral("pause") : QStringLiteral("session ") + brut(session_)));
    } else if (!suspendre && suspensionAppliquee_) {
        horloge_.reprendre();
        traitement_->reprendre();
        suspensionAppliquee_ = false;
        journal_.decision(QStringLiteral("reprise de l'horloge de réunion"));
    }
}

void SuperviseurCaptation::demarrerMinuteries() {
    armerSondage();
    armerReleveFin();
}

// Chaque minuterie se réarme avant d'agir ; la détruire l'arrête.
void SuperviseurCaptation::armerSondage() {
    // Rearming comes before the action so that an action that stops the meeting also destroys the
    // next timer. In the opposite order the timer would be rearmed after the stop. The weak
    // pointer keeps a waiting timer from prolonging the supervisor's life.
    minuterieSondage_ = file_.programmer(1000, [f = weak_from_this()] {
        if (const auto s = f.lock()) {
            s->armerSondage();
            s->sonder();
        }
    });
}

void SuperviseurCaptation::armerReleveFin() {
    // Checked every 4 s, separately from the one-second probe. An end verdict therefore comes up
    // to 4 s after the facts that justify it.
    minuterieFin_ = file_.programmer(4000, [f = weak_from_this()] {
        if (const auto s = f.lock()) {
            s->armerReleveFin();
            s->releverLaFin();
        }
    });
}

void SuperviseurCaptation::arreterMinuteries() {
    minuterieSondage_.reset();
    minuterieFin_.reset();
}

// ---- Les entrées ----

void SuperviseurCaptation::evenement(const EvenementHAL& e) {
    using G = EvenementHAL::Genre;
    // A restart of the sound server is handled even without a meeting, since the listeners must be
    // reinstalled in either case.
    if (e.genre == G::serviceRedemarre) {
        serviceRedemarre();
        return;
    }
    // Outside a meeting, only a change in the device list or the default input matters, because it
    // alters what can be offered to the user.
    if (!enCours_) {
        if (e.genre == G::listeAppareils || e.genre == G::entreeParDefaut)
            publierDisponibilite(HAL::appareils(services_.son));
        return;
    }
    if (e.genre == G::appareil)
        reactionAppareil(e.uid, e.selecteur);
    // The notice alone is not enough to rebuild: the tap's format is read again and compared with
    // the one in use.
    if (e.genre == G::formatDuTap && formatDuTapChange())
        marquerDue(VoieCaptation::eux, QStringLiteral("eux : format du tap changé, reconstruction due"));
    // The event only records its time here. A change of device often produces a burst of notices,
    // and one evaluation after the burst replaces one for each.
    noterEvenement();
    programmerLeRegroupement();
}

void SuperviseurCaptation::recevoir(const MesureSignal& mesure, const std::vector<float>& niveaux) {
    if (!enCours_)
        return;
    suivi_[mesure.voie].ajouter(mesure);
    if (mesure.voie == VoieCaptation::eux) {
        if (mesure.trames > 0 && !mesure.zerosExacts) {
            // One window with real sound clears the count of rebuilds and records that the tap
            // works. A later silence can then be repaired more than once.
            reparation_ = ReparationTap{0, std::nullopt, true};
            // The proof that system sound can be captured outlives the meeting, and is written
            // only the first time.
            if (!sonVerifie_) {
                sonVerifie_ = true;
                services_.defauts.ecrire(kSonVerifie, true);
            }
        }
        if (euxCreeEtEnMarche()) {
            const SuiviSignal& s = suivi_[VoieCaptation::eux];
            const bool active = sortieSuivieActive();
            // evaluer counts the attempt as soon as it answers true, so the answer must be
            // followed by a rebuild and the call must not be repeated for the same measurement.
            if (reparation_.evaluer(s.zerosDepuis, active, mesure.instant)) {
                journal_.decision(
                    QStringLiteral("eux : zéros exacts pendant qu'une application suivie joue, reconstruction "
                                   "silencieuse n° %1")
                        .arg(reparation_.reconstructions));
                dues_.insert(VoieCaptation::eux);
                reevaluer(std::nullopt);
                return;
            }
            // Measurements keep arriving without callbacks, because passes over the ring also
            // close windows. That is how a stalled tap is noticed here: at least 2 s since its
            // start, more than 2 s without a callback, and a followed application playing. The
            // start is compared with a measurement, so it is in meeting time.
            if (euxDemarreDepuis_ && mesure.instant - *euxDemarreDepuis_ >= 2.0 && active &&
                (!s.dernierRappel || mesure.instant - *s.dernierRappel > 2.0) && !dues_.count(VoieCaptation::eux)) {
                journal_.decision(QStringLiteral("eux : plus aucun rappel alors qu'une application suivie joue, "
                                                 "reconstruction due"));
                dues_.insert(VoieCaptation::eux);
                reevaluer(std::nullopt);
                return;
            }
        }
    } else {
        choisirLesCanaux(mesure, niveaux);
        suivreLaChuteDeVoix(mesure);
        // A voice already due is not reported again, which avoids a journal line and an evaluation
        // for every window while the rebuild is pending.
        if (moiOuvertEtEnMarche() && verdictMoi(suivi_[VoieCaptation::moi]).genre == VerdictSignal::Genre::sansRappels &&
            !dues_.count(VoieCaptation::moi)) {
            journal_.decision(QStringLiteral("moi : plus aucun rappel de l'IOProc, reconstruction due"));
            dues_.insert(VoieCaptation::moi);
            reevaluer(std::nullopt);
            return;
        }
    }
    // Measurements arrive about ten times per second and per voice, so the state is published only
    // if they changed an alert.
    if (recalculerLesAlertes())
        publierLEtat();
}

void SuperviseurCaptation::premierSonEux() {
    // Signalled once per meeting, as the flag is cleared only by the session reset.
    if (!enCours_ || euxEntendu_)
        return;
    euxEntendu_ = true;
    journal_.decision(QStringLiteral("eux : premier son entendu"));
    publierLEtat();
}

// ---- Les événements du système ----

void SuperviseurCaptation::systeme(EvenementSysteme e) {
    EtatSession etat = EtatSession::active;
    bool retour = false;
    switch (e) {
        case EvenementSysteme::veille:
            etat = EtatSession::veille;
            break;
        case EvenementSysteme::reveil:
        case EvenementSysteme::sessionActive:
            retour = true;
            break;
        case EvenementSysteme::sessionInactive:
            etat = EtatSession::autreUtilisateur;
            break;
    }
    // The session is recorded even without a meeting, so that the next start knows it. A repeated
    // notice, such as waking followed by an active session, has no further effect.
    const bool change = etat != session_;
    session_ = etat;
    if (!enCours_ || !change)
        return;
    journal_.decision(QStringLiteral("événement système : ") + brut(e) + QStringLiteral(" → session ") + brut(etat));
    appliquerSuspension();
    // Leaving acts at once, while returning goes through the grouping delay, as devices may still
    // be reappearing. The next end check is skipped, so that the meeting is not judged on what was
    // seen just after waking.
    if (retour) {
        releveFinAIgnorer_ = true;
        noterEvenement();
        programmerLeRegroupement();
    } else {
        reevaluer(std::nullopt);
    }
}

void SuperviseurCaptation::noterEvenement() {
    const double maintenant = hoteSecondes();
    if (!premierEvenement_)
        premierEvenement_ = maintenant;
    dernierEvenement_ = maintenant;
}

void SuperviseurCaptation::programmerLeRegroupement() {
    if (regroupementProgramme_ || !premierEvenement_ || !dernierEvenement_)
        return;
    regroupementProgramme_ = true;
    // Evaluation waits for 0.3 s of calm, but no longer than 1 s after the first event. With
    // events at 10.0, 10.2 and 10.4, the timer fires at 10.3, finds a new deadline of 10.7 and
    // waits again. An uninterrupted burst is cut at 11.0.
    const double echeance = std::min(*premierEvenement_ + 1.0, *dernierEvenement_ + 0.3);
    plusTard(echeance - hoteSecondes(), [](SuperviseurCaptation& s) {
        // Cleared before the rest, otherwise the call that schedules the next wait would return
        // without doing anything.
        s.regroupementProgramme_ = false;
        // A session reset erases the event times but not the timer already running, which then
        // ends here without evaluating.
        if (!s.premierEvenement_ || !s.dernierEvenement_)
            return;
        const double e = std::min(*s.premierEvenement_ + 1.0, *s.dernierEvenement_ + 0.3);
        if (hoteSecondes() >= e - 0.001) {
            s.premierEvenement_.reset();
            s.dernierEvenement_.reset();
            s.reevaluer(std::nullopt);
        } else {
            s.programmerLeRegroupement();
        }
    });
}

void SuperviseurCaptation::serviceRedemarre() {
    journal_.decision(QStringLiteral("serveur de son redémarré : voies fermées par leurs identifiants, écoutes "
                                     "réinstallées"));
    // Listeners are removed before being installed again on the restarted server.
    ecoute_->toutRetirer();
    ecrireHogMode();
    ecoute_->suivre({}, {}, std::nullopt);
    if (!enCours_) {
        publierDisponibilite(HAL::appareils(services_.son));
        return;
    }
    repriseDepuis_ = hoteSecondes();
    for (const VoieCaptation voie : {VoieCaptation::moi, VoieCaptation::eux}) {
        // The generation advances before it is read into g, so the result of this closing carries
        // the new number while work begun earlier keeps an old one. The voice is also counted as
        // in flight, with its start time, until acheve receives the result.
        avancerGeneration(voie);
        enVol_[voie] += 1;
        occupeeDepuis_[voie] = hoteSecondes();
        const int g = generation(voie);
        if (voie == VoieCaptation::moi) {
            fileMoi_.executer([s = shared_from_this(), g] {
                s->micro_->fermer();
                s->traitement_->debrancher(VoieCaptation::moi);
                // The result is read on the voice's own queue after closing, so it reports the
                // hardware actually left rather than what was expected.
                ResultatVoie r;
                r.moi = s->materielMoiActuel();
                s->file_.executer([s, g, r] { s->acheve(VoieCaptation::moi, g, r); });
            });
        } else {
            fileEux_.executer([s = shared_from_this(), g] {
                s->son_->detruire();
                s->traitement_->debrancher(VoieCaptation::eux);
                ResultatVoie r;
                r.eux = s->materielEuxActuel();
                s->file_.executer([s, g, r] { s->acheve(VoieCaptation::eux, g, r); });
            });
        }
    }
    // Both voices are being closed entirely, so pending rebuilds lose their purpose. The grouped
    // evaluation that follows decides what to open again.
    dues_.clear();
    noterEvenement();
    programmerLeRegroupement();
}

void SuperviseurCaptation::ecrireHogMode() {
    HAL::ecrireHogMode(journal_);
}

// ---- Réactions aux appareils ----

void SuperviseurCaptation::marquerDue(VoieCaptation voie, const QString& ligne) {
    // The reason is journalled only when the voice becomes due. Later reasons in the same burst
    // are silent, and the set ignores the duplicate.
    if (!dues_.count(voie))
        journal_.decision(ligne);
    dues_.insert(voie);
}

void SuperviseurCaptation::reactionAppareil(const QString& uid, Plateforme::ProprieteSon selecteur) {
    using P = Plateforme::ProprieteSon;
    // Before the first plan there are no followed outputs, so only the default output can match
    // below.
    const std::vector<QString> suivies = plan_ ? plan_->sortiesSuivies : std::vector<QString>{};
    const bool suivie = std::find(suivies.begin(), suivies.end(), uid) != suivies.end();
    const bool parDefaut = constat_ && constat_->sortieParDefaut == uid;
    // A volume or mute change does not call for a rebuild. The processing is told because the
    // level of what the speakers play has changed.
    if ((suivie || parDefaut) && (selecteur == P::volume || selecteur == P::coupure))
        traitement_->changementDeVolume();
    if (suivie && (selecteur == P::debit || selecteur == P::vie))
        marquerDue(VoieCaptation::eux, QStringLiteral("eux : débit ou vie d'une sortie suivie changé, reconstruction due"));
    if (materiel_.moi.genre == MaterielMoi::Genre::ouvert && materiel_.moi.uid == uid &&
        (selecteur == P::debit || selecteur == P::format)) {
        bool due = false;
        // With no known format there is nothing to compare, and a device that can no longer be
        // found cannot be trusted to match: both cases lead to a rebuild.
        if (!formatMoi_) {
            due = true;
        } else if (!HAL::appareil(services_.son, uid)) {
            due = true;
        } else {
            // Le flux reçoit toujours des flottants : seuls le débit et les
            // canaux peuvent changer sous lui.
            const double debit = HAL::debitNominal(services_.son, uid).value_or(formatMoi_->debit);
            // Channels are capped at 32 before the comparison, so a 40-channel device counts as
            // 32. A rate that cannot be read is taken as unchanged.
            const std::int64_t canaux = std::min<std::int64_t>(HAL::canaux(services_.son, uid, true), 32);
            due = !(debit == formatMoi_->debit && canaux == formatMoi_->canaux);
        }
        if (due)
            marquerDue(VoieCaptation::moi, QStringLiteral("moi : format du micro changé, reconstruction due"));
    }
}

bool SuperviseurCaptation::formatDuTapChange() const {
    // Doubt counts as a change: an unknown current format, a missing tap or an unreadable format
    // all answer true. The channel count is capped at 32 here as well.
    if (!formatEux_)
        return true;
    if (!son_->objetTapPartage())
        return true;
    const auto f = son_->formatTapPartage();
    if (!f)
        return true;
    return !(f->debit == formatEux_->debit && std::min<std::int64_t>(f->canaux, 32) == formatEux_->canaux);
}

// ---- La fin de la réunion ----

void SuperviseurCaptation::releverLaFin() {
    // Nothing is checked once the end has been announced, nor while the session is inactive, when
    // applications may have released the microphone because of sleep.
    if (!enCours_ || finAnnoncee_ || session_ != EtatSession::active)
        return;
    if (releveFinAIgnorer_) {
        releveFinAIgnorer_ = false;
        return;
    }
    // The last reading is reused if there is one; a new one is taken only before the first
    // evaluation has stored it.
    const Constat constat = constat_ ? *constat_ : releverConstat().first;
    std::vector<CleApplication> cles;
    for (const auto& a : acceptees_)
        cles.push_back(a.cle);
    // suiviFin_ carries the progress of the end detection from one check to the next. The time
    // passed is host time, so delays here also run during a pause.
    const VerdictFin v = Regles::verdictFin(suiviFin_, constat, cles, vusAuMicro_, hoteSecondes());
    switch (v.genre) {
        case VerdictFin::Genre::continuer:
            return;
        case VerdictFin::Genre::microRevenu:
            journal_.decision(QStringLiteral("fin : micro revenu"));
            if (surFin)
                surFin(EvenementFin::microRevenu());
            return;
        case VerdictFin::Genre::terminer:
            journal_.decision(QStringLiteral("fin : ") + v.resume());
            // Raised before the callback, so the end is announced once even if the receiver reacts
            // immediately.
            finAnnoncee_ = true;
            if (surFin)
                surFin(EvenementFin::terminer(v.cle ? identite(*v.cle) : std::nullopt));
            return;
        case VerdictFin::Genre::microRendu: {
            journal_.decision(QStringLiteral("fin : ") + v.resume());
            const auto i = v.cle ? identite(*v.cle) : std::nullopt;
            // The notice needs a full identity. If the key can no longer be resolved, the verdict
            // stays in the journal and no notice is sent, whereas a final end may be announced
            // without an identity.
            if (i && surFin)
                surFin(EvenementFin::microRendu(*i, v.restant));
            return;
        }
    }
}

// ---- Canaux du micro et chute de la voix ----

void SuperviseurCaptation::choisirLesCanaux(const MesureSignal& mesure, const std::vector<float>& niveaux) {
    if (!moiOuvertEtEnMarche() || niveaux.empty())
        return;
    std::vector<std::int64_t> paire;
    if (constat_)
        if (const Appareil* a = constat_->appareil(materiel_.moi.uid))
            paire = a->paireStereo;
    std::vector<bool> zeros;
    // A channel that carried only exact zeros has a level of minus infinity, so the level alone
    // identifies it.
    for (const float n : niveaux)
        zeros.push_back(n <= -std::numeric_limits<float>::infinity());
    // etatCanaux_ is handed over on each call, so the choice can depend on earlier windows and not
    // just on this one. The device's stereo pair is empty when the device is unknown.
    const SelectionCanaux s =
        Regles::choisirCanaux(std::int64_t(niveaux.size()), paire, niveaux, zeros, etatCanaux_, mesure.instant);
    // An unchanged choice stops here, which spares the processing and the journal a repeat for
    // every window.
    if (selectionCanaux_ == s)
        return;
    selectionCanaux_ = s;
    traitement_->canaux(s);
    QStringList canaux;
    for (const auto c : s.canaux)
        canaux << QString::number(c);
    journal_.decision(QStringLiteral("moi : canaux ") + canaux.join(QLatin1Char(',')) + QStringLiteral(" (") +
                      brut(s.raison) + QLatin1Char(')'));
}

void SuperviseurCaptation::suivreLaChuteDeVoix(const MesureSignal& mesure) {
    if (!chuteVoix_)
        return;
    // Levels are gathered for 15 s after the recorded moment. Windows without frames and levels of
    // minus infinity are left out, as they would pull the percentile down without saying anything
    // about the voice.
    if (mesure.instant - chuteVoix_->depuis <= 15.0) {
        if (mesure.trames > 0 && std::isfinite(mesure.rmsDB))
            chuteVoix_->valeurs.push_back(mesure.rmsDB);
        return;
    }
    // The first measurement after the 15 s ends the tracking: the data is copied and the field
    // cleared, so the comparison happens once.
    const ChuteVoix chute = *chuteVoix_;
    chuteVoix_.reset();
    const auto apres = centile(chute.valeurs, 0.9);
    // The loud end of the voice must have dropped by at least 10 dB: from -30 to -42 is a drop of
    // 12 and counts, to -38 is 8 and does not. If either side is missing, the voice is not
    // considered attenuated.
    const bool attenuee = chute.avantDB && apres && *chute.avantDB - *apres >= 10.0f;
    if (attenuee != voixAttenueeLevee_) {
        voixAttenueeLevee_ = attenuee;
        journal_.decision(QStringLiteral("moi : voix atténuée après l'arrivée d'un client du micro : ") +
                          (attenuee ? QStringLiteral("oui") : QStringLiteral("non")));
    }
}

std::optional<float> SuperviseurCaptation::centile(std::vector<float> valeurs, double p) {
    // Unlike the free function of the same name, this one refuses fewer than 10 values and rounds
    // a position between 0 and n - 1: for 20 values and p = 0.9, 17.1 gives index 17. Inside the
    // class it hides the free function, which must be called as Captation::centile.
    if (valeurs.size() < 10)
        return std::nullopt;
    std::sort(valeurs.begin(), valeurs.end());
    const auto n = std::int64_t(valeurs.size());
    const auto i = std::clamp<std::int64_t>(std::int64_t(std::llround(p * double(n - 1))), 0, n - 1);
    return valeurs[std::size_t(i)];
}

// ---- La sonde ----

void SuperviseurCaptation::sonder() {
    if (!enCours_)
        return;
    const double maintenant = hoteSecondes();
    if (moiDemarreDepuis_ && moiOuvertEtEnMarche()) {
        const auto it = suivi_.find(VoieCaptation::moi);
        // Covers a microphone that opened but never delivered data, a case verdictMoi cannot see
        // as no callback was ever recorded. The start time is moved forward, so the next attempt
        // also gets 2 s. This time is in host seconds.
        if ((it == suivi_.end() || !it->second.premiereDonnee) && maintenant - *moiDemarreDepuis_ >= 2.0) {
            journal_.decision(QStringLiteral("moi : aucun tampon 2.0 s après l'ouverture, reconstruction due"));
            dues_.insert(VoieCaptation::moi);
            moiDemarreDepuis_ = maintenant;
        }
    }
    if (microChange_ && maintenant >= microChange_->jusqua)
        microChange_.reset();
    auto releve = releverConstat();
    // With the same reading and nothing due, the plan would not change, so only the alerts are
    // refreshed, since they can depend on elapsed time. A voice marked due forces the evaluation
    // even if the devices look identical.
    if (constat_ && releve.first == *constat_ && releve.second == constatGele_ && dues_.empty()) {
        recalculerLesAlertes();
        publierLEtat();
        return;
    }
    // The reading just taken is passed on, so the evaluation uses the same facts as the comparison
    // above.
    reevaluer(std::move(releve));
}

VerdictSignal SuperviseurCaptation::verdictMoi(const SuiviSignal& suivi) const {
    if (!moiOuvertEtEnMarche())
        return {};
    const Appareil* appareil = constat_ ? constat_->appareil(materiel_.moi.uid) : nullptr;
    const double periode = micro_->periode();
    const auto ref = references_.find(materiel_.moi.uid);
    const double t = reunionMaintenant();
    // Tested first, since the other verdicts make no sense without recent callbacks. The limit is
    // 20 periods but at least 2 s: a period of 0.01 s gives 2 s, and one of 0.2 s gives 4 s.
    if (suivi.dernierRappel && t - *suivi.dernierRappel > std::max(20 * periode, 2.0))
        return {VerdictSignal::Genre::sansRappels};
    if (!suivi.premiereDonnee || t - *suivi.premiereDonnee < 1.0)
        return {VerdictSignal::Genre::tropTot};
    const bool virtuel =
        appareil && (appareil->transport == TransportAudio::agrege || appareil->transport == TransportAudio::virtuel);
    // The first second of data is not counted. If data and zeros both start at 5.0, counting
    // begins at 6.0 and the verdict falls at 8.0. Aggregate and virtual devices are exempt, as
    // they can output exact zeros simply because nothing feeds them.
    if (!virtuel && suivi.zerosDepuis && t - std::max(*suivi.zerosDepuis, *suivi.premiereDonnee + 1.0) >= 2.0)
        return {VerdictSignal::Genre::zeros};
    // The comparison needs at least two past sessions and a full ring of 300 levels. A usual floor
    // of -60 dB against a current one of -78 dB gives plusBas with a gap of 18 dB; a gap of
    // exactly 15 dB is still accepted.
    if (ref != references_.end() && ref->second.planchers.size() >= 2 && suivi.anneau.size() >= 300) {
        const auto med = mediane(ref->second.planchers);
        const auto p10 = med ? Captation::centile(suivi.anneau, 0.1) : std::nullopt;
        if (p10 && *p10 < *med - 15.0f)
            return {VerdictSignal::Genre::plusBas, *med - *p10};
    }
    return {};
}

bool SuperviseurCaptation::sortieSuivieActive() const {
    // Without a reading, or when only the microphone is recorded, no silence of the other voice
    // can be held against the tap.
    if (!constat_ || source_ == SourceCaptation::microSeul)
        return false;
    if (source_ == SourceCaptation::applications) {
        const auto fam = Regles::famille(clesAcceptees(), *constat_);
        return std::any_of(fam.begin(), fam.end(), [](const auto& p) { return p.sortieActive; });
    }
    // When the whole system is captured, any playing process counts except those marked estQuorel,
    // so the program's own sounds do not trigger a repair.
    return std::any_of(constat_->processus.begin(), constat_->processus.end(),
                       [](const auto& p) { return !p.estQuorel && p.sortieActive; });
}

AutorisationMicro SuperviseurCaptation::autorisationMicro(AutorisationMicro plateforme,
                                                          std::optional<AutorisationMicro> obtenue) {
    // A definite answer from the platform wins over the stored one, which only fills in while the
    // platform is still undetermined. A permission withdrawn later is therefore respected.
    if (plateforme != AutorisationMicro::indeterminee)
        return plateforme;
    return obtenue.value_or(AutorisationMicro::indeterminee);
}

// ---- Les noms du journal ----

QString SuperviseurCaptation::nomDuGeste(const GesteCaptation& g) {
    using C = GesteCaptation::Cas;
    // These names go to the journal. The application or microphone concerned is deliberately
    // reduced to a general phrase, without its key or uid.
    switch (g.cas) {
        case C::source:
            return QStringLiteral("source ") + brut(g.valeurSource);
        case C::accepter:
            return QStringLiteral("accepter une application");
        case C::retirer:
            return QStringLiteral("retirer une application");
        case C::micro:
            return g.uid ? QStringLiteral("micro choisi") : QStringLiteral("micro automatique");
        case C::transcrireQuandMeme:
            return QStringLiteral("transcrire quand même : ") + booleen(g.oui);
        case C::couperMesParoles:
            return QStringLiteral("couper mes paroles : ") + booleen(g.oui);
        case C::pause:
            return QStringLiteral("pause");
        case C::reprendre:
            return QStringLiteral("reprendre");
        case C::ouvrirMaintenant:
            return QStringLiteral("ouvrir maintenant");
        case C::continuerMalgreMicroRendu:
            return QStringLiteral("continuer malgré le micro rendu");
    }
    return {};
}

QString SuperviseurCaptation::nomPublic(const ActionCaptation& a) {
    using G = ActionCaptation::Genre;
    // Creating the tap and changing its scope include the scope's summary, as the name alone would
    // not distinguish two different captures.
    switch (a.genre) {
        case G::ouvrirMoi:
            return QStringLiteral("ouvrirMoi");
        case G::demarrerMoi:
            return QStringLiteral("demarrerMoi");
        case G::arreterMoi:
            return QStringLiteral("arreterMoi");
        case G::fermerMoi:
            return QStringLiteral("fermerMoi");
        case G::creerEux:
            return QStringLiteral("creerEux:") + a.portee.resume();
        case G::porteeEux:
            return QStringLiteral("porteeEux:") + a.portee.resume();
        case G::demarrerEux:
            return QStringLiteral("demarrerEux");
        case G::arreterEux:
            return QStringLiteral("arreterEux");
        case G::detruireEux:
            return QStringLiteral("detruireEux");
    }
    return {};
}

QString SuperviseurCaptation::decrire(const std::variant<ErreurCapteur, QString>& erreur) {
    // The variant's text form is reduced to one general word, so its content does not reach the
    // description.
    const auto* e = std::get_if<ErreurCapteur>(&erreur);
    if (!e)
        return QStringLiteral("erreur");
    switch (e->cas) {
        case ErreurCapteur::Cas::statut:
            // The status is given both as a number and in its four-character form, since audio
            // status codes are often packed characters.
            return QStringLiteral("statut ") + QString::number(e->code()) + QLatin1Char(' ') +
                   JournalCaptation::quatreCar(e->code());
        case ErreurCapteur::Cas::appareilIntrouvable:
            return QStringLiteral("appareil introuvable");
        case ErreurCapteur::Cas::formatNonFlottant:
            return QStringLiteral("format non flottant");
    }
    return QStringLiteral("erreur");
}

QString SuperviseurCaptation::decimal(double x) {
    // This 17-digit form remains only for NaN, which is never equal to itself and so matches no
    // attempt in the loop.
    QString t = QString::number(x, 'g', 17);
    // Le plus court qui relit le même double.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString essai = QString::number(x, 'g', precision);
        if (essai.toDouble() == x) {
            t = essai;
            break;
        }
    }
    // A whole number gets a decimal part so that it still reads as a floating value: 3 becomes
    // 3.0. Exponent forms are left alone, such as 48000, which stops at two digits as 4.8e+04, and
    // the letters n and i exclude nan and inf.
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1Char('n')) &&
        !t.contains(QLatin1Char('i')))
        t += QStringLiteral(".0");
    return t;
}

}  // namespace Captation
