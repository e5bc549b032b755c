// Le cycle du superviseur : relevé, plan, actions des voies avec générations
// et nouveaux essais, alertes et état publié.

#include "Core/Captation/Superviseur.h"

#include "Core/Captation/Textes.h"
#include "Core/Captation/ValeursDeDepart.h"

#include <QtCore/QCollator>
#include <QtCore/QLocale>
#include <QtCore/QMetaObject>

#include <algorithm>
#include <cmath>

namespace Captation {

namespace {

// Turns a snapshot of the sound hardware and running processes into a capture plan, then drives
// two voices, the microphone (moi) and the system sound (eux), towards it. A pass of reevaluer
// reads the world, updates the memories the rules need, computes the plan and hands each idle
// voice a batch of actions. Batches run on fileMoi_ or fileEux_, and their result comes back
// through file_ to acheve, which records the real hardware state and starts another pass.
// Generations and autorisationEux_, shared under verrouVoies_, let a queued batch notice that it
// has been overtaken. Alerts are recomputed before the state is published, because the state
// carries them.
QString nomVoie(VoieCaptation voie) {
    return voie == VoieCaptation::moi ? QStringLiteral("moi") : QStringLiteral("eux");
}

// Gives the microphone goal as a text key, which lancerLesActions compares with the previous one.
// The UID or the reason is part of it, so going from "lire:A" to "lire:B" counts as a new goal and
// clears the retry history.
QString routeMoi(const PlanMoi& moi) {
    switch (moi.genre) {
        case PlanMoi::Genre::lire:
            return QStringLiteral("lire:") + moi.uid;
        case PlanMoi::Genre::suspendre:
            return QStringLiteral("suspendre:") + brut(moi.raison);
        case PlanMoi::Genre::fermer:
            return QStringLiteral("fermer:") + brut(moi.raison);
    }
    return {};
}

// Drops our own devices from a process's device list and keeps the order of the others, so the
// rules do not see our own capture as somebody's input or output.
std::vector<QString> sansNosAppareils(const std::vector<QString>& uids) {
    std::vector<QString> r;
    for (const auto& u : uids)
        if (!estAppareilQuorel(u))
            r.push_back(u);
    return r;
}

}  // namespace

// Rebuilt from acceptees_ at each call, so the key set cannot drift from the list it comes from.
EnsembleCles SuperviseurCaptation::clesAcceptees() const {
    EnsembleCles k;
    for (const auto& a : acceptees_)
        k.insert(a.cle);
    return k;
}

bool SuperviseurCaptation::euxCreeEtEnMarche() const {
    return materiel_.eux.genre == MaterielEux::Genre::cree && materiel_.eux.enMarche;
}

bool SuperviseurCaptation::moiOuvertEtEnMarche() const {
    return materiel_.moi.genre == MaterielMoi::Genre::ouvert && materiel_.moi.enMarche;
}

// ---- Le relevé ----

std::pair<Constat, bool> SuperviseurCaptation::releverConstat() {
    Constat c;
    // An unreadable device list differs from an empty one: only the first takes the fallback to
    // the previous snapshot below.
    const auto appareils = HAL::appareilsSiLisibles(services_.son);
    if (appareils) {
        for (const auto& a : *appareils)
            if (!estAppareilQuorel(a.uid))
                c.appareils.push_back(a);
        // A default device that is one of ours is reported as no default at all, consistent with
        // its absence from c.appareils.
        const auto sansNous = [](std::optional<QString> uid) -> std::optional<QString> {
            if (uid && estAppareilQuorel(*uid))
                return std::nullopt;
            return uid;
        };
        c.entreeParDefaut = sansNous(HAL::appareilParDefaut(services_.son, true));
        c.sortieParDefaut = sansNous(HAL::appareilParDefaut(services_.son, false));
    } else if (constat_) {
        // Devices and defaults come from the last snapshot together, so that the defaults still
        // match the list. On a first reading with nothing to fall back on, they stay empty.
        c.appareils = constat_->appareils;
        c.entreeParDefaut = constat_->entreeParDefaut;
        c.sortieParDefaut = constat_->sortieParDefaut;
    }
    const ReleveProcessus releve = services_.registre.releverMaintenant();
    for (auto p : releve.processus) {
        p.appareilsEntree = sansNosAppareils(p.appareilsEntree);
        p.appareilsSortie = sansNosAppareils(p.appareilsSortie);
        c.processus.push_back(std::move(p));
    }
    c.processusLisibles = releve.lisible;
    c.autorisationMicro = autorisationMicro(services_.autorisation.etat(), autorisationObtenue_);
    c.session = session_;
    // The reading is frozen when devices could not be read, or when the process reading failed and
    // returned nothing. A failed reading that still brought back two processes, for example, is
    // used as it is.
    const bool gele = !appareils || (!releve.lisible && releve.processus.empty());
    return {std::move(c), gele};
}

// ---- La réévaluation ----

void SuperviseurCaptation::reevaluer(std::optional<std::pair<Constat, bool>> observation) {
    // Delayed calls and finished batches can arrive after the stop; they must not plan or launch
    // anything then.
    if (!enCours_)
        return;
    // An observation supplied by the caller replaces a fresh reading; passing nullopt forces one.
    auto [constat, gele] = observation ? std::move(*observation) : releverConstat();
    if (gele != constatGele_) {
        constatGele_ = gele;
        journal_.decision(gele ? QStringLiteral("relevé illisible : plan de Moi gelé, Eux suspendu")
                               : QStringLiteral("relevé de nouveau lisible"));
    }
    constat_ = constat;
    // Names outlive their devices here: once a microphone is gone from the snapshot, alerts and
    // states can still show its name instead of its UID.
    for (const auto& a : constat.appareils)
        if (a.canauxEntree > 0)
            nomsMicros_[a.uid] = a.nom;
    publierDisponibilite(constat.appareils);
    // A frozen reading proves nothing about a missing device, so the user's choice is dropped only
    // on a readable one. A device that is present but no longer alive, or has no input channel
    // left, also counts as gone.
    if (!gele && microChoisi_) {
        const Appareil* a = constat.appareil(microChoisi_);
        if (!a || !a->vivant || a->canauxEntree <= 0) {
            journal_.appareil(QStringLiteral("micro choisi disparu : retour au choix automatique"), *microChoisi_);
            microChoisi_.reset();
        }
    }
    const EnsembleCles k = clesAcceptees();
    ayantJoue_ = Regles::majAyantJoue(ayantJoue_, k, constat);
    vusAuMicro_ = Regles::majVusAuMicro(vusAuMicro_, k, constat);
    // This memory is left untouched while the reading is frozen, unlike the two above.
    if (!gele)
        ontJoueAuMicro_ = Regles::majOntJoueAuMicro(ontJoueAuMicro_, constat);
    // Must come before the test below, which relies on microDepuis_ being up to date for this
    // pass.
    suivreLesTemps(constat, k);
    // The gesture is good for one absence only: as soon as an accepted application holds the
    // microphone again, it is used up, and a later release needs a new gesture.
    if (transcrireQuandMeme_ && microDepuis_) {
        transcrireQuandMeme_ = false;
        journal_.decision(
            QStringLiteral("transcrire quand même : l'application tient de nouveau le micro, geste "
                           "consommé"));
    }

    ContextePlan contexte;
    contexte.source = source_;
    // Walking acceptees_ keeps its order in the three lists; the played and seen lists are subsets
    // of the accepted one.
    for (const auto& a : acceptees_) {
        contexte.acceptees.push_back(a.cle);
        if (ayantJoue_.count(a.cle))
            contexte.ayantJoue.push_back(a.cle);
        if (vusAuMicro_.count(a.cle))
            contexte.vusAuMicro.push_back(a.cle);
    }
    contexte.microChoisi = microChoisi_;
    // This is the microphone really open according to the last finished batch, which may differ
    // from the one the previous plan asked for.
    if (materiel_.moi.genre == MaterielMoi::Genre::ouvert)
        contexte.microLu = materiel_.moi.uid;
    contexte.ouvrirMaintenant = ouvrirMaintenant_;
    contexte.transcrireQuandMeme = transcrireQuandMeme_;
    contexte.parolesCoupees = parolesCoupees_;
    contexte.enPause = enPause_;
    contexte.suspendreSiAutreClient = suspendreSiAutreClient_;
    contexte.ontJoueAuMicro.assign(ontJoueAuMicro_.begin(), ontJoueAuMicro_.end());

    PlanCaptation plan = leveeDiffereeDeLaRegle2(Regles::plan(constat, contexte), constat);
    // With a frozen reading, the microphone keeps its previous plan, so a passing read failure
    // does not close it. The system sound is suspended if it was to capture or wait; a plan that
    // already suspends it keeps its own reason.
    if (gele) {
        if (plan_) {
            plan.choixMicro = plan_->choixMicro;
            plan.moi = plan_->moi;
        }
        if (plan.eux.genre == PlanEux::Genre::attendreSon || plan.eux.genre == PlanEux::Genre::capter)
            plan.eux = PlanEux::suspendre(RaisonEux::releveIllisible);
    }
    // Once the plan reads a microphone other than the one the gesture named, the gesture has no
    // object left. Keeping it would let it act again in later passes.
    if (ouvrirMaintenant_ && plan.choixMicro.genre == ChoixMicro::Genre::lire &&
        plan.choixMicro.uid != *ouvrirMaintenant_) {
        ouvrirMaintenant_.reset();
        journal_.decision(QStringLiteral("ouvrir maintenant : Moi lit un autre micro, geste consommé"));
    }
    // Runs before plan_ is replaced, since it compares the new plan with the old one.
    journaliserLePlan(plan, constat);
    plan_ = plan;
    {
        // executerEux reads these permissions on its own queue just before each action, so a batch
        // already queued obeys the newest plan. Going from capter to attendreSon, for example,
        // refuses creation and start but still allows a change of scope.
        std::lock_guard garde(verrouVoies_);
        autorisationEux_.creerOuDemarrer = plan.eux.genre == PlanEux::Genre::capter;
        autorisationEux_.mettreAJour =
            plan.eux.genre == PlanEux::Genre::capter || plan.eux.genre == PlanEux::Genre::attendreSon;
    }
    // Looks at the microphone actually open, not at the plan. On a frozen reading, a missing
    // device means nothing and the voice is left alone.
    if (!gele && materiel_.moi.genre == MaterielMoi::Genre::ouvert) {
        const QString uid = materiel_.moi.uid;
        const Appareil* a = constat.appareil(uid);
        if (!a || !a->vivant) {
            // microDisparu_ stays set until a microphone is opened successfully, so the loss is
            // logged once even if several passes see it.
            if (!microDisparu_)
                journal_.appareil(QStringLiteral("moi : le micro lu a disparu, voie refaite"), uid);
            const auto nom = nomsMicros_.find(uid);
            microDisparu_ = nom != nomsMicros_.end() ? nom->second : uid;
            // The voice is marked as due before the actions are computed below, so the rebuild can
            // start in this same pass.
            dues_.insert(VoieCaptation::moi);
        }
    }
    lancerLesActions(VoieCaptation::moi, plan);
    lancerLesActions(VoieCaptation::eux, plan);
    majContexteEcho(plan);
    if (ecoute_) {
        std::vector<QString> appareils;
        // Skips missing UIDs and duplicates: the default output is often already among the
        // followed outputs and must not be listed twice.
        const auto ajouter = [&](const std::optional<QString>& uid) {
            if (uid && std::find(appareils.begin(), appareils.end(), *uid) == appareils.end())
                appareils.push_back(*uid);
        };
        if (materiel_.moi.genre == MaterielMoi::Genre::ouvert)
            ajouter(materiel_.moi.uid);
        for (const auto& s : plan.sortiesSuivies)
            ajouter(s);
        ajouter(constat.sortieParDefaut);
        std::vector<std::uint32_t> processus;
        for (const auto& p : constat.processus)
            if (!p.estQuorel)
                processus.push_back(p.objet);
        ecoute_->suivre(appareils, processus, son_->objetTapPartage());
    }
    // The order matters: publierLEtat copies alertes_, so alerts computed afterwards would be
    // missing from the published state.
    recalculerLesAlertes();
    publierLEtat();
    ++passes_;
}

// Keeps the start times the rules and alerts need, all in meeting time. An output active at 10 s
// and still active at 14 s keeps 10; if it stops it is forgotten, and if it resumes at 20 s it
// starts again from 20.
void SuperviseurCaptation::suivreLesTemps(const Constat& constat, const EnsembleCles& acceptees) {
    const double maintenant = reunionMaintenant();
    std::set<std::uint32_t> actives;
    for (const auto& p : constat.processus)
        if (!p.estQuorel && p.sortieActive) {
            actives.insert(p.objet);
            // try_emplace leaves an existing time alone; an assignment would restart the clock on
            // each pass.
            sortiesDepuis_.try_emplace(p.objet, maintenant);
        }
    // erase returns the next iterator, so the loop can remove entries while walking the map.
    for (auto it = sortiesDepuis_.begin(); it != sortiesDepuis_.end();)
        it = actives.count(it->first) ? std::next(it) : sortiesDepuis_.erase(it);

    const auto fam = Regles::famille(acceptees, constat);
    if (std::any_of(fam.begin(), fam.end(), [](const auto& p) { return p.entreeActive; })) {
        // The time is set on the first pass where a process of the accepted family uses an input
        // and is kept while at least one still does. A change of process within the family does
        // not restart it.
        if (!microDepuis_)
            microDepuis_ = maintenant;
    } else {
        microDepuis_.reset();
    }

    // Le guet de la chute de voix s'arme à l'arrivée d'un nouveau client du
    // micro : c'est elle qui peut couper la voix de l'utilisateur.
    std::set<std::uint32_t> clients;
    for (const auto& p : constat.processus)
        if (!p.estQuorel && p.entreeActive)
            clients.insert(p.objet);
    // Compared with the previous set, which must therefore be replaced only afterwards. From {5,
    // 7} to {7, 9} there is an arrival, 9; from {5, 7} to {7} there is none.
    const bool arrivee =
        std::any_of(clients.begin(), clients.end(), [&](std::uint32_t o) { return !clientsDuMicro_.count(o); });
    clientsDuMicro_ = std::move(clients);
    if (arrivee && moiOuvertEtEnMarche()) {
        const auto& anneau = suivi_[VoieCaptation::moi].anneau;
        // The level from before the arrival, the 0.9 centile of the ring, serves as the reference.
        // With fewer than 50 values there is no reference, but the watch is still created with its
        // start time.
        chuteVoix_ = ChuteVoix{maintenant, anneau.size() > 49 ? centile(anneau, 0.9) : std::nullopt, {}};
    }
}

void SuperviseurCaptation::journaliserLePlan(const PlanCaptation& plan, const Constat& constat) {
    // Logs only when the microphone goal, the system sound goal or the microphone choice changes.
    // A change in the echo prior or the number of clients alone writes nothing.
    if (plan_ && plan_->moi == plan.moi && plan_->eux == plan.eux && plan_->choixMicro == plan.choixMicro)
        return;
    QString partieMoi;
    switch (plan.moi.genre) {
        case PlanMoi::Genre::lire:
            partieMoi = QStringLiteral("lire");
            break;
        case PlanMoi::Genre::suspendre:
            partieMoi = QStringLiteral("suspendre:") + brut(plan.moi.raison);
            break;
        case PlanMoi::Genre::fermer:
            partieMoi = QStringLiteral("fermer:") + brut(plan.moi.raison);
            break;
    }
    QString choix;
    switch (plan.choixMicro.genre) {
        case ChoixMicro::Genre::lire: {
            // The chosen UID may be absent from this snapshot, for instance when a frozen pass
            // kept an older choice; the transport is then logged as unknown.
            const Appareil* a = constat.appareil(plan.choixMicro.uid);
            choix = brut(plan.choixMicro.rang) + QStringLiteral(", ") +
                    (a ? brut(a->transport) : QStringLiteral("inconnu"));
            break;
        }
        case ChoixMicro::Genre::attendreBluetooth:
            choix = QStringLiteral("attente Bluetooth");
            break;
        case ChoixMicro::Genre::aucun:
            choix = QStringLiteral("aucun");
            break;
    }
    journal_.decision(QStringLiteral("plan : moi ") + partieMoi + QStringLiteral(" (micro ") + choix +
                      QStringLiteral(") · eux ") + plan.eux.resume() + QStringLiteral(" · a priori ") +
                      brut(plan.apriori) + QStringLiteral(" · ") + QString::number(plan.autresClients.size()) +
                      QStringLiteral(" autre(s) client(s)"));
}

void SuperviseurCaptation::lancerLesActions(VoieCaptation voie, const PlanCaptation& plan) {
    // One batch at a time per voice. Nothing is lost by returning here, because acheve starts
    // another pass once the batch is finished, and that pass uses the plan of the moment.
    if (enVol_[voie] != 0)
        return;
    const QString route = voie == VoieCaptation::eux ? plan.eux.resume() : routeMoi(plan.moi);
    // A new goal clears the retry count and the waiting time, and does so before the delay is
    // tested below. Otherwise a newly chosen microphone would wait out the failures of the
    // previous one.
    if (derniereRoute_[voie] != route) {
        derniereRoute_[voie] = route;
        tentatives_[voie] = 0;
        relanceApres_.erase(voie);
    }
    // While the delay after a failure runs, passes caused by other events do not launch the voice
    // again; acheve has already scheduled the pass that will.
    if (const auto it = relanceApres_.find(voie); it != relanceApres_.end() && it->second > hoteSecondes())
        return;
    const DiffCaptation diff = Regles::actions(materiel_, plan, dues_);
    // A rebuild debt is removed when the rules report it settled, and logged only if this voice
    // really owed one.
    if (diff.soldees.count(voie) && dues_.count(voie)) {
        dues_.erase(voie);
        journal_.decision(nomVoie(voie) + QStringLiteral(" : reconstruction soldée"));
    }
    std::vector<ActionCaptation> siennes;
    // The diff covers both voices, but each has its own queue and its own retries, so only the
    // actions of this one are kept.
    for (const auto& a : diff.actions)
        if (a.voie() == voie)
            siennes.push_back(a);
    const auto lot = Regles::lotAExecuter(siennes);
    if (!lot.empty())
        executer(lot, voie);
}

void SuperviseurCaptation::majContexteEcho(const PlanCaptation& plan) {
    std::optional<CoupleAppareils> couple;
    // The pair needs an open microphone and at least one followed output; with several outputs,
    // the first one stands for them.
    if (materiel_.moi.genre == MaterielMoi::Genre::ouvert && !plan.sortiesSuivies.empty())
        couple = CoupleAppareils{materiel_.moi.uid, plan.sortiesSuivies.front()};
    const ContexteEcho contexte{plan.apriori, plan.plageDelai, couple};
    // An identical context is not passed on again, so traitement_ hears only of real changes.
    if (contexteEchoCourant_ == contexte)
        return;
    contexteEchoCourant_ = contexte;
    traitement_->contexteEcho(contexte);
    {
        // The copy of the prior is written under verrou_, a different lock from the one that
        // guards the voices.
        std::lock_guard garde(verrou_);
        aprioriPartage_ = plan.apriori;
    }
    journal_.decision(QStringLiteral("écho : a priori ") + brut(plan.apriori) + QStringLiteral(", délai ") +
                      decimal(plan.plageDelai.bas) + QStringLiteral("…") + decimal(plan.plageDelai.haut) +
                      QStringLiteral(" s"));
}

PlanCaptation SuperviseurCaptation::leveeDiffereeDeLaRegle2(PlanCaptation plan, const Constat& constat) {
    // The suspension caused by another microphone client applies at once but is lifted late, so a
    // short gap does not make capture stop and start. If the clients are gone at 100.0 s, a pass
    // at 100.5 s still suspends with 1.5 s left, and one from 102.0 s on lets the plan through.
    const bool appliquee =
        plan.eux.genre == PlanEux::Genre::suspendre && plan.eux.raison == RaisonEux::autreClientDuMicro;
    if (appliquee) {
        // Any return of the rule cancels the countdown; the next release starts again from the
        // full 2 s.
        autresVideDepuis_.reset();
        suspenduParAutre_ = true;
        // Clients accumulate over the whole suspension. One that could not be identified is kept
        // as an empty entry, which later rules out the immediate lifting.
        for (const auto& c : plan.autresClients)
            autresRetenus_.insert(c ? std::optional<CleApplication>(c->cle) : std::nullopt);
        return plan;
    }
    if (!suspenduParAutre_)
        return plan;
    // Tested only before the countdown has begun. If every client that caused the suspension still
    // holds the microphone, the rule fell for another reason than a release, so there is no gap to
    // wait out.
    if (!autresVideDepuis_) {
        bool tousTiennent = !autresRetenus_.empty();
        for (const auto& cle : autresRetenus_) {
            // An unidentified client cannot be checked against the snapshot, so the normal delay
            // applies.
            if (!cle) {
                tousTiennent = false;
                break;
            }
            const auto fam = Regles::famille(EnsembleCles{*cle}, constat);
            if (std::none_of(fam.begin(), fam.end(), [](const auto& p) { return p.entreeActive; })) {
                tousTiennent = false;
                break;
            }
        }
        if (tousTiennent) {
            suspenduParAutre_ = false;
            autresRetenus_.clear();
            journal_.decision(
                QStringLiteral("règle de l'autre client levée sans délai : aucun client n'a rendu le micro"));
            return plan;
        }
    }
    const double maintenant = hoteSecondes();
    if (!autresVideDepuis_)
        autresVideDepuis_ = maintenant;
    const double restant = *autresVideDepuis_ + 2.0 - maintenant;
    if (restant <= 0) {
        autresVideDepuis_.reset();
        suspenduParAutre_ = false;
        autresRetenus_.clear();
        journal_.decision(QStringLiteral("règle de l'autre client levée après 2.0 s sans autre client"));
        return plan;
    }
    // Only a plan that would capture is held back; waiting, absence or another suspension passes
    // unchanged while the countdown goes on.
    if (plan.eux.genre == PlanEux::Genre::capter) {
        // The extra 0.01 s makes the scheduled pass fall after the deadline rather than just
        // before it, where it would have to wait again.
        plusTard(restant + 0.01, [](SuperviseurCaptation& s) { s.reevaluer(std::nullopt); });
        plan.eux = PlanEux::suspendre(RaisonEux::autreClientDuMicro);
    }
    return plan;
}

// ---- L'exécution des actions ----

void SuperviseurCaptation::avancerGeneration(VoieCaptation voie) {
    // generation_ is the supervisor's own counter, and generationVoies_ the copy the voice queues
    // read under the lock. Advancing both makes batches already queued for this voice stale, since
    // they carry the older number.
    const int g = ++generation_[voie];
    std::lock_guard garde(verrouVoies_);
    generationVoies_[voie] = g;
}

void SuperviseurCaptation::executer(const std::vector<ActionCaptation>& lot, VoieCaptation voie) {
    // The voice is marked busy before the work is posted, so a pass that comes in between cannot
    // launch a second batch. The start time and the action list let attenteDInvite recognise a
    // call blocked by a permission prompt.
    enVol_[voie] += 1;
    occupeeDepuis_[voie] = hoteSecondes();
    actionsEnVol_[voie] = lot;
    // The batch carries the generation of its launch; both the execution and acheve compare it
    // with the current one.
    const int g = generation(voie);
    QStringList noms;
    for (const auto& a : lot)
        noms << nomPublic(a);
    journal_.decision(nomVoie(voie) + QStringLiteral(" : ") + noms.join(QStringLiteral(", ")));
    for (const auto& a : lot)
        if (a.genre == ActionCaptation::Genre::ouvrirMoi) {
            journal_.appareil(QStringLiteral("moi : ouverture du micro"), a.uid);
            break;
        }
    // An opening that blocks sends back no result, so nothing else would refresh the alerts. At
    // 1.05 s the batch has just passed the 1.0 s threshold of attenteDInvite.
    plusTard(1.05, [](SuperviseurCaptation& s) {
        s.recalculerLesAlertes();
        s.publierLEtat();
    });
    Plateforme::FileSerie& file = voie == VoieCaptation::moi ? fileMoi_ : fileEux_;
    // The shared pointer keeps the supervisor alive until the batch and its return are done. The
    // blocking calls run on the voice's queue, while the state is changed by acheve, posted to
    // file_.
    file.executer([s = shared_from_this(), lot, g, voie] {
        const ResultatVoie r = voie == VoieCaptation::moi ? s->executerMoi(lot, g) : s->executerEux(lot, g);
        s->file_.executer([s, voie, g, r] { s->acheve(voie, g, r); });
    });
}

SuperviseurCaptation::ResultatVoie SuperviseurCaptation::executerMoi(const std::vector<ActionCaptation>& lot, int g) {
    using G = ActionCaptation::Genre;
    ResultatVoie r;
    for (const auto& a : lot) {
        {
            // Checked before each action, not once per batch: a generation change during a slow
            // opening stops the rest. The actions already done stay in r.faites.
            std::lock_guard garde(verrouVoies_);
            if (generationVoies_[VoieCaptation::moi] != g) {
                journal_.decision(QStringLiteral("moi : actions périmées sautées"));
                break;
            }
        }
        if (a.voie() != VoieCaptation::moi)
            continue;
        std::optional<ErreurCapteur> erreur;
        switch (a.genre) {
            case G::ouvrirMoi: {
                auto o = micro_->ouvrir(a.uid);
                if (const auto* e = std::get_if<ErreurCapteur>(&o)) {
                    erreur = *e;
                    // A status error may say something about microphone access, so it is passed to
                    // the authorisation service; the other cases are not.
                    if (e->cas == ErreurCapteur::Cas::statut)
                        services_.autorisation.noter(e->son);
                } else {
                    const auto& ouverture = std::get<CapteurMicro::Ouverture>(o);
                    traitement_->brancher(VoieCaptation::moi, ouverture.anneau, ouverture.format);
                }
                break;
            }
            case G::demarrerMoi: {
                const auto uid = micro_->uid();
                // Resuming needs the device to exist still. If it has gone, the error is the
                // missing device and resuming is not attempted.
                if (!micro_->ouverte() || !uid || !HAL::appareil(services_.son, *uid)) {
                    erreur = ErreurCapteur::appareilIntrouvable();
                } else if (!micro_->reprendre()) {
                    erreur = ErreurCapteur::statut(Plateforme::ErreurSon::echec);
                } else if (micro_->anneau() && micro_->format()) {
                    // arreterMoi unplugs the processing, so a restart has to plug the ring and its
                    // format back in.
                    traitement_->brancher(VoieCaptation::moi, micro_->anneau(), *micro_->format());
                }
                break;
            }
            case G::arreterMoi: {
                if (micro_->ouverte()) {
                    const auto uid = micro_->uid();
                    // A stop never fails the batch. A refusal is logged as an error only if the
                    // device is still present, and the processing is unplugged in each case.
                    const bool trouve = uid && HAL::appareil(services_.son, *uid);
                    if (!trouve)
                        journal_.decision(QStringLiteral("moi : arrêt sans appareil sous cet UID"));
                    if (!micro_->suspendre() && trouve)
                        journal_.erreur(QStringLiteral("moi : arrêt"), std::int32_t(Plateforme::ErreurSon::echec));
                }
                traitement_->debrancher(VoieCaptation::moi);
                break;
            }
            case G::fermerMoi:
                micro_->fermer();
                traitement_->debrancher(VoieCaptation::moi);
                break;
            default:
                break;
        }
        if (erreur) {
            // The first failure ends the batch, because the following actions assume this one
            // succeeded. The failed action is not added to r.faites.
            r.echec = std::make_pair(a, std::variant<ErreurCapteur, QString>(*erreur));
            break;
        }
        r.faites.push_back(a);
    }
    // The state is read back from the microphone even after a failure or a stale batch, so the
    // next diff starts from what exists and not from what was asked.
    r.moi = materielMoiActuel();
    r.format = micro_->format();
    return r;
}

MaterielMoi SuperviseurCaptation::materielMoiActuel() const {
    // Without both an opening and a UID, the microphone counts as closed.
    return micro_->ouverte() && micro_->uid() ? MaterielMoi::ouvert(*micro_->uid(), micro_->enMarche())
                                              : MaterielMoi::ferme();
}

MaterielEux SuperviseurCaptation::materielEuxActuel() const {
    const auto portee = son_->portee();
    return portee && son_->creee() ? MaterielEux::cree(*portee, son_->enMarche()) : MaterielEux::absent();
}

SuperviseurCaptation::ResultatVoie SuperviseurCaptation::executerEux(const std::vector<ActionCaptation>& lot, int g) {
    using G = ActionCaptation::Genre;
    ResultatVoie r;
    for (const auto& a : lot) {
        bool permis = true;
        {
            std::lock_guard garde(verrouVoies_);
            if (generationVoies_[VoieCaptation::eux] != g) {
                journal_.decision(QStringLiteral("eux : actions périmées sautées"));
                break;
            }
            // The permission is read under the lock, along with the generation. Stopping and
            // destroying need none, so they remain possible when the plan no longer wants capture.
            if (a.genre == G::creerEux || a.genre == G::demarrerEux)
                permis = autorisationEux_.creerOuDemarrer;
            else if (a.genre == G::porteeEux)
                permis = autorisationEux_.mettreAJour;
        }
        if (a.voie() != VoieCaptation::eux)
            continue;
        // A refusal drops the rest of the batch but is not a failure: r.echec stays empty, so
        // acheve adds no retry delay.
        if (!permis) {
            journal_.decision(QStringLiteral("eux : ") + nomPublic(a) +
                              QStringLiteral(" sauté, le plan ne le permet plus"));
            break;
        }
        std::optional<ErreurCapteur> erreur;
        switch (a.genre) {
            case G::creerEux: {
                auto o = son_->creer(a.portee);
                if (const auto* e = std::get_if<ErreurCapteur>(&o))
                    erreur = *e;
                break;
            }
            case G::porteeEux:
                // The call returns an optional error, taken as it is; an empty one means the scope
                // was updated.
                erreur = son_->mettreAJour(a.portee);
                break;
            case G::demarrerEux:
                if (!son_->creee())
                    erreur = ErreurCapteur::appareilIntrouvable();
                else if (!son_->demarrer())
                    erreur = ErreurCapteur::statut(Plateforme::ErreurSon::echec);
                else if (son_->anneau() && son_->format())
                    traitement_->brancher(VoieCaptation::eux, son_->anneau(), *son_->format());
                break;
            case G::arreterEux:
                // A failed stop is logged, yet the action counts as done and the processing is
                // unplugged.
                if (son_->creee() && !son_->arreter())
                    journal_.erreur(QStringLiteral("eux : arrêt"), std::int32_t(Plateforme::ErreurSon::echec));
                traitement_->debrancher(VoieCaptation::eux);
                break;
            case G::detruireEux:
                son_->detruire();
                traitement_->debrancher(VoieCaptation::eux);
                break;
            default:
                break;
        }
        if (erreur) {
            r.echec = std::make_pair(a, std::variant<ErreurCapteur, QString>(*erreur));
            break;
        }
        r.faites.push_back(a);
    }
    r.eux = materielEuxActuel();
    r.format = son_->format();
    return r;
}

void SuperviseurCaptation::acheve(VoieCaptation voie, int g, const ResultatVoie& r) {
    const auto it = enVol_.find(voie);
    // A missing counter is read as 1, and the result never goes below 0, so a late return cannot
    // leave the voice with a negative count and block it.
    const int restant = std::max(0, (it == enVol_.end() ? 1 : it->second) - 1);
    enVol_[voie] = restant;
    if (restant == 0) {
        occupeeDepuis_.erase(voie);
        actionsEnVol_.erase(voie);
    }
    // The hardware state is recorded before the tests on enCours_ and on the generation: even a
    // stale batch, or one finishing after the stop, describes what is really open.
    if (r.moi) {
        materiel_.moi = *r.moi;
        formatMoi_ = r.format;
    }
    if (r.eux) {
        materiel_.eux = *r.eux;
        formatEux_ = r.format;
    }
    if (!enCours_)
        return;
    // A stale result changes neither the successes nor the retries, which now belong to a newer
    // request.
    const bool courant = generation(voie) == g;
    if (courant)
        for (const auto& a : r.faites)
            noterSucces(a, voie);
    if (r.echec) {
        journal_.decision(nomVoie(voie) + QStringLiteral(" : échec de ") + nomPublic(r.echec->first) +
                          QStringLiteral(" (") + decrire(r.echec->second) + QLatin1Char(')'));
        if (courant) {
            const int n = tentatives(voie);
            tentatives_[voie] = n + 1;
            // The delay index is the number of earlier failures, held between 0 and 5. The first
            // failure takes entry 0, the sixth entry 5, and the eighth, logged as attempt 8, still
            // takes entry 5.
            const double delai = ValeursDeDepart::relances[std::size_t(std::clamp(n, 0, 5))];
            relanceApres_[voie] = hoteSecondes() + delai;
            journal_.decision(nomVoie(voie) + QStringLiteral(" : nouvel essai dans ") + QString::number(delai) +
                              QStringLiteral(" s (essai n° ") + QString::number(n + 1) + QLatin1Char(')'));
            // Runs just after relanceApres_ has expired; without the margin, lancerLesActions
            // could find the delay still running and return with no later pass planned.
            plusTard(delai + 0.01, [](SuperviseurCaptation& s) { s.reevaluer(std::nullopt); });
            // Creation failures are counted separately, because the third one in a row makes the
            // voice unavailable. A failed scope change instead marks the voice as due for a
            // rebuild.
            if (r.echec->first.genre == ActionCaptation::Genre::creerEux)
                ++echecsCreationEux_;
            else if (r.echec->first.genre == ActionCaptation::Genre::porteeEux)
                dues_.insert(VoieCaptation::eux);
        }
    } else if (courant) {
        tentatives_[voie] = 0;
        relanceApres_.erase(voie);
    }
    // Another pass follows even a failed or stale batch, since the voice is free again and the
    // plan may have moved meanwhile. After a current failure, the delay keeps it from starting
    // over at once.
    reevaluer(std::nullopt);
}

void SuperviseurCaptation::noterSucces(const ActionCaptation& a, VoieCaptation voie) {
    using G = ActionCaptation::Genre;
    // Clears the signal history of a voice already followed, so that zeros or levels from before
    // the restart do not weigh on the new verdict. A voice with no history gets none here.
    const auto remettre = [this](VoieCaptation v) {
        if (const auto it = suivi_.find(v); it != suivi_.end())
            it->second = SuiviSignal{};
    };
    (void)voie;
    switch (a.genre) {
        case G::ouvrirMoi: {
            // The change alert lasts 4 s and needs a different microphone read before it. The
            // first opening, or reopening the same one, raises nothing. The comparison comes
            // before dernierMicroLu_ is updated.
            if (dernierMicroLu_ && *dernierMicroLu_ != a.uid) {
                const auto nom = nomsMicros_.find(a.uid);
                microChange_ = MicroChange{nom != nomsMicros_.end() ? nom->second : a.uid, hoteSecondes() + 4.0};
            }
            dernierMicroLu_ = a.uid;
            microDisparu_.reset();
            moiDemarreDepuis_ = hoteSecondes();
            remettre(VoieCaptation::moi);
            // Channel selection and the voice drop watch belong to one opening, so they start
            // afresh here; a mere restart of the same microphone keeps them.
            etatCanaux_ = {};
            selectionCanaux_.reset();
            voixAttenueeLevee_ = false;
            chuteVoix_.reset();
            break;
        }
        case G::demarrerMoi:
            moiDemarreDepuis_ = hoteSecondes();
            remettre(VoieCaptation::moi);
            break;
        case G::arreterMoi:
        case G::fermerMoi:
            moiDemarreDepuis_.reset();
            break;
        case G::creerEux:
            // One successful creation wipes the count, which also removes the unavailable sound
            // alert on the next recalculation.
            echecsCreationEux_ = 0;
            remettre(VoieCaptation::eux);
            break;
        case G::porteeEux:
            break;
        case G::demarrerEux:
            // This start is in meeting time, whereas moiDemarreDepuis_ is in host seconds; the two
            // must not be subtracted from each other.
            euxDemarreDepuis_ = reunionMaintenant();
            remettre(VoieCaptation::eux);
            break;
        case G::arreterEux:
        case G::detruireEux:
            euxDemarreDepuis_.reset();
            break;
    }
}

// ---- Les alertes et l'état publié ----

SonDe SuperviseurCaptation::sonDe() const {
    if (source_ == SourceCaptation::toutLeMac)
        return SonDe::mac();
    // Names the application that has actually played rather than the whole list. With three
    // accepted and one heard, the alert carries that one's name; with two heard, it uses the
    // plural form.
    std::vector<IdentiteApplication> candidates;
    for (const auto& a : acceptees_)
        if (ayantJoue_.count(a.cle))
            candidates.push_back(a);
    // Before anything has been heard, the accepted list takes over, so a single accepted
    // application is still named.
    if (candidates.empty())
        candidates = acceptees_;
    if (candidates.size() == 1)
        return SonDe::application(candidates.front().nom);
    return SonDe::applications();
}

std::optional<IdentiteApplication> SuperviseurCaptation::identite(const CleApplication& cle) const {
    for (const auto& a : acceptees_)
        if (a.cle == cle)
            return a;
    return std::nullopt;
}

bool SuperviseurCaptation::attenteDInvite(const Constat& constat, double maintenant) const {
    // A microphone action running for more than 1 s while access is undetermined is taken as a
    // prompt waiting for the user.
    if (const auto it = occupeeDepuis_.find(VoieCaptation::moi);
        it != occupeeDepuis_.end() && maintenant - it->second > 1.0 &&
        constat.autorisationMicro == AutorisationMicro::indeterminee)
        return true;
    // For the system sound no permission state is consulted: the sign is a creation in progress
    // for more than 1 s while the sound has not been verified.
    if (const auto it = occupeeDepuis_.find(VoieCaptation::eux);
        it != occupeeDepuis_.end() && maintenant - it->second > 1.0 && !sonVerifie_) {
        const auto actions = actionsEnVol_.find(VoieCaptation::eux);
        if (actions != actionsEnVol_.end() &&
            std::any_of(actions->second.begin(), actions->second.end(),
                        [](const auto& a) { return a.genre == ActionCaptation::Genre::creerEux; }))
            return true;
    }
    return false;
}

bool SuperviseurCaptation::toutEstRouvert(const PlanCaptation& plan) const {
    // Checks only what the plan wants open. A suspended or closed voice is no obstacle, so a plan
    // that opens nothing gives true at once.
    if (plan.moi.genre == PlanMoi::Genre::lire && !(moiOuvertEtEnMarche() && materiel_.moi.uid == plan.moi.uid))
        return false;
    if (plan.eux.genre == PlanEux::Genre::capter && !euxCreeEtEnMarche())
        return false;
    return true;
}

EtatVoie SuperviseurCaptation::etatMoi(const PlanCaptation& plan, const Constat& constat) const {
    switch (plan.moi.genre) {
        case PlanMoi::Genre::suspendre:
            return EtatVoie::suspendue(brut(plan.moi.raison));
        case PlanMoi::Genre::fermer:
            // These two closures may end by themselves, so they are shown as a wait; the other
            // reasons are shown as unavailable.
            if (plan.moi.raison == RaisonMoi::accesEnAttente || plan.moi.raison == RaisonMoi::bluetoothNonTenu)
                return EtatVoie::enAttente(brut(plan.moi.raison));
            return EtatVoie::indisponible(brut(plan.moi.raison));
        case PlanMoi::Genre::lire: {
            const auto suivi = suivi_.find(VoieCaptation::moi);
            // Being open is not enough: the voice is active only when the planned microphone runs
            // and has delivered its first data. Until then it is shown as opening.
            if (moiOuvertEtEnMarche() && materiel_.moi.uid == plan.moi.uid && suivi != suivi_.end() &&
                suivi->second.premiereDonnee) {
                if (const Appareil* a = constat.appareil(plan.moi.uid))
                    return EtatVoie::active(a->nom);
                const auto nom = nomsMicros_.find(plan.moi.uid);
                return EtatVoie::active(nom != nomsMicros_.end() ? nom->second : plan.moi.uid);
            }
            return EtatVoie::ouverture();
        }
    }
    return EtatVoie::inactive();
}

EtatVoie SuperviseurCaptation::etatEux(const PlanCaptation& plan) const {
    switch (plan.eux.genre) {
        case PlanEux::Genre::attendreSon:
            return EtatVoie::enAttente(QStringLiteral("attendreSon"));
        case PlanEux::Genre::capter:
            // Tested before the hardware, so from three creation failures on, the voice reads as
            // unavailable and not as forever opening.
            if (echecsCreationEux_ >= 3)
                return EtatVoie::indisponible(QStringLiteral("creation"));
            if (euxCreeEtEnMarche())
                return EtatVoie::active(Textes::libelleSource(source_, acceptees_));
            return EtatVoie::ouverture();
        case PlanEux::Genre::suspendre:
            return EtatVoie::suspendue(brut(plan.eux.raison));
        case PlanEux::Genre::aucun:
            return EtatVoie::inactive();
    }
    return EtatVoie::inactive();
}

// Rebuilds the whole list from the plan and the current measurements, and returns true only if it
// differs from the previous one. It changes almost nothing else, so it can be called outside a
// full pass, as executer does after 1.05 s.
bool SuperviseurCaptation::recalculerLesAlertes() {
    if (!enCours_ || !plan_ || !constat_)
        return false;
    std::vector<AlerteCaptation> liste = plan_->alertes;
    if (moiOuvertEtEnMarche() && suivi_.count(VoieCaptation::moi)) {
        const auto nom = nomsMicros_.find(materiel_.moi.uid);
        const QString micro = nom != nomsMicros_.end() ? nom->second : materiel_.moi.uid;
        const VerdictSignal v = verdictMoi(suivi_.at(VoieCaptation::moi));
        if (v.genre == VerdictSignal::Genre::zeros)
            liste.push_back(AlerteCaptation::silenceNumerique(micro));
        else if (v.genre == VerdictSignal::Genre::plusBas)
            liste.push_back(AlerteCaptation::microPlusBas(micro));
    }
    if (voixAttenueeLevee_)
        liste.push_back(AlerteCaptation::voixAttenuee());
    // If sound has already been heard, it takes three rebuilds before the alert, since silence may
    // be normal. If nothing has ever been heard, the first rebuild is enough.
    if (reparation_.reconstructions > 2 || (reparation_.reconstructions > 0 && !reparation_.dejaEntendu))
        liste.push_back(AlerteCaptation::aucunSonRecu(sonDe()));
    if (source_ == SourceCaptation::applications) {
        const auto cle = Regles::sonNonCouvert(*constat_, clesAcceptees(), ayantJoue_, suspendreSiAutreClient_,
                                               microDepuis_, sortiesDepuis_, reunionMaintenant());
        if (cle)
            if (const auto i = identite(*cle))
                liste.push_back(AlerteCaptation::sonNonCouvert(i->nom));
    }
    if (echo_->etatPublie().cas() == EtatCouplage::Cas::horsPlage && euxCreeEtEnMarche())
        liste.push_back(AlerteCaptation::echoInseparable());
    if (echecsCreationEux_ >= 3)
        liste.push_back(AlerteCaptation::sonIndisponible());
    // The alert adds what is still being captured only if the system sound really runs; otherwise
    // it speaks of the microphone alone.
    if (microDisparu_)
        liste.push_back(AlerteCaptation::microDeconnecte(
            *microDisparu_, euxCreeEtEnMarche() ? std::optional<SonDe>(sonDe()) : std::nullopt));
    const double maintenant = hoteSecondes();
    if (microChange_ && maintenant < microChange_->jusqua)
        liste.push_back(AlerteCaptation::microChange(microChange_->nom));
    if (attenteDInvite(*constat_, maintenant))
        liste.push_back(AlerteCaptation::autorisationEnAttente());
    // A resumption is given 2 s to reopen the voices before it becomes visible. Once everything is
    // open the mark is cleared, so a later reopening does not revive the alert.
    if (repriseDepuis_) {
        if (toutEstRouvert(*plan_))
            repriseDepuis_.reset();
        else if (maintenant - *repriseDepuis_ > 2.0)
            liste.push_back(AlerteCaptation::reprise());
    }
    // Highest rank first. The sort is stable, so at equal rank the plan's alerts stay ahead of
    // those added here, which decides which one survives the removal of duplicates.
    std::stable_sort(liste.begin(), liste.end(), [](const auto& a, const auto& b) {
        return AlerteCaptation::rang(a.cas()) > AlerteCaptation::rang(b.cas());
    });
    std::vector<AlerteCaptation> uniques;
    // One alert per case: of two microphone alerts of the same case with different names, the
    // first in sorted order is kept.
    for (const auto& a : liste)
        if (std::none_of(uniques.begin(), uniques.end(), [&](const auto& u) { return u.cas() == a.cas(); }))
            uniques.push_back(a);
    if (uniques == alertes_)
        return false;
    // The log compares codes only. An alert that keeps its code but changes its content updates
    // the list without a line in the log.
    std::set<QString> avant, apres;
    for (const auto& a : alertes_)
        avant.insert(a.code());
    for (const auto& a : uniques)
        apres.insert(a.code());
    for (const auto& c : apres)
        if (!avant.count(c))
            journal_.decision(QStringLiteral("alerte levée : ") + c);
    for (const auto& c : avant)
        if (!apres.count(c))
            journal_.decision(QStringLiteral("alerte tombée : ") + c);
    alertes_ = std::move(uniques);
    return true;
}

void SuperviseurCaptation::publierLEtat() {
    if (!enCours_ || !plan_ || !constat_)
        return;
    const PlanCaptation& plan = *plan_;
    const Constat& constat = *constat_;
    EtatCaptation e;
    e.enCours = true;
    e.enPause = enPause_;
    e.moi = etatMoi(plan, constat);
    e.eux = etatEux(plan);
    e.source = source_;
    e.libelleSource = Textes::libelleSource(source_, acceptees_);
    e.couplage = echo_->etatPublie();
    // True when the system sound cannot currently be captured, either after three failed creations
    // or because of a suspension by another client or an unreadable snapshot. Waiting for sound
    // does not count.
    bool bloque = false;
    if (plan.eux.genre == PlanEux::Genre::capter)
        bloque = echecsCreationEux_ >= 3;
    else if (plan.eux.genre == PlanEux::Genre::suspendre)
        bloque = plan.eux.raison == RaisonEux::autreClientDuMicro || plan.eux.raison == RaisonEux::releveIllisible;
    // The measured coupling decides first, and the obstacle only weighs when it is unknown or
    // present. With unknown coupling and an obstacle, the voices remain separable if echo is
    // improbable; with coupling present, the same obstacle makes them inseparable.
    switch (e.couplage.cas()) {
        case EtatCouplage::Cas::horsPlage:
            e.separable = false;
            break;
        case EtatCouplage::Cas::absent:
            e.separable = true;
            break;
        case EtatCouplage::Cas::inconnu:
            e.separable = !(bloque && plan.apriori != EchoApriori::improbable);
            break;
        case EtatCouplage::Cas::present:
            e.separable = !bloque;
            break;
    }
    if (source_ == SourceCaptation::microSeul)
        e.etiquetteMoi = Etiquette::participant;
    else
        e.etiquetteMoi = euxEntendu_ && e.separable ? Etiquette::moi : Etiquette::micro;
    e.euxEntendu = euxEntendu_;
    e.applicationsSuivies = acceptees_;
    // Processes whose input could not be read are removed first, so no application is shown at the
    // microphone without a reading to support it.
    Constat lisibles = constat;
    lisibles.processus.clear();
    for (const auto& p : constat.processus)
        if (!p.entreeIllisible)
            lisibles.processus.push_back(p);
    const EnsembleCles k = clesAcceptees();
    for (const auto& c : Regles::autresClients(lisibles, EnsembleCles{}, EnsembleCles{}))
        if (c && !k.count(c->cle))
            e.applicationsAuMicro.push_back(*c);
    for (const auto& a : constat.appareils)
        if (a.vivant && a.canauxEntree > 0)
            e.micros.push_back(a);
    // French collation with numeric mode puts "Micro 2" before "Micro 10", where a plain
    // comparison of characters would do the reverse.
    QCollator collateur{QLocale(QLocale::French)};
    collateur.setNumericMode(true);
    std::stable_sort(e.micros.begin(), e.micros.end(),
                     [&](const Appareil& a, const Appareil& b) { return collateur.compare(a.nom, b.nom) < 0; });
    if (materiel_.moi.genre == MaterielMoi::Genre::ouvert)
        if (const Appareil* a = constat.appareil(materiel_.moi.uid))
            e.microLu = *a;
    e.microChoisi = microChoisi_;
    e.parolesCoupees = parolesCoupees_;
    e.transcrireQuandMeme = transcrireQuandMeme_;
    e.alertes = alertes_;
    // Passes are frequent, so an identical state is not sent again. The new state is stored before
    // the callback runs, so a call coming back from it compares with the right one.
    if (dernierEtat_ && *dernierEtat_ == e)
        return;
    dernierEtat_ = e;
    if (publier)
        publier(e);
}

void SuperviseurCaptation::publierDisponibilite(const std::vector<Appareil>& appareils) {
    const bool disponible = std::any_of(appareils.begin(), appareils.end(), [](const Appareil& a) {
        return !estAppareilQuorel(a.uid) && a.vivant && a.canauxEntree > 0;
    });
    // Only a change of availability is announced, as the device list is examined on each pass.
    if (disponibilitePubliee_ == disponible)
        return;
    disponibilitePubliee_ = disponible;
    DisponibiliteMicro& d = DisponibiliteMicro::partage();
    // The queued call runs on the thread that owns d, not on this one. The value is captured by
    // copy, so the announcement carries what was true when it was posted.
    QMetaObject::invokeMethod(
        &d, [&d, disponible] { d.publier(disponible); }, Qt::QueuedConnection);
}

}  // namespace Captation
