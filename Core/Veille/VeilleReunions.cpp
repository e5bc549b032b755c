/*
 * Watches the agenda and the microphone, and offers to record when a meeting is due or an
 * application opens the mic. Both paths end in proposer, which lets a key through once and
 * remembers it in dejaProposees_. appsSignalees_ ties each application seen at the mic to the key
 * of its panel, or to an empty string when it has none; its entries decide what counts as new and
 * which panels close. A recording that starts or stops changes how those entries are read, through
 * enregistrementABascule. Slow reads are coroutines, so the setting is checked again after they
 * resume.
 */
#include "Core/Veille/VeilleReunions.h"

#include "Core/Agenda/Agenda.h"
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/Regles.h"
#include "Core/Captation/Textes.h"
#include "Core/Defauts.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Empreinte.h"
#include "Core/Issue.h"
#include "Core/Journal.h"
#include "Core/Notifications.h"
#include "Core/Veille/EcoutesVeille.h"
#include "Core/Veille/EtatEnregistrement.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Systeme/Veille.h"

#include <unistd.h>

#include <QtCore/QLoggingCategory>

Q_LOGGING_CATEGORY(journalVeille, "fr.quorel.assistant.veille")

VeilleReunions& VeilleReunions::partagee() {
    // The switch is installed on the first call, so until then definirActive just writes the
    // setting. The lambda calls partagee() when the setting changes, not while the statics are
    // being built, which avoids re-entering their initialisation.
    static VeilleReunions v;
    static const bool branchee = [] {
        basculeDeLaVeille() = [](bool active) {
            if (active)
                partagee().demarrer();
            else
                partagee().arreter();
        };
        return true;
    }();
    (void)branchee;
    return v;
}

void VeilleReunions::remettreAZero() {
    // Stops first, then clears what arreter deliberately leaves in place: the keys already
    // proposed, the meetings chosen, the counter and the flags for messages logged once.
    arreter();
    refusNotificationsSignale_ = false;
    dejaProposees_.clear();
    reunionsChoisies_.clear();
    ouverturesMicro_ = 0;
    listeProcessusSignalee_ = false;
    applicationAcceptee_.reset();
}

void VeilleReunions::installerSon(std::shared_ptr<Plateforme::Son> son, std::int32_t pidQuorel) {
    son_ = std::move(son);
    pidQuorel_ = pidQuorel;
    // Existing listeners hold the previous audio layer. Dropping them makes the next demarrer
    // build new ones on this layer and this pid.
    ecoutes_.reset();
}

void VeilleReunions::demarrer() {
    if (!active())
        return;
    enregistrerNotifications();
    // An audio layer given through installerSon is kept, along with its pid; PipeWire and our own
    // pid are the default for the first start without one.
    if (!son_) {
        son_ = std::make_shared<Plateforme::SonPipeWire>();
        pidQuorel_ = std::int32_t(::getpid());
    }
    if (!ecoutes_)
        ecoutes_ = EcoutesVeille::creer(son_, pidQuorel_, this, [] { VeilleReunions::partagee().microABouge(); });
    // The listeners are set up on their own queue. The lambda holds a copy of the shared pointer,
    // so the object outlives the queued work even if ecoutes_ is replaced meanwhile.
    ecoutes_->file().executer([e = ecoutes_] {
        e->installerEcoutes();
        e->demarrerSondage();
    });
    programmerHorloge();
    if (!contexteObservateurs_)
        contexteObservateurs_ = std::make_unique<QObject>();
    // This guard and the one on agendaChange_ keep a second demarrer from connecting twice.
    // arreter resets both connections to empty, which is what lets a later start connect again.
    if (!reveil_)
        reveil_ =
            QObject::connect(&Plateforme::Veille::courante(), &Plateforme::Veille::reveil, contexteObservateurs_.get(),
                             [] { VeilleReunions::partagee().regarderLAgenda(true); });
    if (!agendaChange_)
        agendaChange_ =
            CentreNotifications::defaut().observer(Agenda::change, contexteObservateurs_.get(), [](const QVariantMap&) {
                if (active())
                    VeilleReunions::partagee().planifier();
            });
    regarderLAgenda(false);
}

void VeilleReunions::programmerHorloge() {
    // Each programmed wait serves for one tick, so the callback arms the next one, 60 s later. The
    // handle also tells demarree() whether the watch is running, hence its reset in arreter.
    horlogeAgenda_ = Plateforme::Horloge::courante().programmer(60'000, this, [this] {
        regarderLAgenda(false);
        programmerHorloge();
    });
}

void VeilleReunions::regarderLAgenda(bool force) {
    if (!active())
        return;
    // The task returned here is dropped on purpose: a QCoro task starts at once and carries on
    // without its handle.
    relireLAgenda(force);
}

QCoro::Task<> VeilleReunions::relireLAgenda(bool force) {
    if (rafraichirAgenda_)
        co_await essayer(rafraichirAgenda_(force));
    else
        co_await essayer(Agenda::rafraichir(force));
    // The setting may have been switched off while the refresh was suspended. The outcome of the
    // refresh is not consulted, so planning goes ahead with whatever the agenda holds.
    if (active())
        planifier();
}

void VeilleReunions::arreter() {
    // Pending waits go first, so that no new reading starts during the stop. dejaProposees_ and
    // reunionsChoisies_ survive: switching the watch off and on again does not bring back a
    // meeting the agenda already proposed.
    attenteMicro_.reset();
    horlogeAgenda_.reset();
    echeances_.clear();
    QObject::disconnect(reveil_);
    reveil_ = {};
    QObject::disconnect(agendaChange_);
    agendaChange_ = {};
    if (panneaux_.retirerLesPropositions)
        panneaux_.retirerLesPropositions();
    if (panneaux_.retirerLesAussiAuMicro)
        panneaux_.retirerLesAussiAuMicro();
    if (ecoutes_)
        ecoutes_->file().executer([e = ecoutes_] { e->arreter(); });
    appsSignalees_.clear();
    identitesAuMicro_.clear();
}

void VeilleReunions::enregistrementABascule() {
    if (!EtatEnregistrement::partage().enCours()) {
        if (panneaux_.retirerLesAussiAuMicro)
            panneaux_.retirerLesAussiAuMicro();
        if (panneaux_.fermerMicroRendu)
            panneaux_.fermerMicroRendu();
        // The recording is over but some applications may still hold the mic. Keeping their
        // entries with an empty key means they are not taken for new ones, so the end of a
        // recording does not trigger a fresh proposal; they must close the mic and reopen it
        // first.
        for (auto& [cle, proposition] : appsSignalees_)
            proposition.clear();
        return;
    }
    if (panneaux_.retirerLesPropositions)
        panneaux_.retirerLesPropositions();
    // At the start of a recording the map is emptied instead, so that the applications already at
    // the mic count as new in the next check and go through signalerAussiAuMicro.
    appsSignalees_.clear();
    microABouge();
}

// L'agenda

namespace {

// The start time is part of the key, so a meeting that is moved gets another key: planifier drops
// the old timer and sets a new one. Identifier "r1" starting at 1700000000 gives "r1@1700000000".
QString cleDEcheance(const Agenda::Reunion& r) {
    return r.identifiant + u'@' + QString::number(r.debut.toSecsSinceEpoch());
}

}  // namespace

void VeilleReunions::planifier() {
    if (planifier_)
        planifier_();
    const auto maintenant = Plateforme::Horloge::courante().maintenant();
    const auto entre = [this](const QDateTime& a, const QDateTime& b) {
        return reunionsEntre_ ? reunionsEntre_(a, b) : Agenda::reunionsEntre(a, b);
    };
    std::map<QString, Agenda::Reunion> parCle;
    for (const auto& r : entre(maintenant, maintenant.addSecs(43200)))
        parCle.emplace(cleDEcheance(r), r);
    // Timers whose meeting was cancelled, moved or has left the 12-hour window are released here.
    // One that has fired stays in the map until then, which keeps it from being armed twice.
    std::erase_if(echeances_, [&](const auto& e) { return !parCle.contains(e.first); });
    for (const auto& [cle, r] : parCle) {
        if (echeances_.contains(cle) || dejaProposees_.contains(r.identifiant))
            continue;
        // With a start at 10:00:00 and the time at 09:58:00, the timer is set for 09:59:00, or
        // 60,000 ms away. When that moment has already passed no timer is set, and the call at the
        // end of the method proposes the meeting directly.
        const auto moment = r.debut.addSecs(-60);
        if (moment > maintenant)
            echeances_[cle] = Plateforme::Horloge::courante().programmer(
                maintenant.msecsTo(moment), this, [] { VeilleReunions::partagee().proposerLesReunionsDues(); });
    }
    proposerLesReunionsDues();
}

void VeilleReunions::proposerLesReunionsDues() {
    // Nothing is marked as proposed during a recording, so a meeting skipped here can still be
    // offered afterwards, as long as it is within the window below.
    if (!active() || EtatEnregistrement::partage().enCours())
        return;
    const auto maintenant = Plateforme::Horloge::courante().maintenant();
    // The window runs from 5 minutes ago to 61 s ahead. The extra second covers a timer that fires
    // exactly 60 s early: at 09:59:00 the window reaches 10:00:01 and includes the 10:00:00
    // meeting.
    auto dues = reunionsEntre_ ? reunionsEntre_(maintenant.addSecs(-300), maintenant.addSecs(61))
                               : Agenda::reunionsEntre(maintenant.addSecs(-300), maintenant.addSecs(61));
    std::stable_sort(dues.begin(), dues.end(), [](const auto& a, const auto& b) { return a.debut < b.debut; });
    for (const auto& r : dues) {
        PropositionDeVeille p;
        p.cle = r.identifiant;
        p.titre = r.titre;
        p.detail = detail(r, maintenant);
        p.reunion = r;
        p.visio = r.lienVisio;
        proposer(p);
    }
}

QString VeilleReunions::detail(const Agenda::Reunion& reunion, const QDateTime& maintenant) {
    // Seconds until the start, negative once it has passed. 90 s rounds to "Dans 2 min", 45 s to
    // "Dans 1 min"; from 30 s before until just under 60 s after it reads "Maintenant", and at -60
    // s "A commencé".
    const double ecart = double(maintenant.msecsTo(reunion.debut)) / 1000.0;
    QString texte;
    if (ecart > 30)
        texte = QStringLiteral("Dans ") + QString::number(std::max<qint64>(1, std::llround(ecart / 60))) +
                QStringLiteral(" min");
    else if (ecart > -60)
        texte = QStringLiteral("Maintenant");
    else
        texte = QStringLiteral("A commencé");
    const auto& invites = reunion.invites;
    if (!invites.isEmpty()) {
        // Two names at most are written out and the rest are counted: three guests end in "et 1
        // autre", four in "et 2 autres".
        texte += QStringLiteral(" · avec ") + invites.mid(0, 2).join(QStringLiteral(", "));
        if (invites.size() >= 3) {
            const auto autres = invites.size() - 2;
            texte += QStringLiteral(" et ") + QString::number(autres) + QStringLiteral(" autre") +
                     (autres >= 2 ? QStringLiteral("s") : QString());
        }
    }
    return texte;
}

void VeilleReunions::accepter(const PropositionDeVeille& proposition, bool ouvrirVisio, bool enregistrer) {
    if (panneaux_.retirerLesPropositions)
        panneaux_.retirerLesPropositions();
    // Remembered so that verifierMicro does not propose this meeting again when the video call
    // then opens the mic.
    reunionsChoisies_.insert(proposition.cle);
    std::optional<Captation::IdentiteApplication> application;
    if (proposition.duMicro) {
        application = proposition.application;
    } else {
        // An agenda proposal carries no application, so it is looked up among those signalled
        // under the same key. With two or more candidates nothing tells which one is the meeting,
        // and none is retained.
        std::vector<QString> apps;
        for (const auto& [app, k] : appsSignalees_)
            if (k == proposition.cle)
                apps.push_back(app);
        if (apps.size() == 1)
            if (const auto it = identitesAuMicro_.find(apps[0]); it != identitesAuMicro_.end())
                application = it->second;
    }
    // The previous choice is forgotten even when nothing replaces it. The new one is stored before
    // demanderEnregistrement_ runs, so a recorder started from that call already finds it.
    applicationAcceptee_.reset();
    if (application && enregistrer && !Captation::Regles::estMuette(*application, sourdines()))
        applicationAcceptee_ = Acceptee{*application, Plateforme::Horloge::courante().monotoneMs()};
    if (activer_)
        activer_();
    if (demanderEnregistrement_)
        demanderEnregistrement_(proposition.reunion, enregistrer);
    if (ouvrirVisio && proposition.visio && ouvrirAdresse_)
        ouvrirAdresse_(*proposition.visio);
}

std::optional<Captation::IdentiteApplication> VeilleReunions::lireLApplicationAcceptee() const {
    if (!applicationAcceptee_)
        return std::nullopt;
    // The monotonic clock makes the delay immune to changes of the system time. At 59,999 ms the
    // application is still returned, at 60,000 ms it is not.
    if (Plateforme::Horloge::courante().monotoneMs() - applicationAcceptee_->instantMs >= 60'000)
        return std::nullopt;
    // Checked again at reading time, since the application may have been muted after the
    // acceptance.
    if (Captation::Regles::estMuette(applicationAcceptee_->identite, sourdines()))
        return std::nullopt;
    return applicationAcceptee_->identite;
}

std::optional<Captation::IdentiteApplication> VeilleReunions::prendreLApplicationAcceptee() {
    auto a = lireLApplicationAcceptee();
    // Cleared whatever the reading gave, so an accepted application serves one recording at most.
    applicationAcceptee_.reset();
    return a;
}

// Le micro

void VeilleReunions::microABouge() {
    emit microABougeSignale();
    // Replacing the pending wait groups a burst of changes into one check, 400 ms after the last
    // of them. The signal above is emitted at once, without that delay.
    attenteMicro_ = Plateforme::Horloge::courante().programmer(400, this, [this] {
        attenteMicro_.reset();
        verifierMicro();
    });
}

QCoro::Task<> VeilleReunions::verifierMicro() {
    if (!active())
        co_return;
    // A ticket for this check. If another one starts while the process list is being read, the
    // numbers differ on return and the older check gives up, so a stale reading cannot overwrite a
    // newer one.
    const int numero = ++verifications_;
    Captation::ReleveProcessus releve;
    if (relever_) {
        auto lu = co_await essayer(relever_());
        if (lu)
            releve = *lu;
    }
    bool repli = false;
    if (!releve.lisible)
        repli = repliSurUneEntree();
    if (!active() || verifications_ != numero)
        co_return;
    const bool enCours = EtatEnregistrement::partage().enCours();
    auto [cles, identites] = presentesAuMicro(releve, repli, enCours);
    // The fallback yields no identities, so the last known ones are kept when the list was
    // unreadable.
    if (releve.lisible)
        identitesAuMicro_ = identites;
    retirerCellesQuiOntReferme(cles);
    std::vector<QString> nouvelles;
    for (const auto& c : cles)
        if (!appsSignalees_.contains(c))
            nouvelles.push_back(c);
    const QString inconnue = QStringLiteral("inconnue");
    // Named applications come before "inconnue". When several open the mic for the same meeting
    // they share its key, and the first to be proposed gives the panel its application.
    std::stable_sort(nouvelles.begin(), nouvelles.end(), [&](const QString& a, const QString& b) {
        if ((a == inconnue) != (b == inconnue))
            return b == inconnue;
        return a < b;
    });
    for (const auto& cle : nouvelles) {
        std::optional<Captation::IdentiteApplication> identite;
        if (const auto it = identites.find(cle); it != identites.end())
            identite = it->second;
        if (enCours) {
            signalerAussiAuMicro(cle, identite);
            continue;
        }
        ++ouverturesMicro_;
        const auto maintenant = Plateforme::Horloge::courante().maintenant();
        const auto reunion = reunionAProposer_ ? reunionAProposer_(maintenant) : Agenda::reunionAProposer(maintenant);
        // Without a meeting the key comes from the counter, for example "micro#3" for the third
        // opening, so each such opening can be proposed afresh. With a meeting, its identifier is
        // the same key the agenda path uses, which prevents a double proposal.
        const QString k = reunion ? reunion->identifiant : QStringLiteral("micro#") + QString::number(ouverturesMicro_);
        appsSignalees_[cle] = k;
        if (dejaProposees_.contains(k)) {
            const bool ouverte = panneaux_.propositionOuverte && panneaux_.propositionOuverte(k);
            if (ouverte || reunionsChoisies_.contains(k)) {
                qCInfo(journalVeille).noquote()
                    << QStringLiteral(
                           "micro ouvert, réunion déjà proposée (%1) : encart encore à l'écran ou réunion "
                           "choisie, rien de plus")
                           .arg(Empreinte::courte(k.toUtf8()));
                continue;
            }
            // The panel is gone and the meeting was not chosen: the key is forgotten so that
            // proposer, which refuses known keys, lets it through again.
            dejaProposees_.erase(k);
            qCInfo(journalVeille).noquote()
                << QStringLiteral(
                       "micro ouvert, réunion déjà proposée (%1) : encart expiré ou fermé, proposée de nouveau")
                       .arg(Empreinte::courte(k.toUtf8()));
        }
        const auto nom = identite ? std::optional<QString>(identite->nom) : std::nullopt;
        PropositionDeVeille p;
        p.cle = k;
        p.titre = reunion ? reunion->titre : Captation::Textes::propositionMicro(nom);
        p.detail = reunion ? Captation::Textes::propositionMicro(nom) : QStringLiteral("Maintenant");
        p.reunion = reunion;
        p.duMicro = true;
        p.application = identite;
        proposer(p);
    }
}

bool VeilleReunions::repliSurUneEntree() {
    // While dictation has the mic open, a running input may be our own and proves nothing.
    // Returning true when applications are already signalled keeps their entries as they are,
    // without announcing a new one.
    if (MicroDeDictee::ouvert)
        return !appsSignalees_.empty();
    if (!listeProcessusSignalee_) {
        listeProcessusSignalee_ = true;
        qCInfo(journalVeille).noquote() << QStringLiteral(
            "liste des processus audio illisible : la proposition d'enregistrement ne pourra pas nommer l'application");
    }
    if (!son_ || !ecoutes_)
        return false;
    bool enMarche = false;
    // The call waits for the listeners' queue to finish, which is why enMarche can be captured by
    // reference.
    ecoutes_->file().executerEtAttendre(
        [&, son = son_] { enMarche = Captation::RegistreApplications::uneEntreeEnMarche(*son); });
    return enMarche;
}

std::pair<std::set<QString>, std::map<QString, Captation::IdentiteApplication>> VeilleReunions::presentesAuMicro(
    const Captation::ReleveProcessus& releve, bool repli, bool enCours) {
    const auto muettes = migrerLesSourdines(releve);
    std::set<QString> cles;
    std::map<QString, Captation::IdentiteApplication> identites;
    if (releve.lisible) {
        for (const auto& p : releve.processus) {
            if (!p.entreeActive || p.estQuorel)
                continue;
            if (!p.identite) {
                // Processes without an identity share a single key, so several of them lead to one
                // proposal.
                cles.insert(QStringLiteral("inconnue"));
                continue;
            }
            if (Captation::Regles::estMuette(*p.identite, muettes))
                continue;
            cles.insert(p.identite->cle.rawValue);
            identites.emplace(p.identite->cle.rawValue, *p.identite);
        }
    } else if (repli) {
        // An active input does not say who holds it, so applications already signalled are
        // presumed still present. An unknown one is added only when there are none and no
        // recording is running, as the recording itself may be that input.
        for (const auto& [cle, _] : appsSignalees_)
            cles.insert(cle);
        if (cles.empty() && !enCours)
            cles.insert(QStringLiteral("inconnue"));
    }
    return {cles, identites};
}

void VeilleReunions::retirerCellesQuiOntReferme(const std::set<QString>& presentes) {
    // The loop runs over a copy because it erases from the map. If two applications share a
    // meeting's key and both close, the first finds the other still there and leaves the panel;
    // the second closes it.
    const auto copie = appsSignalees_;
    for (const auto& [app, k] : copie) {
        if (presentes.contains(app))
            continue;
        appsSignalees_.erase(app);
        bool partage = false;
        for (const auto& [autre, v] : appsSignalees_)
            partage = partage || v == k;
        if (partage)
            continue;
        if (k.startsWith(QStringLiteral("micro#"))) {
            // A "micro#" panel exists solely because of the mic and closes with it. A panel under
            // a meeting's key is closed only if the mic raised it, so a proposal from the agenda
            // stays on screen.
            if (panneaux_.retirer)
                panneaux_.retirer(k);
        } else if (!k.isEmpty() && panneaux_.propositionDuMicro && panneaux_.propositionDuMicro(k) &&
                   panneaux_.retirer) {
            panneaux_.retirer(k);
        }
        if (k.startsWith(QStringLiteral("aussi#")) && panneaux_.retirerAussiAuMicro)
            panneaux_.retirerAussiAuMicro(k);
    }
}

void VeilleReunions::signalerAussiAuMicro(const QString& cle,
                                          const std::optional<Captation::IdentiteApplication>& identite) {
    auto& etat = EtatEnregistrement::partage();
    if (!identite || etat.clesSuivies.contains(identite->cle)) {
        // The empty key means seen, with no panel: the application is not examined again at each
        // check, and there is nothing to close when it leaves the mic.
        appsSignalees_[cle] = QString();
        return;
    }
    // Adoption takes an application without asking. It needs a meeting with a video link, no
    // application followed yet and no earlier adoption. Otherwise applications falls back to
    // asking, and toutLeMac stays silent.
    const bool adoptable = etat.reunionAVisio && etat.clesSuivies.empty() && !etat.adoptionFaite;
    bool adopter = false;
    switch (etat.source) {
        case Captation::SourceCaptation::microSeul:
            break;
        case Captation::SourceCaptation::applications:
            adopter = adoptable;
            break;
        case Captation::SourceCaptation::toutLeMac:
            if (!adoptable) {
                appsSignalees_[cle] = QString();
                return;
            }
            adopter = true;
            break;
    }
    const QString k = QStringLiteral("aussi#") + identite->cle.rawValue;
    appsSignalees_[cle] = k;
    const auto id = *identite;
    if (adopter) {
        // Set before the callbacks run, so a second application in the same pass is not adopted as
        // well.
        etat.adoptionFaite = true;
        qCInfo(journalVeille).noquote()
            << QStringLiteral("visio de la réunion adoptée : %1 [%2]").arg(id.nom, Journal::prive(id.cle.rawValue));
        if (etat.accepterApplication)
            etat.accepterApplication(id);
        if (panneaux_.montrerSonCapte)
            panneaux_.montrerSonCapte(id, k, [id] {
                // The handler is looked up at the click, not when the panel opens, because the
                // recording state may have changed in between.
                if (auto& e = EtatEnregistrement::partage(); e.retirerApplication)
                    e.retirerApplication(id.cle);
            });
        return;
    }
    qCInfo(journalVeille).noquote()
        << QStringLiteral("aussi au micro : %1 [%2]").arg(id.nom, Journal::prive(id.cle.rawValue));
    if (panneaux_.proposerAussiAuMicro)
        panneaux_.proposerAussiAuMicro(
            id, k, etat.clesSuivies.empty(),
            [id] {
                if (auto& e = EtatEnregistrement::partage(); e.accepterApplication)
                    e.accepterApplication(id);
            },
            [] {});
}

void VeilleReunions::proposer(const PropositionDeVeille& proposition) {
    if (dejaProposees_.contains(proposition.cle))
        return;
    // Marked before the panel is shown, so a call that comes back here with the same key stops at
    // the test above.
    dejaProposees_.insert(proposition.cle);
    qCInfo(journalVeille).noquote() << QStringLiteral("réunion proposée (%1) : %2 %3")
                                           .arg(Empreinte::courte(proposition.cle.toUtf8()),
                                                Journal::prive(proposition.titre), Journal::prive(proposition.detail));
    if (panneaux_.proposer)
        panneaux_.proposer(proposition);
}

// Les sourdines

void VeilleReunions::faireTaire(const Captation::IdentiteApplication& identite) {
    auto etat = sourdines();
    etat.sourdines.push_back({identite.cle, identite.nom});
    // Migrating with this identity at hand lets an inherited entry for the same application be
    // converted in the same write.
    definirSourdines(Captation::Regles::migrerSourdines(std::move(etat), {identite}));
    qCInfo(journalVeille).noquote()
        << QStringLiteral("sourdine : %1 [%2]").arg(identite.nom, Journal::prive(identite.cle.rawValue));
    const QString cle = identite.cle.rawValue;
    if (const auto it = appsSignalees_.find(cle); it != appsSignalees_.end()) {
        const QString v = it->second;
        appsSignalees_.erase(it);
        if (v.startsWith(QStringLiteral("micro#"))) {
            if (panneaux_.retirer)
                panneaux_.retirer(v);
        } else if (panneaux_.propositionDuMicro && panneaux_.propositionDuMicro(v) && panneaux_.retirer) {
            panneaux_.retirer(v);
        }
        if (v.startsWith(QStringLiteral("aussi#")) && panneaux_.retirerAussiAuMicro)
            panneaux_.retirerAussiAuMicro(v);
    }
    // The key is rebuilt from the application, which also reaches a panel whose entry in
    // appsSignalees_ is missing or empty.
    if (panneaux_.retirerAussiAuMicro)
        panneaux_.retirerAussiAuMicro(QStringLiteral("aussi#") + cle);
    identitesAuMicro_.erase(cle);
}

Captation::EtatSourdines VeilleReunions::migrerLesSourdines(const Captation::ReleveProcessus& releve) {
    std::vector<Captation::IdentiteApplication> vues;
    for (const auto& p : releve.processus)
        if (p.identite && !p.estQuorel)
            vues.push_back(*p.identite);
    const auto actuelles = sourdines();
    auto m = Captation::Regles::migrerSourdines(actuelles, vues);
    // This runs at each mic check, so the store is written only when the migration changed
    // something. The log gives the difference: three inherited entries before and one after means
    // two converted.
    if (m == actuelles)
        return actuelles;
    definirSourdines(m);
    qCInfo(journalVeille).noquote() << QStringLiteral("sourdines héritées converties : %1")
                                           .arg(qint64(actuelles.heritees.size()) - qint64(m.heritees.size()));
    return m;
}

EtatEnregistrement& EtatEnregistrement::partage() {
    static EtatEnregistrement e;
    return e;
}

void EtatEnregistrement::definirEnCours(bool enCours) {
    if (enCours_ == enCours)
        return;
    // Must be set before the call below, because enregistrementABascule reads the shared state to
    // know which way it went.
    enCours_ = enCours;
    VeilleReunions::partagee().enregistrementABascule();
}

void VeilleReunions::enregistrerNotifications() {
    auto& n = Plateforme::NotificationsUtilisateur::courantes();
    n.enregistrerCategorie(categorieFin, {{actionOuvrir, QStringLiteral("Ouvrir la note")}});
    n.surReponse([](const QString& action, const Plateforme::NotificationUtilisateur& notification) {
        VeilleReunions::partagee().repondre(action, notification);
    });
}

void VeilleReunions::annoncerFinDeReunion(const QString& noteId, const QString& titreNote,
                                          const std::optional<Captation::IdentiteApplication>& application,
                                          bool depose) {
    const auto nom = application ? std::optional<QString>(application->nom) : std::nullopt;
    const QString corps = Captation::Textes::finCorps(nom, titreNote, depose);
    const double maintenant = double(Plateforme::Horloge::courante().maintenant().toMSecsSinceEpoch()) / 1000.0;
    // The time in milliseconds keeps two recordings of one note apart, as in
    // "fin#n1#1700000000.250".
    const QString cle = QStringLiteral("fin#") + noteId + u'#' + QString::number(maintenant, 'f', 3);
    qCInfo(journalVeille).noquote() << QStringLiteral("fin de réunion (%1) : %2 [%3], %4")
                                           .arg(noteId, nom.value_or(QStringLiteral("application inconnue")),
                                                application ? Journal::prive(application->cle.rawValue)
                                                            : QStringLiteral("-"),
                                                depose ? QStringLiteral("déposée") : QStringLiteral("dépôt en échec"));
    const QString titre =
        depose ? QStringLiteral("Enregistrement terminé") : QStringLiteral("Enregistrement terminé, dépôt en échec");
    Plateforme::NotificationUtilisateur notification{
        cle, titre, corps, categorieFin, {{QStringLiteral("noteId"), noteId}}};
    // Everything is captured by value, since the panel may be shown after this method has
    // returned.
    auto encart = [this, cle, titre, corps, noteId] {
        if (montrerFin_)
            montrerFin_(cle, titre, corps, noteId);
    };
    remettre(std::move(notification), std::move(encart));
}

QCoro::Task<> VeilleReunions::remettre(Plateforme::NotificationUtilisateur notification, std::function<void()> encart) {
    // The parameters are taken by value so that they live in the coroutine's frame; references
    // could dangle once it suspends here.
    const auto issue = co_await Plateforme::NotificationsUtilisateur::courantes().remettre(std::move(notification));
    switch (issue.genre) {
        case Plateforme::RemiseNotification::Genre::remise:
            co_return;
        case Plateforme::RemiseNotification::Genre::echec:
            // Une fin que personne ne verrait : le panneau la montre.
            qCCritical(journalVeille).noquote() << QStringLiteral("notification non remise : %1").arg(issue.raison);
            encart();
            co_return;
        case Plateforme::RemiseNotification::Genre::refusee:
            // A refusal shows the end panel each time but is logged once, until remettreAZero. A
            // failed delivery, above, is logged on each occurrence.
            encart();
            if (!refusNotificationsSignale_) {
                refusNotificationsSignale_ = true;
                qCCritical(journalVeille).noquote()
                    << QStringLiteral(
                           "notifications refusées (%1) : les réunions ne seront pas proposées. Réglages "
                           "du bureau > Notifications > Quorel.")
                           .arg(issue.raison);
            }
            co_return;
    }
}

void VeilleReunions::repondre(const QString& action, const Plateforme::NotificationUtilisateur& notification) {
    if (notification.categorie != categorieFin)
        return;
    // A click on the notification itself and one on its button both open the note; other actions
    // are ignored. The note's identifier comes from the infos filled in by annoncerFinDeReunion.
    if (action != Plateforme::NotificationsUtilisateur::actionParDefaut && action != actionOuvrir)
        return;
    const auto noteId = notification.infos.value(QStringLiteral("noteId"));
    if (noteId.isEmpty())
        return;
    if (ouvrirNote_)
        ouvrirNote_(noteId);
}
