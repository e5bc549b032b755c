/*
 * Builds the recording, meeting watch and dictation services and connects them to each other and
 * to the interface. brancher fills in the options that were not supplied, creates the owned
 * objects in dependency order, installs them as the process-wide instances and starts the watch
 * last. Most links are callbacks that look up shared state when called, with EtatEnregistrement
 * carrying what the recorder tells the watch. The destructor takes everything down in the opposite
 * direction.
 */
#include "UI/Application/ReunionsDuProgramme.h"

#include "Core/Agenda/Agenda.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Defauts.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Dictee/ServiceDeDicteeReel.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/Veille/EtatEnregistrement.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Notifications/NotificationsUtilisateur.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "UI/Application/EnregistreurBranche.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Invites/EncartReunion.h"

#include <unistd.h>

namespace {
// Le premier état de PipeWire s'attend au plus ce temps (la fenêtre est déjà là).
constexpr int kAttenteSonMs = 1000;
}  // namespace

ReunionsDuProgramme::ReunionsDuProgramme() : ReunionsDuProgramme(Options{}) {}

// Only stores the options. Nothing is created or installed before brancher, and the destructor
// relies on that to return early.
ReunionsDuProgramme::ReunionsDuProgramme(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

ReunionsDuProgramme::~ReunionsDuProgramme() {
    if (!branche())
        return;
    auto& veille = VeilleReunions::partagee();
    // The watch stops before its callbacks are emptied. They must be emptied before registre_ is
    // destroyed, since one of them holds a raw pointer to it.
    veille.arreter();
    veille.installerPanneaux({});
    veille.installerReleve({});
    veille.installerDemanderEnregistrement({});
    veille.installerOuvrirAdresse({});
    veille.installerActiver({});
    veille.installerMontrerFin({});
    veille.installerOuvrirNote({});
    auto& etat = EtatEnregistrement::partage();
    etat.accepterApplication = {};
    etat.retirerApplication = {};
    // This instance is withdrawn only if it is still the installed one; a replacement put in place
    // meanwhile stays. The same test guards the other installed services below.
    if (Parlometre::partage() == parlometre_.get())
        Parlometre::installer(nullptr);
    if (&Enregistreur::partage() == couture_.get())
        Enregistreur::installer(nullptr);
    if (Enregistrement::Enregistreur::partage() == enregistreur_.get())
        Enregistrement::Enregistreur::installer(nullptr);
    // Users go before what they use: the adapter refers to the recorder, and the recorder was
    // built on the register.
    couture_.reset();
    enregistreur_.reset();
    parlometre_.reset();
    registre_.reset();
    if (ServiceDeDictee::courant() == &ServiceDeDicteeReel::partage())
        ServiceDeDictee::installer(nullptr);
    EnregistrementDeDictee::installerSon(nullptr);
    if (&Plateforme::NotificationsUtilisateur::courantes() == options_.notifications.get())
        Plateforme::NotificationsUtilisateur::installer(nullptr);
}

void ReunionsDuProgramme::brancher() {
    if (branche())
        return;
    // Only the gaps are filled, so a caller can supply its own sound, process table or
    // notifications and those are the ones used.
    if (!options_.son)
        options_.son = std::make_shared<Plateforme::SonPipeWire>(kAttenteSonMs);
    if (!options_.table)
        options_.table = std::make_shared<Plateforme::TableProcessusLinux>();
    if (!options_.entrees)
        options_.entrees = std::make_shared<Plateforme::EntreesBureauLinux>();
    if (!options_.pid)
        options_.pid = std::int32_t(::getpid());
    if (!options_.notifications)
        options_.notifications = std::make_shared<Plateforme::NotificationsDuBureau>();
    // Installed as a raw pointer: options_ keeps the object alive, and the destructor withdraws it
    // first.
    Plateforme::NotificationsUtilisateur::installer(options_.notifications.get());

    // Une seule connexion au serveur de son pour l'enregistreur, la veille et la dictée.
    registre_ = std::make_unique<Captation::RegistreApplications>(*options_.son, *options_.table, *options_.entrees,
                                                                  options_.pid);
    autorisation_ = std::make_unique<Captation::AutorisationEnregistrement>();
    auto& veille = VeilleReunions::partagee();

    // La lecture des intervenants suit les applications de l'enregistrement en cours.
    parlometre_ = std::make_unique<Parlometre>(Parlometre::branchementsDuProcessus([] {
        // The list is rebuilt at each call, so the reader sees the applications followed at that
        // moment rather than those known at start-up.
        QStringList cles;
        for (const auto& c : EtatEnregistrement::partage().clesSuivies)
            cles << c.rawValue;
        return cles;
    }));
    // Installed before the recorder exists, because the reading callbacks prepared below refer to
    // this object.
    Parlometre::installer(parlometre_.get());
    [[maybe_unused]] auto retrait = AccordQuiParle::auLancement();

    // The recorder reaches the rest of the program through these callbacks. None of them captures
    // this: they go through process-wide instances or guarded pointers.
    Enregistrement::ServicesEnregistreur services;
    services.enregistrementABascule = [](bool enCours) { EtatEnregistrement::partage().definirEnCours(enCours); };
    services.ouvrirDansLaPrincipale = [](const QString& noteId) { Enregistreur::ouvrirLaNoteDeposee(noteId); };
    services.jetonsDeCetAppareil = [] { return BailNote::jetonsDeCetAppareil(); };
    services.lireLApplicationAcceptee = [] { return VeilleReunions::partagee().lireLApplicationAcceptee(); };
    services.prendreLApplicationAcceptee = [] { VeilleReunions::partagee().prendreLApplicationAcceptee(); };
    services.ouvrirLesReglagesDuSon = [] { Enregistrement::ouvrirLesReglagesDuSon(); };
    // Le traitement d'un journal déposé se suit par l'enregistreur, tant qu'il vit.
    auto moi = std::make_shared<QPointer<Enregistrement::Enregistreur>>();
    // The recorder does not exist yet, so the callback captures a shared, still empty holder that
    // is filled once the recorder is built. Being a guarded pointer, it empties itself when the
    // recorder is destroyed, and the call then does nothing.
    services.suivreLaTranscription = [moi](const QString& noteId, Session* session) {
        if (*moi)
            (*moi)->suivreLaTranscription(noteId, session);
    };
    services.annoncerFinDeReunion = [](const QString& noteId, const QString& titreNote,
                                       const std::optional<Captation::IdentiteApplication>& application, bool depose) {
        VeilleReunions::partagee().annoncerFinDeReunion(noteId, titreNote, application, depose);
    };
    // L'état de la séance que lit la veille, et ses encarts.
    services.seanceOuverte = [](bool reunionAVisio, std::function<void(const Captation::IdentiteApplication&)> accepter,
                                std::function<void(const Captation::CleApplication&)> retirer) {
        auto& e = EtatEnregistrement::partage();
        // Opening a session resets the adoption flag, so an adoption made in the previous session
        // does not count for this one. The two callbacks come from the recorder and let others add
        // or drop an application while it records.
        e.reunionAVisio = reunionAVisio;
        e.adoptionFaite = false;
        e.accepterApplication = std::move(accepter);
        e.retirerApplication = std::move(retirer);
    };
    services.seanceFermee = [] {
        auto& e = EtatEnregistrement::partage();
        e.reunionAVisio = false;
        e.adoptionFaite = false;
        // Clearing the keys also empties the list that the speaker reader asks for, as it is drawn
        // from the same state.
        e.clesSuivies.clear();
        e.retirerApplication = {};
    };
    services.sourcePartagee = [](Captation::SourceCaptation source) { EtatEnregistrement::partage().source = source; };
    services.clesSuiviesPartagees = [](const std::set<Captation::CleApplication>& cles) {
        EtatEnregistrement::partage().clesSuivies = cles;
    };
    services.retirerAussiAuMicro = [](const QString& cle) { EncartReunion::retirerAussiAuMicro(cle); };
    services.montrerMicroRendu = [](const Captation::IdentiteApplication& application, const QDateTime& arretA,
                                    std::function<void()> arreter, std::function<void()> continuer) {
        EncartReunion::montrerMicroRendu(application, arretA, std::move(arreter), std::move(continuer));
    };
    services.fermerMicroRendu = [] { EncartReunion::retirerMicroRendu(); };
    // The guarded pointer covers a call arriving after the reader is destroyed. Otherwise the
    // reader is started with the session's clock, then given the source of spoken words.
    services.demarrerLaLecture = [lecture = QPointer<Parlometre>(parlometre_.get())](
                                     std::function<double()> horloge,
                                     std::function<QList<NomsEnDirect::Parole>()> paroles, Session* session) {
        if (!lecture)
            return;
        lecture->demarrer(std::move(horloge), session);
        lecture->poserLesParoles(std::move(paroles));
    };
    // Takes the services and the reader together, and must come before services is moved into the
    // recorder below.
    brancherLaLecture(services, *parlometre_);
    // The lambda captures nothing, so the suspended coroutine does not depend on the lambda object
    // staying alive. No value means that no meeting is in progress, whereas an empty list means a
    // meeting without guests.
    services.invitesDeLaReunionEnCours = []() -> QCoro::Task<std::optional<QStringList>> {
        const auto reunion = co_await Agenda::reunionEnCours(Plateforme::Horloge::courante().maintenant());
        if (!reunion)
            co_return std::nullopt;
        co_return reunion->invites;
    };
    // Built after the register and the authorisation it receives. From here on services has been
    // moved from and must not be filled any further.
    enregistreur_ = std::make_unique<Enregistrement::Enregistreur>(
        Captation::ServicesCaptation{*options_.son, *registre_, *autorisation_, Plateforme::Veille::courante(),
                                     Defauts::standard()},
        std::move(services));
    Enregistrement::Enregistreur* reel = enregistreur_.get();
    QPointer<Enregistrement::Enregistreur> garde(reel);
    *moi = garde;
    Enregistrement::Enregistreur::installer(reel);
    // Two classes share the name Enregistreur. The one in the Enregistrement namespace does the
    // recording; the other is what the interface uses, and this adapter links it to the first.
    // Each has its own installed instance, so both need installing.
    couture_ = std::make_unique<EnregistreurBranche>(*reel);
    Enregistreur::installer(couture_.get());
    // Gives the shared state a way to accept an application before any session has opened;
    // seanceOuverte replaces it with the session's own callback.
    EtatEnregistrement::partage().accepterApplication = [garde](const Captation::IdentiteApplication& application) {
        if (garde)
            garde->accepter(application);
    };

    // La veille des réunions et ce qu'elle demande autour d'elle.
    veille.installerSon(options_.son, options_.pid);
    veille.installerPanneaux(EncartReunion::panneauxDeVeille());
    // A raw pointer is enough here because the destructor empties this callback before it frees
    // the register.
    veille.installerReleve([registre = registre_.get()] { return registre->relever(); });
    // The watch does not start a recording itself: it hands the meeting and the start flag to the
    // shared intentions object.
    veille.installerDemanderEnregistrement([](const std::optional<Agenda::Reunion>& reunion, bool demarrer) {
        IntentionsMac::partagees().demanderEnregistrement(reunion, demarrer);
    });
    veille.installerOuvrirAdresse([](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); });
    veille.installerActiver([] { IntentionsMac::partagees().montrerLaPrincipale(); });
    veille.installerMontrerFin([](const QString& cle, const QString& titre, const QString& corps,
                                  const QString& noteId) { EncartReunion::montrerFin(cle, titre, corps, noteId); });
    veille.installerOuvrirNote(
        [](const QString& noteId) { IntentionsMac::partagees().ouvrirDansLaPrincipale(noteId); });
    // Sans son réglage, elle reste arrêtée (le réglage la démarre ensuite).
    veille.demarrer();

    // Les dictées d'un lancement qui a planté : seulement dans l'instance qui tient le nom du bus.
    EnregistrementDeDictee::installerSon(options_.son);
    // Comes after the dictation layer has received the sound service, the same one the recorder
    // and the watch use.
    EnregistrementDeDictee::balayerLesOrphelins();
    // Les composeurs dictent sur cette couche audio.
    ServiceDeDictee::installer(&ServiceDeDicteeReel::partage());
}
