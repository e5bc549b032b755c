/*
 * Runs a recording from its start to its deposit in a note. demarrer picks a sound source and a
 * route, either two live analysers or one audio file, and starts the capture that feeds them;
 * arreterEtDeposer stops that capture, freezes the result and hands it to deposer, which sends the
 * transcript first and the audio second. An engaged noteId_ means that a recording is open, while
 * depotEnCours_ and depotEnEchec_ decide which gestures are still accepted. The journal is
 * rewritten along the way so that an interrupted session leaves a trace on disk. Coroutines that
 * use the recorder after a co_await test a QPointer first, because it may have been destroyed
 * meanwhile.
 */
#include "Core/Enregistreur/Enregistreur.h"

#include "Core/API/APIError.h"
#include "Core/API/Familles/Bail.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"

#include <qcoro/qcorosignal.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <QtCore/QStandardPaths>
#include <algorithm>
#include <cmath>

namespace Enregistrement {

namespace {

Enregistreur* instance = nullptr;

// Le motif d'un dépôt refusé : une panne sans mots du service se dit en français.
QString motifDEchec(const Issue<>& issue) {
    const int statut = issue.statut();
    const bool panne = statut >= 500 || statut == 408 || statut == 429;
    // The fixed sentence needs both a breakdown status and a body from which no phrase can be
    // drawn. A 503 with such a body gets it; a 404, or a 503 without any body, falls through to
    // the issue's own text, or to an empty string.
    if (panne && issue.corps() && APIError::phrase(*issue.corps()).isEmpty())
        return QStringLiteral("Le service n'a pas répondu.");
    return issue.texte().value_or(QString());
}

}  // namespace

void ParoleEnDirect::poser(std::vector<Tour> tours) {
    // An equal value emits nothing, so listeners are woken only by a real change. The overload for
    // the turns in progress follows the same rule.
    if (tours == tours_)
        return;
    tours_ = std::move(tours);
    emit toursChange();
}

void ParoleEnDirect::poser(EnCours enCours) {
    if (enCours == enCours_)
        return;
    enCours_ = std::move(enCours);
    emit enCoursChange();
}

void JaugeEnregistrement::reinitialiser() {
    // Each signal goes out only if its value really moves: resetting a gauge already at zero with
    // no levels is silent.
    if (duree_ != 0) {
        duree_ = 0;
        emit dureeChange();
    }
    if (!niveaux_.empty()) {
        niveaux_.clear();
        emit niveauxEnDirectChange();
    }
}

Enregistreur* Enregistreur::partage() {
    return instance;
}
void Enregistreur::installer(Enregistreur* enregistreur) {
    // Only the bare pointer is stored, without ownership. The destructor clears it, so partage()
    // returns null once the installed recorder is gone.
    instance = enregistreur;
}

Enregistreur::Enregistreur(Captation::ServicesCaptation captation, ServicesEnregistreur services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      parole_(std::make_unique<ParoleEnDirect>()),
      langue_(Memoires::langueMemorisee()),
      source_(Memoires::sourceParDefaut()),
      jauge_(std::make_unique<JaugeEnregistrement>()),
      seanceJournal_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      debut_(QDateTime::currentDateTimeUtc()),
      jetonBail_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    captation_ = std::make_unique<Captation::Captation>(captation);

    // Les deux abonnements tiennent l'enregistreur par `this` : ils meurent avec lui.
    auto& dispo = Captation::DisponibiliteMicro::partage();
    connect(&dispo, &Captation::DisponibiliteMicro::unMicroEstBrancheChange, this,
            [this](bool branche) { publier(micDisponible_, branche, &Enregistreur::micDisponibleChange); });
    connect(captation_.get(), &Captation::Captation::etatChange, this, [this] { recevoir(captation_->etat()); });
    // This is a plain callback and not a Qt connection, so nothing disconnects it when the
    // recorder dies; the QPointer test does that job.
    captation_->surFin = [moi = QPointer<Enregistreur>(this)](const Captation::EvenementFin& e) {
        if (moi)
            moi->surFin(e);
    };
    // Une valeur publiée se livre une fois à l'abonnement.
    publier(micDisponible_, dispo.unMicroEstBranche(), &Enregistreur::micDisponibleChange);
    recevoir(captation_->etat());
}

Enregistreur::~Enregistreur() {
    // The test matters when another recorder has been installed since: destroying the older one
    // must not unregister the newer one.
    if (instance == this)
        instance = nullptr;
    // La captation d'abord : son traitement écrit dans l'écrivain jusqu'à son arrêt.
    bail_.reset();
    arreterLeMinuteur();
    captation_.reset();
    ecrivain_.reset();
    analyseurs_ = {};
}

QCoro::Task<> Enregistreur::preparer(Session* session) {
    session_ = session;
    // No session, no boot data or an absent value all count as cloud transcription not allowed.
    const bool nuage = session && session->boot() && session->boot()->notesCloudTranscription.value_or(false);
    publier(nuageAutorise_, nuage, &Enregistreur::nuageAutoriseChange);
    // Le moteur de transcription est toujours là ; la route d'un enregistrement
    // se choisit à son démarrage.
    publier(peutEnregistrer_, true, &Enregistreur::peutEnregistrerChange);
    publier(micDisponible_, Captation::DisponibiliteMicro::partage().unMicroEstBranche(),
            &Enregistreur::micDisponibleChange);
    // The values above are refreshed on each call, but the languages are loaded once. The flag
    // goes up before the co_await, so a second call made during the loading returns at once
    // instead of loading again.
    if (prepare_)
        co_return;
    prepare_ = true;
    if (services_.chargerLangues)
        co_await services_.chargerLangues();
    else
        co_await chargerLangues();
}

void Enregistreur::definirTitreNote(const QString& titre) {
    if (noteId_)
        publier(titreNote_, titre, &Enregistreur::titreNoteChange);
}

void Enregistreur::pause() {
    if (!noteId_ || enPause_ || depotEnCours_ || depotEnEchec_)
        return;
    captation_->superviseur().geste(Captation::GesteCaptation::pause());
    publier(enPause_, true, &Enregistreur::enPauseChange);
}

void Enregistreur::reprendre() {
    // The depotEnEchec_ test is needed here because echecDuDepot publishes enPause_ as true:
    // without it, a failed deposit would look like an ordinary pause and could be resumed on a
    // capture already stopped.
    if (!noteId_ || !enPause_ || depotEnCours_ || depotEnEchec_)
        return;
    captation_->superviseur().geste(Captation::GesteCaptation::reprendre());
    publier(erreur_, std::optional<QString>(), &Enregistreur::erreurChange);
    publier(enPause_, false, &Enregistreur::enPauseChange);
}

// Sets or clears the open note, then tells the service only when recording starts or stops. Going
// from none to a note announces true, from one note to another announces nothing, and back to none
// announces false.
void Enregistreur::poserNoteId(std::optional<QString> id) {
    publier(noteId_, std::move(id), &Enregistreur::noteIdChange);
    // La veille des réunions n'apprend que les bascules.
    const bool enCours = noteId_.has_value();
    if (enCours == enCoursAnnonce_)
        return;
    enCoursAnnonce_ = enCours;
    if (services_.enregistrementABascule)
        services_.enregistrementABascule(enCours);
}

QString Enregistreur::texteVide() {
    return QStringLiteral("Aucune parole n'a été enregistrée : vérifiez le micro et recommencez.");
}

QCoro::Task<bool> Enregistreur::arreterEtOuvrir() {
    if (!noteId_)
        co_return false;
    // Copied before the deposit, since a successful one goes through terminerLaSession, which
    // clears noteId_.
    const QString id = *noteId_;
    QPointer<Enregistreur> moi(this);
    IssueDepot issue = IssueDepot::echec;
    if (services_.arreterEtDeposer)
        issue = co_await services_.arreterEtDeposer();
    else
        issue = co_await arreterEtDeposer();
    if (!moi)
        co_return false;
    switch (issue) {
        case IssueDepot::depose:
            if (services_.ouvrirDansLaPrincipale)
                services_.ouvrirDansLaPrincipale(id);
            co_return true;
        case IssueDepot::vide: {
            Toasts::Message message;
            message.texte = texteVide();
            message.nature = Toasts::Nature::avertissement;
            Toasts::partage().poser(std::move(message));
            co_return false;
        }
        // No toast here: when the service refuses a deposit, echecDuDepot has already published
        // the failed state.
        case IssueDepot::echec:
            co_return false;
    }
    co_return false;
}

QCoro::Task<> Enregistreur::enregistrerLesTitres(QString noteId) {
    // Les clés d'abord : une page peut se fermer pendant qu'un autre titre s'enregistre.
    std::vector<QUuid> cles;
    for (const auto& [cle, tenu] : titresTenus)
        if (tenu.noteId == noteId)
            cles.push_back(cle);
    QPointer<Enregistreur> moi(this);
    for (const auto& cle : cles) {
        if (!moi)
            co_return;
        // Looked up again on every turn because the previous co_await may have let a page close
        // and remove its entry; the keys gathered above stay valid even when the entries do not.
        const auto it = titresTenus.find(cle);
        if (it == titresTenus.end() || !it->second.enregistrer)
            continue;
        // The function is copied out of the map so that it outlives its entry if that entry is
        // erased while the save is running.
        auto enregistrer = it->second.enregistrer;
        co_await enregistrer();
    }
}

QCoro::Task<std::optional<QString>> Enregistreur::deposerLeJournal(EntreeJournal entree, Session* session) {
    auto jetons = services_.jetonsDeCetAppareil ? services_.jetonsDeCetAppareil() : std::nullopt;
    return JournalEnregistrement::deposer(std::move(entree), session, this, std::move(jetons),
                                          services_.suivreLaTranscription);
}

QString Enregistreur::texteEcritureInterrompue(const QString& cause, bool rienEcrit) {
    return QStringLiteral("L'enregistrement s'est arrêté : ") + cause +
           (rienEcrit ? QStringLiteral(". Rien n'a pu être enregistré.")
                      : QStringLiteral(". Ce qui a été enregistré jusque-là est gardé et déposé dans la note."));
}

// Sur le fil principal : le son ne s'écrit plus. L'enregistrement s'arrête
// là et dépose ce que le fichier tient.
void Enregistreur::ecritureInterrompue(int generation, const QString& cause) {
    // The message was queued from another thread and may arrive late. If writer 3 failed but
    // generationEcrivain_ is now 4, the error belongs to an earlier recording and is dropped; the
    // same goes once no note is open.
    if (generation != generationEcrivain_ || !noteId_)
        return;
    // Reported before the deposit begins, so that deposer finds interruptionSignalee_ raised and
    // keeps this cause instead of the general "no speech" text.
    signalerLInterruption(cause);
    if (!depotEnCours_ && !depotEnEchec_) [[maybe_unused]]
        auto t = arreterEtDeposer();
}

QString Enregistreur::texteArretAvantLaFin(const QString& cause, bool rienEcrit, const QString& heure) {
    return QStringLiteral("L'enregistrement s'est arrêté à ") + heure + QStringLiteral(", avant la fin : ") + cause +
           (rienEcrit ? QStringLiteral(". Rien n'a pu être enregistré.")
                      : QStringLiteral(". Ce qui a été enregistré jusque-là a été gardé."));
}

void Enregistreur::oublierLInterruption() {
    publier(interruption_, std::optional<Interruption>(), &Enregistreur::interruptionChange);
}

void Enregistreur::signalerLInterruption(const QString& cause) {
    // One report per session. The same error can come both through the queued message and through
    // the direct check in arreterEtDeposer; whichever is first wins, and reinitialiserLaSeance
    // lowers the flag again.
    if (std::exchange(interruptionSignalee_, true))
        return;
    // L'écrivain n'écrit plus rien : son compte est arrêté.
    const bool rienEcrit = ecrivain_ && ecrivain_->echantillonsEcrits() == 0;
    const QString texte = texteEcritureInterrompue(cause, rienEcrit);
    // La note le garde après le message passager, jusqu'à ce qu'on l'écarte.
    if (noteId_) {
        const QString heure = Plateforme::Horloge::courante().maintenant().toLocalTime().toString(QStringLiteral("HH:mm"));
        // The interruption carries its note's id because it outlives the session:
        // terminerLaSession leaves it in place, and demarrer removes it only when the same note is
        // recorded again.
        publier(interruption_, std::optional(Interruption{*noteId_, texteArretAvantLaFin(cause, rienEcrit, heure)}),
                &Enregistreur::interruptionChange);
    }
    Captation::JournalCaptation{}.decision(QStringLiteral("enregistrement arrêté : le son ne s'écrit plus (") + cause +
                                           u')');
    publier(erreur_, std::optional<QString>(texte), &Enregistreur::erreurChange);
    Toasts::Message message;
    message.texte = texte;
    message.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(message));
}

// Wipes what the previous session left, before the analysers or the writer of the new one exist.
// It must run after poserSource, since the label of the local voice depends on source_, and it
// leaves noteId_ and interruption_ alone.
void Enregistreur::reinitialiserLaSeance() {
    poserLaParole(std::vector<Tour>{}, ParoleEnDirect::EnCours{});
    segments_.clear();
    chronologieDeLaSeance_.reset();
    titreLuDeLaSeance_.reset();
    provisoires_.clear();
    fenetresProvisoires_.clear();
    invites_.clear();
    moiEnAttente_.clear();
    // Minus infinity is below every finite time, so no limit from the former session carries over;
    // zero would already exclude a time of 0.
    euxFigeJusqua_ = -std::numeric_limits<double>::infinity();
    dedoublonneur_ = Dedoublonneur(ReglagesDedoublonnage{});
    retraitsJournalises_ = 0;
    dernierMotMoi_.reset();
    dernierMotEux_.reset();
    paroleClose_ = false;
    // With the microphone as the only source, its speech is labelled as a participant's; with the
    // other sources it gets the microphone label.
    etiquetteMoi_ = source_ == Captation::SourceCaptation::microSeul ? Captation::Etiquette::participant
                                                                     : Captation::Etiquette::micro;
    etiquetage_ = {};
    microChoisiDeLaCaptation_.reset();
    transcriptionEnPanne_ = false;
    parolesMuettes_ = false;
    changementDeLangue_ = {};
    publier(langueEnPreparation_, std::optional<QString>(), &Enregistreur::langueEnPreparationChange);
    langueAAnnoncer_.reset();
    motifDuDepot_.reset();
    nouvelEssai_.reset();
    attentesDuDepot_.remettre();
    publier(depotEnEchec_, false, &Enregistreur::depotEnEchecChange);
    fichierAudio_.reset();
    sessionDeposee_ = false;
    interruptionSignalee_ = false;
    publier(microChoisi_, std::optional<QString>(), &Enregistreur::microChoisiChange);
    publier(parolesCoupees_, false, &Enregistreur::parolesCoupeesChange);
    publier(choixMicroDemande_, false, &Enregistreur::choixMicroDemandeChange);
    debut_ = QDateTime::currentDateTimeUtc();
    jauge_->reinitialiser();
    recalculerLesAlertes();
}

QCoro::Task<> Enregistreur::demarrer(QString note, QString titre, Session* session, bool reunionRattachee,
                                     bool reunionAVisio) {
    // Both tests are needed: noteId_ is set only near the end, once the capture runs, so
    // demarrageEnCours_ covers all the waits in between. A second call during them does nothing.
    if (noteId_ || demarrageEnCours_)
        co_return;
    demarrageEnCours_ = true;
    session_ = session;
    publier(erreur_, std::optional<QString>(), &Enregistreur::erreurChange);
    QPointer<Enregistreur> moi(this);
    // Common exit for a refused start: it publishes the reason, puts the default source back and
    // lowers demarrageEnCours_. An exit that skipped it with the recorder still alive would block
    // later starts.
    auto echouer = [this](std::optional<QString> texte) {
        publier(erreur_, std::move(texte), &Enregistreur::erreurChange);
        poserSource(Memoires::sourceParDefaut());
        demarrageEnCours_ = false;
    };

    const auto acceptee = services_.lireLApplicationAcceptee ? services_.lireLApplicationAcceptee() : std::nullopt;
    std::optional<Captation::SourceCaptation> retenue;
    // A source remembered for the accepted application wins; without such an application, or
    // without a memory for it, the default is used.
    if (acceptee)
        retenue = Memoires::sourceMemorisee(acceptee->cle);
    poserSource(retenue.value_or(Memoires::sourceParDefaut()));

    // A microphone is required only when it is the sole source. With another source the recording
    // can go on without one, and the same reasoning applies to the refused permission below.
    if (source_ == Captation::SourceCaptation::microSeul &&
        !Captation::DisponibiliteMicro::partage().unMicroEstBranche()) {
        echouer(kPasDeMicro);
        co_return;
    }
    const auto autorisation = co_await captation_->preparerAutorisations();
    if (!moi)
        co_return;
    if (autorisation == Captation::AutorisationMicro::refusee && source_ == Captation::SourceCaptation::microSeul) {
        echouer(kPasDAcces);
        co_return;
    }
    // Done only after the microphone checks, so a start refused by them leaves the previous
    // session's turns as they were.
    reinitialiserLaSeance();

    // Deux transcriptions en direct quand le moteur a le modèle de la langue ;
    // sinon le son va dans un fichier.
    const bool direct = co_await TranscriptionLive::modeleInstalle(langue_);
    if (!moi)
        co_return;
    // These outputs are raw pointers into analyseurs_ or ecrivain_, which keep ownership. The
    // capture must therefore be stopped before either is released, an order that both the
    // destructor and arreterEtDeposer follow. Exactly one route is filled: two sinks and no
    // writer, or a writer and no sinks.
    Captation::SortiesCaptation sorties;
    if (direct) {
        auto jeu = co_await essayer(nouveauxAnalyseurs(langue_));
        if (!moi)
            co_return;
        if (!jeu) {
            echouer(QStringLiteral("La transcription n'a pas pu démarrer : ") + jeu.texte().value_or(QString()));
            co_return;
        }
        analyseurs_ = std::move(*jeu);
        sorties = {analyseurs_.puitsMoi.get(), analyseurs_.puitsEux.get(), nullptr};
    } else {
        QString pourquoi;
        ecrivain_ = nouvelEcrivain(pourquoi);
        if (!ecrivain_) {
            echouer(pourquoi);
            co_return;
        }
        // Sur la file du traitement, une fois : la suite passe au fil principal.
        const int generation = ++generationEcrivain_;
        ecrivain_->surErreur = [moi, generation](const QString& cause) {
            // The application object serves as context so that the lambda runs on its thread. The
            // processing thread merely copies the QPointer; it is tested and used on the main
            // thread, where the recorder lives.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [moi, generation, cause] {
                    if (moi)
                        moi->ecritureInterrompue(generation, cause);
                },
                Qt::QueuedConnection);
        };
        sorties = {nullptr, nullptr, ecrivain_.get()};
    }
    routeDirecte_ = direct;

    // The list starts with the accepted application alone, or empty. Others come and go during the
    // session through the two callbacks given to seanceOuverte.
    std::vector<Captation::IdentiteApplication> suivies;
    if (acceptee)
        suivies.push_back(*acceptee);
    publier(applicationsSuivies_, suivies, &Enregistreur::applicationsSuiviesChange);
    if (services_.seanceOuverte) {
        const QPointer<Enregistreur> faible(this);
        services_.seanceOuverte(
            reunionAVisio,
            [faible](const Captation::IdentiteApplication& a) {
                if (faible)
                    faible->accepter(a);
            },
            [faible](const Captation::CleApplication& c) {
                if (faible)
                    faible->retirer(c);
            });
    }
    partagerLesCles();
    if (services_.sourcePartagee)
        services_.sourcePartagee(source_);

    Captation::DemandeCaptation demande{source_, applicationsSuivies_, std::nullopt};
    auto demarrage = co_await essayer(captation_->demarrer(demande, sorties));
    if (!moi)
        co_return;
    // A failed start undoes what was set up above: analysers ended, sound file erased, followed
    // applications emptied, and seanceFermee called to balance seanceOuverte. noteId_ has not been
    // set yet, so nobody saw a recording begin.
    if (!demarrage) {
        if (analyseurs_.moi || analyseurs_.eux) {
            // The set is moved out of the member before waiting, so analyseurs_ is already empty
            // while the old ones finish.
            auto jeu = std::exchange(analyseurs_, {});
            co_await terminerLesAnalyseurs(jeu.moi, jeu.eux);
            if (!moi)
                co_return;
        }
        if (ecrivain_) {
            ecrivain_->effacer();
            ecrivain_.reset();
        }
        publier(applicationsSuivies_, {}, &Enregistreur::applicationsSuiviesChange);
        partagerLesCles();
        if (services_.seanceFermee)
            services_.seanceFermee();
        auto texte = demarrage.texte();
        // An empty text becomes no error at all, so that erreur_ is not published as a blank
        // message.
        if (texte && texte->isEmpty())
            texte.reset();
        echouer(std::move(texte));
        co_return;
    }

    // Called only once the capture has started; the failure exits above return before it, which
    // leaves the acceptance available for another attempt.
    if (services_.prendreLApplicationAcceptee)
        services_.prendreLApplicationAcceptee();
    // The journal entry and the deposit read this copy, not source_, which is put back to the
    // default when the session ends.
    sourceDeLaSeance_ = source_;
    if (services_.demarrerLaLecture) {
        // L'horloge se lit sous son verrou, depuis n'importe quel fil, tant
        // que le superviseur vit.
        const std::weak_ptr<Captation::SuperviseurCaptation> superviseur = captation_->superviseur().shared_from_this();
        const QPointer<Enregistreur> faible(this);
        services_.demarrerLaLecture(
            [superviseur] {
                const auto s = superviseur.lock();
                // The weak pointer does not keep the supervisor alive; once it is gone, the clock
                // reads 0.0 instead of touching freed memory.
                return s ? s->horloge().maintenant() : 0.0;
            },
            [faible] { return faible ? faible->parolesDuDirect() : QList<NomsEnDirect::Parole>{}; }, session);
    }
    // A new identifier for each recording: it names the journal entry that deposer erases when
    // everything has been delivered.
    seanceJournal_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Un nouvel enregistrement de la note remplace ce qu'elle gardait du précédent.
    if (interruption_ && interruption_->noteId == note)
        oublierLInterruption();
    // From here the recording is open to the other methods: pause, titles, interruption and
    // deposit all test noteId_. The journal below needs it too, since entreeDuJournal returns
    // nothing without a note.
    poserNoteId(note);
    recalculerLesAlertes();
    publier(titreNote_, titre, &Enregistreur::titreNoteChange);
    publier(enPause_, false, &Enregistreur::enPauseChange);
    demarrerLeMinuteur();
    prendreLeBail(note, session);
    ecrireLeJournal();
    Captation::JournalCaptation{}.decision(
        QStringLiteral("enregistrement : source ") + Memoires::texte(source_) + QStringLiteral(", ") +
        QString::number(applicationsSuivies_.size()) + QStringLiteral(" application(s) suivie(s), ") +
        (direct ? QStringLiteral("transcription sur l'appareil") : QStringLiteral("chemin nuage")));
    // The guests are fetched without holding up the start, and only if no meeting is attached
    // already. An answer without a list leaves invites_ unchanged.
    if (!reunionRattachee && services_.invitesDeLaReunionEnCours) {
        // The lambda captures nothing and receives everything as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would die with the temporary lambda at the
        // end of this statement, while the read is still waiting.
        [[maybe_unused]] auto t = [](QPointer<Enregistreur> moi,
                                     std::function<QCoro::Task<std::optional<QStringList>>()> lire) -> QCoro::Task<> {
            const auto invites = co_await lire();
            if (moi && invites)
                moi->invites_ = *invites;
        }(QPointer<Enregistreur>(this), services_.invitesDeLaReunionEnCours);
    }
    demarrageEnCours_ = false;
}

// Returns the writer, or null with the reason in pourquoi. The constructor's exception stops here,
// so callers only have to test the pointer; on success pourquoi is left untouched.
std::unique_ptr<EcrivainAudio> Enregistreur::nouvelEcrivain(QString& pourquoi) {
    const auto dossier = JournalEnregistrement::dossierAudio();
    if (!dossier) {
        pourquoi = EcrivainAudio::ErreurEcriture::formatIndisponible().texte();
        return nullptr;
    }
    try {
        return std::make_unique<EcrivainAudio>(*dossier);
    } catch (const EcrivainAudio::ErreurEcriture& e) {
        pourquoi = e.texte();
        return nullptr;
    }
}

QCoro::Task<std::optional<QString>> Enregistreur::empechementAuDemarrage() {
    // A recording already open or starting is not reported as an obstacle: demarrer would simply
    // ignore the call.
    if (noteId_ || demarrageEnCours_)
        co_return std::nullopt;
    if (sourceDuProchainDemarrage() == Captation::SourceCaptation::microSeul &&
        !Captation::DisponibiliteMicro::partage().unMicroEstBranche())
        co_return kPasDeMicro;
    QPointer<Enregistreur> moi(this);
    const bool direct = co_await TranscriptionLive::modeleInstalle(langue_);
    // With the language model installed no sound file is needed, so there is nothing more to try.
    if (!moi || direct)
        co_return std::nullopt;
    // Le fichier du son se crée comme au démarrage, puis s'efface.
    QString pourquoi;
    if (auto essai = nouvelEcrivain(pourquoi)) {
        essai->effacer();
        co_return std::nullopt;
    }
    co_return pourquoi;
}

void Enregistreur::prendreLeBail(const QString& note, Session* session) {
    // This empty object exists for its lifetime: the renewal loop runs as long as it lives, so
    // bail_.reset() is enough to end it, and assigning a new one ends the previous loop.
    bail_ = std::make_unique<QObject>();
    [[maybe_unused]] auto t = entretenirLeBail(bail_.get(), note, session, jetonBail_);
}

QCoro::Task<> entretenirLeBail(QObject* proprietaire, QString note, QPointer<Session> session, QString jeton) {
    QPointer<QObject> vivant(proprietaire);
    // The lease is requested at once, then again after each wait. A failed request is dropped and
    // the next turn tries again; while the session is lost the requests are skipped but the loop
    // keeps waiting, so renewal resumes by itself once the session is back.
    while (vivant) {
        if (session && !SessionPerdue::estLeve()) {
            API::DemandeBail demande{jeton, QStringLiteral("Linux"), QStringLiteral("enregistrement"), true,
                                     std::nullopt};
            co_await essayer(session->api().prendreBail(proprietaire, note, demande));
            if (!vivant)
                co_return;
        }
        // A cancelled wait also ends the loop, which prevents it from turning without any pause
        // between requests.
        const auto dormi = co_await essayer(Annulation::attendre(proprietaire, Enregistreur::kRenouvellementBailMs));
        if (!dormi || !vivant)
            co_return;
    }
}

// Builds the snapshot written to disk, or nothing when no note is open. fichierAudio_ takes
// precedence over the writer's path because echecDuDepot may have moved the file elsewhere.
std::optional<EntreeJournal> Enregistreur::entreeDuJournal() const {
    if (!noteId_)
        return std::nullopt;
    EntreeJournal e;
    e.noteId = *noteId_;
    e.titre = titreNote_;
    const QDateTime local = debut_.toLocalTime();
    // A plain local time is written by Qt without its offset, hence the conversion. A start at
    // 12:05 UTC in a UTC+2 zone gives a text ending in T14:05:00+02:00, which stays unambiguous in
    // another zone.
    e.debut = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    e.invites = invites_;
    e.tours = parole_->tours();
    // Turns still being spoken are added after the finished ones, so that an interruption loses as
    // little speech as possible.
    for (auto& t : toursEnCours(paroleDeMoiAMontrer()))
        e.tours.push_back(std::move(t));
    // Le fichier de l'écrivain dès la première entrée : un plantage le laisse nommé.
    if (fichierAudio_)
        e.audio = fichierAudio_;
    else if (ecrivain_)
        e.audio = ecrivain_->chemin();
    e.sessionDeposee = sessionDeposee_;
    e.seance = seanceJournal_;
    e.source = Memoires::texte(sourceDeLaSeance_);
    return e;
}

void Enregistreur::ecrireLeJournal() const {
    if (const auto entree = entreeDuJournal())
        JournalEnregistrement::ecrire(*entree);
}

// ---- Arrêt et dépôt ----

QString Enregistreur::texteTraitement() {
    return QStringLiteral("Transcription en cours…");
}

// Serves both the first stop and later retries. The first call stops the capture and freezes
// speech and sound; after a failed deposit that part is skipped, since it is already done, and
// only deposer runs again on the same data.
QCoro::Task<IssueDepot> Enregistreur::arreterEtDeposer() {
    if (!noteId_ || !session_ || depotEnCours_)
        co_return IssueDepot::echec;
    // Un essai demandé remplace le nouvel essai prévu.
    nouvelEssai_.reset();
    // Raised before the first co_await, so that a second call arriving during the stop is refused
    // by the test above.
    publier(depotEnCours_, true, &Enregistreur::depotEnCoursChange);
    QPointer<Enregistreur> moi(this);
    if (!depotEnEchec_) {
        arreterLeMinuteur();
        // The end time is read while the capture is still running; the duration, the chronology
        // and the last provisional words all use this same value.
        const double fin = tempsDeReunion();
        dureeDeLaSeance_ = fin;
        chronologieDeLaSeance_ = services_.collecter ? services_.collecter(fin) : std::nullopt;
        titreLuDeLaSeance_ = services_.titreCollecte ? services_.titreCollecte() : std::nullopt;
        co_await captation_->arreter();
        if (!moi)
            co_return IssueDepot::echec;
        transcriptionEnPanne_ = false;
        parolesMuettes_ = false;
        changementDeLangue_.enPreparation.reset();
        publier(langueEnPreparation_, std::optional<QString>(), &Enregistreur::langueEnPreparationChange);
        langueAAnnoncer_.reset();
        // Les derniers mots reçus deviennent des résultats définitifs, 3 s au plus.
        auto jeu = std::exchange(analyseurs_, {});
        // The capture is stopped by now, so the analysers receive no more sound and can be asked
        // for their last results. On the file route there are none to wait for.
        if (routeDirecte_) {
            co_await terminerLesAnalyseurs(jeu.moi, jeu.eux);
            if (!moi)
                co_return IssueDepot::echec;
        }
        jeu = {};
        // Must follow the end of the analysers: their final results have to be in before
        // provisional text is turned into turns and speech is closed.
        cloreLaParole(fin);
        fichierAudio_ = ecrivain_ ? ecrivain_->terminer() : std::nullopt;
        // Une erreur du dernier bloc, avant que son message n'arrive.
        if (ecrivain_ && !ecrivain_->erreur().isEmpty())
            signalerLInterruption(ecrivain_->erreur());
        // Written with the final turns and the finished file, so that a crash during the sending
        // leaves a complete entry.
        ecrireLeJournal();
    }
    co_return co_await deposer();
}
// La suite de l'arrêt : rien d'enregistré, ou la transcription (sauf déjà
// acceptée), puis le son, puis le suivi du traitement.
QCoro::Task<IssueDepot> Enregistreur::deposer() {
    QPointer<Enregistreur> moi(this);
    // Local copies, because terminerLaSession clears noteId_ before the notifications below are
    // sent.
    const QString note = *noteId_;
    QPointer<Session> session = session_;
    // Both must be absent for the recording to count as empty. On the file route there may be no
    // turns at all, and the sound alone is then worth sending.
    if (parole_->tours().empty() && !fichierAudio_) {
        // Un son qui n'a pas pu s'écrire du tout : sa raison reste.
        if (!interruptionSignalee_)
            publier(erreur_, std::optional<QString>(texteVide()), &Enregistreur::erreurChange);
        if (ecrivain_)
            ecrivain_->effacer();
        JournalEnregistrement::effacer(seanceJournal_);
        // With nothing to deposit, the lease is handed back by its own request. In the other case
        // the deposit carries the same token.
        co_await rendreLeBail(note, session);
        if (!moi)
            co_return IssueDepot::vide;
        terminerLaSession();
        CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"), {{QStringLiteral("objet"), note}});
        publier(depotEnCours_, false, &Enregistreur::depotEnCoursChange);
        co_return IssueDepot::vide;
    }
    // Once the transcript has been accepted, a retry caused by the audio alone does not send it a
    // second time.
    if (!sessionDeposee_) {
        co_await enregistrerLesTitres(note);
        if (!moi)
            co_return IssueDepot::echec;
        // The session may have closed while the titles were being saved. No automatic retry is
        // planned for this, hence the false.
        if (!session) {
            echecDuDepot(QStringLiteral("La session n'est plus ouverte."), false);
            co_return IssueDepot::echec;
        }
        auto depot = co_await essayer(session->api().deposerReunion(this, depotDeLaSeance()));
        if (!moi)
            co_return IssueDepot::echec;
        if (!depot) {
            echecDuDepot(motifDEchec(depot), NouvelEssai::peutReparer(depot));
            co_return IssueDepot::echec;
        }
        sessionDeposee_ = true;
        // The journal records the acceptance at once, so that a resumption after a crash knows the
        // transcript has already gone.
        ecrireLeJournal();
    }
    // Remembered here because terminerLaSession resets fichierAudio_, while the follow-up at the
    // end still depends on it.
    const bool avecAudio = fichierAudio_.has_value();
    if (avecAudio) {
        // Un son coupé (disque plein) part avec un en-tête complet.
        co_await JournalEnregistrement::completerLEntete(*fichierAudio_);
        if (!moi)
            co_return IssueDepot::echec;
        if (!session) {
            echecDuDepot(QStringLiteral("La session n'est plus ouverte."), false);
            co_return IssueDepot::echec;
        }
        auto envoi = co_await essayer(session->api().deposerFichierAudioReunion(this, note, *fichierAudio_));
        if (!moi)
            co_return IssueDepot::echec;
        if (!envoi) {
            echecDuDepot(motifDEchec(envoi), NouvelEssai::peutReparer(envoi));
            co_return IssueDepot::echec;
        }
        // The sound is deleted only after the upload has succeeded. Both removals are needed, as a
        // previous failure may have moved fichierAudio_ away from the path known to the writer.
        if (ecrivain_)
            ecrivain_->effacer();
        QFile::remove(*fichierAudio_);
    }
    // Erased last, when transcript and sound have both arrived; any failure above returns earlier
    // and leaves the entry in place.
    JournalEnregistrement::effacer(seanceJournal_);
    // Saved before terminerLaSession sets the duration back to 0, then passed on with
    // seanceDeposee.
    const double duree = dureeDeLaSeance_;
    terminerLaSession();
    emit seanceDeposee(note, duree);
    publier(derniereDeposee_, std::optional<QString>(note), &Enregistreur::derniereDeposeeChange);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"), {{QStringLiteral("objet"), note}});
    // Only sent sound leaves the service something to transcribe. depotEnCours_ stays raised
    // during this follow-up, so deposerAvantDeQuitter waits for it as well.
    if (avecAudio && session) {
        co_await suivreLaTranscription(note, session);
        if (!moi)
            co_return IssueDepot::depose;
    }
    publier(depotEnCours_, false, &Enregistreur::depotEnCoursChange);
    co_return IssueDepot::depose;
}

// Keeps the session ready for another attempt after a failure: the note, the turns and the file
// remain. If the file cannot be moved to shelter, its current path is kept.
void Enregistreur::echecDuDepot(const QString& motif, bool reparable) {
    if (fichierAudio_) {
        if (const auto abrite = JournalEnregistrement::mettreALAbri(*fichierAudio_))
            fichierAudio_ = abrite;
    }
    // Written after the move, so that the journal names the place where the sound now is.
    ecrireLeJournal();
    publier(enPause_, true, &Enregistreur::enPauseChange);
    motifDuDepot_ = motif;
    // Le nouvel essai, de plus en plus loin ; un refus qu'il ne réparerait
    // pas attend « Réessayer le dépôt ».
    nouvelEssai_.reset();
    if (reparable) {
        const qint64 attente = attentesDuDepot_.apresUnEchec();
        Captation::JournalCaptation{}.decision(QStringLiteral("dépôt manqué : nouvel essai dans ") +
                                               QString::number(attente / 1000) + QStringLiteral(" s"));
        nouvelEssai_ = Plateforme::Horloge::courante().programmer(attente, this, [this] {
            // Moving the handle out keeps the reset in arreterEtDeposer from destroying it while
            // its own callback is running.
            nouvelEssaiPasse_ = std::move(nouvelEssai_);
            if (depotEnEchec_ && !depotEnCours_) [[maybe_unused]]
                auto t = arreterEtDeposer();
        });
    } else {
        Captation::JournalCaptation{}.decision(QStringLiteral("dépôt refusé : pas de nouvel essai sans geste"));
    }
    // Raised before depotEnCours_ is lowered, so that there is no moment at which neither flag is
    // up and a pause or resume would be accepted. Whoever reacts to the end of the deposit already
    // sees that it failed.
    publier(depotEnEchec_, true, &Enregistreur::depotEnEchecChange);
    recalculerLesAlertes();
    publier(depotEnCours_, false, &Enregistreur::depotEnCoursChange);
}

API::DepotReunion Enregistreur::depotDeLaSeance() {
    API::DepotReunion depot;
    const QString titre = titreNote_.trimmed();
    // A title made only of spaces is left out of the request instead of being sent as empty.
    if (!titre.isEmpty())
        depot.titre = titre;
    const QDateTime local = debut_.toLocalTime();
    depot.debut = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    // La chronologie et le titre lu ne partent qu'avec l'option des
    // intervenants allumée et disponible ; sinon une reprise ne les envoie pas non plus.
    const bool lecture = Defauts::standard().booleen(QStringLiteral("quorel.quiParle.actif"), false) &&
                         (!services_.lectureDisponible || services_.lectureDisponible());
    if (!lecture) {
        chronologieDeLaSeance_.reset();
        titreLuDeLaSeance_.reset();
    }
    const auto& publies = parole_->tours();
    // The raw segments go only with a chronology and when there are at most 15000 published turns.
    // With 15001, or without a chronology, the published turns are sent.
    const bool bruts = chronologieDeLaSeance_ && publies.size() <= 15000;
    for (const auto& t : bruts ? segments_ : publies) {
        depot.segments.push_back(API::SegmentReunion{t.t0, t.t1, t.locuteur, t.texte, voieDuTour(t)});
    }
    if (!invites_.isEmpty())
        depot.participants = invites_;
    // This merely announces that a sound exists; deposer uploads the file in a separate request
    // afterwards.
    if (fichierAudio_)
        depot.audio = API::DepotReunion::TypeAudio{};
    depot.noteId = *noteId_;
    depot.bail = jetonBail_;
    if (services_.jetonsDeCetAppareil)
        depot.bailEdition = services_.jetonsDeCetAppareil();
    // An empty token is treated as no token, so the field is left out.
    if (depot.bailEdition && depot.bailEdition->isEmpty())
        depot.bailEdition.reset();
    depot.source = Memoires::texte(sourceDeLaSeance_);
    depot.chronologie = chronologieDeLaSeance_;
    depot.titreLu = titreLuDeLaSeance_;
    return depot;
}

void Enregistreur::reessayerDepot() {
    if (!depotEnEchec_ || depotEnCours_)
        return;
    [[maybe_unused]] auto t = arreterEtDeposer();
}

QCoro::Task<> Enregistreur::deposerAvantDeQuitter() {
    if (!noteId_)
        co_return;
    QPointer<Enregistreur> moi(this);
    if (depotEnCours_) {
        // The signal fires on both changes of the flag, so the value is tested again after each
        // one. The result of the deposit is not examined: this method waits for it to finish,
        // whether it succeeds or fails.
        while (moi && depotEnCours_)
            co_await qCoro(this, &Enregistreur::depotEnCoursChange);
        co_return;
    }
    co_await arreterEtDeposer();
}

void Enregistreur::cloreLaParole(double fin) {
    viderLesAttentes(true);
    // Whatever a voice still holds as provisional becomes a turn placed at the very end, with no
    // length: with fin at 125.4, both its times are 125.4. Empty text adds nothing.
    for (const auto voie : {VoieTexte::moi, VoieTexte::eux})
        if (const auto it = provisoires_.find(voie); it != provisoires_.end() && !it->second.isEmpty())
            poser(TourTexte{QUuid::createUuid(), voie, it->second, fin, fin, {}});
    provisoires_.clear();
    fenetresProvisoires_.clear();
    // Set before the last publication, and lowered again only by reinitialiserLaSeance for the
    // next recording.
    paroleClose_ = true;
    journaliserLesRetraits();
    publierLaParole();
}

// Common end of deposer, for an empty recording as for a delivered one. The lease and the planned
// retry go first, so that neither acts on a closing session. depotEnCours_ is left to the caller,
// which lowers it after its own last steps, and the turns stay until the next start.
void Enregistreur::terminerLaSession() {
    bail_.reset();
    nouvelEssai_.reset();
    attentesDuDepot_.remettre();
    arreterLeMinuteur();
    poserNoteId(std::nullopt);
    publier(enPause_, false, &Enregistreur::enPauseChange);
    publier(depotEnEchec_, false, &Enregistreur::depotEnEchecChange);
    motifDuDepot_.reset();
    transcriptionEnPanne_ = false;
    parolesMuettes_ = false;
    changementDeLangue_.enPreparation.reset();
    publier(langueEnPreparation_, std::optional<QString>(), &Enregistreur::langueEnPreparationChange);
    langueAAnnoncer_.reset();
    ecrivain_.reset();
    fichierAudio_.reset();
    sessionDeposee_ = false;
    dureeDeLaSeance_ = 0;
    chronologieDeLaSeance_.reset();
    titreLuDeLaSeance_.reset();
    publier(applicationsSuivies_, {}, &Enregistreur::applicationsSuiviesChange);
    publier(microChoisi_, std::optional<QString>(), &Enregistreur::microChoisiChange);
    publier(parolesCoupees_, false, &Enregistreur::parolesCoupeesChange);
    publier(choixMicroDemande_, false, &Enregistreur::choixMicroDemandeChange);
    if (services_.seanceFermee)
        services_.seanceFermee();
    fermerMicroRendu();
    poserSource(Memoires::sourceParDefaut());
    jauge_->reinitialiser();
    recalculerLesAlertes();
}

// The renewal loop is ended before the release is sent; otherwise its next turn could take the
// lease again just after it was given back.
QCoro::Task<> Enregistreur::rendreLeBail(QString noteId, Session* session) {
    bail_.reset();
    if (!session)
        co_return;
    // Le porteur de la demande meurt au bout de 3 s : la demande est annulée.
    auto* porteur = new QObject(this);
    QPointer<QObject> garde(porteur);
    // Two sides race to delete the carrier. If the release finishes first, the wait tied to the
    // carrier is cut short and p is null; if the delay runs out first, garde is null. Deleting a
    // null pointer does nothing, so the object is deleted once.
    [[maybe_unused]] auto chien = [](QPointer<QObject> p) -> QCoro::Task<> {
        co_await essayer(Annulation::attendre(p, kRenduBailMaxMs));
        delete p.data();
    }(garde);
    co_await essayer(session->api().relacherBail(porteur, noteId, jetonBail_, QStringLiteral("enregistrement")));
    delete garde.data();
}

QCoro::Task<> Enregistreur::suivreLaTranscription(QString noteId, Session* session) {
    QPointer<Enregistreur> moi(this);
    QPointer<Session> laSession(session);
    publier(traitement_, std::optional<QString>(texteTraitement()), &Enregistreur::traitementChange);
    // The monotonic clock keeps the limit correct even if the system time is changed during the
    // follow-up.
    const qint64 debut = Plateforme::Horloge::courante().monotoneMs();
    while (moi && laSession && Plateforme::Horloge::courante().monotoneMs() - debut < kSuiviMaxMs) {
        auto etat = co_await essayer(laSession->api().etatReunion(this, noteId));
        // A failed request ends the follow-up just as the end of the processing does; there is no
        // second try.
        if (!moi || !etat || !etat->enTraitement())
            break;
        co_await essayer(Annulation::attendre(this, kSuiviMs));
    }
    if (!moi)
        co_return;
    // Posted however the loop ended, time limit included, so that the note is reread with whatever
    // has been transcribed by then.
    CentreNotifications::defaut().poster(QStringLiteral("quorel.noteModifiee"), {{QStringLiteral("objet"), noteId}});
    publier(traitement_, std::optional<QString>(), &Enregistreur::traitementChange);
}

// ---- Remèdes des alertes ----

std::optional<CommandeReglages> commandeReglagesDuSon(const std::function<bool(const QString&)>& existe) {
    // In order of preference: the first program that exists is chosen. If only pavucontrol is
    // present, it is returned with no arguments. The existence test is passed in, so this choice
    // does not depend on the real system.
    const CommandeReglages candidates[] = {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}},
        {QStringLiteral("pavucontrol"), {}},
    };
    for (const auto& c : candidates)
        if (existe(c.programme))
            return c;
    return std::nullopt;
}

bool ouvrirLesReglagesDuSon() {
    const auto commande =
        commandeReglagesDuSon([](const QString& p) { return !QStandardPaths::findExecutable(p).isEmpty(); });
    if (!commande)
        return false;
    // The result is false both when no known program is found and when the one found fails to
    // start.
    return QProcess::startDetached(QStandardPaths::findExecutable(commande->programme), commande->arguments);
}

void Enregistreur::agir(Captation::ActionAlerte action) {
    using A = Captation::ActionAlerte;
    switch (action) {
        case A::choisirMicro:
            publier(choixMicroDemande_, true, &Enregistreur::choixMicroDemandeChange);
            return;
        case A::ouvrirReglagesMicro:
        case A::ouvrirReglagesSon:
            if (services_.ouvrirLesReglagesDuSon)
                services_.ouvrirLesReglagesDuSon();
            else
                ouvrirLesReglagesDuSon();
            return;
        case A::ouvrirMaintenant:
            captation_->superviseur().geste(Captation::GesteCaptation::ouvrirMaintenant());
            return;
        case A::transcrireQuandMeme:
            captation_->superviseur().geste(Captation::GesteCaptation::transcrireQuandMeme(true));
            return;
        case A::retablirMesParoles:
            couperMesParoles(false);
            return;
        case A::capterToutLeSonDuMac:
            choisirSource(Captation::SourceCaptation::toutLeMac);
            return;
        case A::redemarrerTranscription: {
            [[maybe_unused]] auto t = redemarrerLaTranscription();
            return;
        }
        case A::reessayerDepot:
            reessayerDepot();
            return;
        case A::capterSonSon:
            // Follows one application per call: the first one at the microphone that is not
            // followed yet. With A followed and B and C not, only B is added; if all are followed,
            // nothing happens.
            for (const auto& a : applicationsAuMicro_) {
                const bool suivie = std::any_of(applicationsSuivies_.begin(), applicationsSuivies_.end(),
                                                [&](const auto& s) { return s.cle == a.cle; });
                if (!suivie) {
                    accepter(a);
                    return;
                }
            }
            return;
    }
}

// La fin d'une réunion : sans effet hors enregistrement, pendant un dépôt ou
// après un dépôt manqué.
void Enregistreur::surFin(const Captation::EvenementFin& evenement) {
    if (!noteId_ || depotEnCours_ || depotEnEchec_)
        return;
    using Cas = Captation::EvenementFin::Cas;
    const QPointer<Enregistreur> faible(this);
    switch (evenement.cas) {
        case Cas::microRendu: {
            // A panel already on screen is closed first, so that two announcements in a row do not
            // leave two open.
            fermerMicroRendu();
            if (!services_.montrerMicroRendu)
                return;
            // The delay arrives in seconds and is rounded to the millisecond: 12.5 becomes 12500,
            // added to the current time to give the moment of the stop.
            const auto arretA =
                Plateforme::Horloge::courante().maintenant().addMSecs(qint64(std::llround(evenement.arretDans * 1000)));
            microRenduMontre_ = true;
            // The first callback stops at once and opens the note. The second tells the supervisor
            // to carry on, then closes the panel; both may be called after the recorder's death,
            // hence the weak pointer.
            services_.montrerMicroRendu(
                evenement.application.value_or(Captation::IdentiteApplication{}), arretA,
                [faible] {
                    if (faible) [[maybe_unused]]
                        auto t = faible->arreterEtOuvrir();
                },
                [faible] {
                    if (!faible)
                        return;
                    faible->captation_->superviseur().geste(Captation::GesteCaptation::continuerMalgreMicroRendu());
                    faible->fermerMicroRendu();
                });
            return;
        }
        case Cas::microRevenu:
            fermerMicroRendu();
            return;
        case Cas::terminer:
            break;
    }
    fermerMicroRendu();
    // Copied now because the announcement comes after the deposit, when noteId_ may already be
    // cleared.
    const QString note = *noteId_;
    const QString titre = titreNote_;
    [[maybe_unused]] auto t = [](QPointer<Enregistreur> moi, QString note, QString titre,
                                 std::optional<Captation::IdentiteApplication> application) -> QCoro::Task<> {
        if (!moi)
            co_return;
        const IssueDepot issue = co_await moi->arreterEtDeposer();
        // An empty recording is not announced. A failed deposit is, with false as the last
        // argument, so that the message can tell the two outcomes apart.
        if (!moi || issue == IssueDepot::vide || !moi->services_.annoncerFinDeReunion)
            co_return;
        moi->services_.annoncerFinDeReunion(note, titre, application, issue == IssueDepot::depose);
    }(faible, note, titre, evenement.application);
}

void Enregistreur::fermerMicroRendu() {
    // The flag falls before the service is called, so a panel is closed once however many paths
    // lead here, and a call with no panel shown has no effect.
    if (!std::exchange(microRenduMontre_, false))
        return;
    if (services_.fermerMicroRendu)
        services_.fermerMicroRendu();
}

}  // namespace Enregistrement
