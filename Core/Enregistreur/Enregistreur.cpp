#include "Core/Enregistreur/Enregistreur.h"

#include "Core/API/Familles/Bail.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"

namespace Enregistrement {

namespace {

Enregistreur* instance = nullptr;

}  // namespace

void ParoleEnDirect::poser(std::vector<Tour> tours) {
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
    instance = enregistreur;
}

Enregistreur::Enregistreur(Captation::ServicesCaptation captation, ServicesEnregistreur services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      parole_(std::make_unique<ParoleEnDirect>()),
      langue_(Memoires::langueMemorisee()),
      source_(Memoires::sourceParDefaut()),
      jauge_(std::make_unique<JaugeEnregistrement>()),
      seanceJournal_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      debut_(QDateTime::currentDateTimeUtc()),
      jetonBail_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    captation_ = std::make_unique<Captation::Captation>(captation);

    // Les deux abonnements tiennent l'enregistreur par `this` : ils meurent avec lui.
    auto& dispo = Captation::DisponibiliteMicro::partage();
    connect(&dispo, &Captation::DisponibiliteMicro::unMicroEstBrancheChange, this,
            [this](bool branche) { publier(micDisponible_, branche, &Enregistreur::micDisponibleChange); });
    connect(captation_.get(), &Captation::Captation::etatChange, this, [this] { recevoir(captation_->etat()); });
    // Une valeur publiée se livre une fois à l'abonnement.
    publier(micDisponible_, dispo.unMicroEstBranche(), &Enregistreur::micDisponibleChange);
    recevoir(captation_->etat());
}

Enregistreur::~Enregistreur() {
    if (instance == this)
        instance = nullptr;
    // La captation d'abord : son traitement écrit dans l'écrivain jusqu'à son arrêt.
    bail_.reset();
    captation_.reset();
    ecrivain_.reset();
}

template <typename T>
void Enregistreur::publier(T& membre, T valeur, void (Enregistreur::*signal)()) {
    if (membre == valeur)
        return;
    membre = std::move(valeur);
    emit(this->*signal)();
}

void Enregistreur::recevoir(const Captation::EtatCaptation& etat) {
    etatCaptation_ = etat;
    std::vector<MicroDuMenu> micros;
    micros.reserve(etat.micros.size());
    for (const auto& a : etat.micros)
        micros.push_back({a.uid, a.nom});
    publier(micros_, std::move(micros), &Enregistreur::microsChange);
    publier(applicationsAuMicro_, etat.applicationsAuMicro, &Enregistreur::applicationsAuMicroChange);
    publier(alertes_, etat.alertes, &Enregistreur::alertesChange);
}

QCoro::Task<> Enregistreur::preparer(Session* session) {
    session_ = session;
    const bool nuage = session && session->boot() && session->boot()->notesCloudTranscription.value_or(false);
    publier(nuageAutorise_, nuage, &Enregistreur::nuageAutoriseChange);
    // Le moteur de transcription est toujours là ; la route d'un enregistrement
    // se choisit à son démarrage.
    publier(peutEnregistrer_, true, &Enregistreur::peutEnregistrerChange);
    publier(micDisponible_, Captation::DisponibiliteMicro::partage().unMicroEstBranche(),
            &Enregistreur::micDisponibleChange);
    if (prepare_)
        co_return;
    prepare_ = true;
    if (services_.chargerLangues)
        co_await services_.chargerLangues();
}

void Enregistreur::pause() {
    if (!noteId_ || enPause_ || depotEnCours_ || depotEnEchec_)
        return;
    captation_->superviseur().geste(Captation::GesteCaptation::pause());
    publier(enPause_, true, &Enregistreur::enPauseChange);
}

void Enregistreur::reprendre() {
    if (!noteId_ || !enPause_ || depotEnCours_ || depotEnEchec_)
        return;
    captation_->superviseur().geste(Captation::GesteCaptation::reprendre());
    publier(erreur_, std::optional<QString>(), &Enregistreur::erreurChange);
    publier(enPause_, false, &Enregistreur::enPauseChange);
}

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
    if (!noteId_ || !services_.arreterEtDeposer)
        co_return false;
    const QString id = *noteId_;
    QPointer<Enregistreur> moi(this);
    const IssueDepot issue = co_await services_.arreterEtDeposer();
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
        const auto it = titresTenus.find(cle);
        if (it == titresTenus.end() || !it->second.enregistrer)
            continue;
        auto enregistrer = it->second.enregistrer;
        co_await enregistrer();
    }
}

QCoro::Task<bool> Enregistreur::deposerLeJournal(EntreeJournal entree, Session* session) {
    auto jetons = services_.jetonsDeCetAppareil ? services_.jetonsDeCetAppareil() : std::nullopt;
    return JournalEnregistrement::deposer(std::move(entree), session, this, std::move(jetons),
                                          services_.suivreLaTranscription);
}

QString Enregistreur::texteEcritureInterrompue(const QString& erreur) {
    return QStringLiteral("L'enregistrement audio s'est interrompu : ") + erreur;
}

void Enregistreur::poserSource(Captation::SourceCaptation source) {
    sourcePoseeParLeCode_ = true;
    publier(source_, source, &Enregistreur::sourceChange);
    sourcePoseeParLeCode_ = false;
}

void Enregistreur::reinitialiserLaSeance() {
    parole_->poser(std::vector<Tour>{});
    parole_->poser(ParoleEnDirect::EnCours{});
    publier(aDeLaParole_, false, &Enregistreur::aDeLaParoleChange);
    segments_.clear();
    invites_.clear();
    dedoublonneur_ = Dedoublonneur(ReglagesDedoublonnage{});
    retraitsJournalises_ = 0;
    dernierMotMoi_.reset();
    dernierMotEux_.reset();
    paroleClose_ = false;
    etiquetteMoi_ = source_ == Captation::SourceCaptation::microSeul ? Captation::Etiquette::participant
                                                                     : Captation::Etiquette::micro;
    microChoisiDeLaCaptation_.reset();
    transcriptionEnPanne_ = false;
    parolesMuettes_ = false;
    publier(langueEnPreparation_, std::optional<QString>(), &Enregistreur::langueEnPreparationChange);
    motifDuDepot_.reset();
    publier(depotEnEchec_, false, &Enregistreur::depotEnEchecChange);
    fichierAudio_.reset();
    sessionDeposee_ = false;
    publier(microChoisi_, std::optional<QString>(), &Enregistreur::microChoisiChange);
    publier(parolesCoupees_, false, &Enregistreur::parolesCoupeesChange);
    publier(choixMicroDemande_, false, &Enregistreur::choixMicroDemandeChange);
    debut_ = QDateTime::currentDateTimeUtc();
    jauge_->reinitialiser();
}

QCoro::Task<> Enregistreur::demarrer(QString note, QString titre, Session* session, bool reunionRattachee,
                                     bool reunionAVisio) {
    Q_UNUSED(reunionRattachee);
    Q_UNUSED(reunionAVisio);
    if (noteId_ || demarrageEnCours_)
        co_return;
    demarrageEnCours_ = true;
    session_ = session;
    publier(erreur_, std::optional<QString>(), &Enregistreur::erreurChange);
    QPointer<Enregistreur> moi(this);
    auto echouer = [this](std::optional<QString> texte) {
        publier(erreur_, std::move(texte), &Enregistreur::erreurChange);
        poserSource(Memoires::sourceParDefaut());
        demarrageEnCours_ = false;
    };

    const auto acceptee = services_.lireLApplicationAcceptee ? services_.lireLApplicationAcceptee() : std::nullopt;
    std::optional<Captation::SourceCaptation> retenue;
    if (acceptee)
        retenue = Memoires::sourceMemorisee(acceptee->cle);
    poserSource(retenue.value_or(Memoires::sourceParDefaut()));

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
    reinitialiserLaSeance();

    // Sans modèle de transcription pour la langue : le son va dans un fichier.
    const auto dossier = JournalEnregistrement::dossierAudio();
    if (!dossier) {
        echouer(EcrivainAudio::ErreurEcriture::formatIndisponible().texte());
        co_return;
    }
    try {
        ecrivain_ = std::make_unique<EcrivainAudio>(*dossier);
    } catch (const EcrivainAudio::ErreurEcriture& e) {
        echouer(e.texte());
        co_return;
    }
    // Sur la file du traitement, une fois : le message passe au fil principal.
    ecrivain_->surErreur = [this](const QString& texte) {
        QMetaObject::invokeMethod(
            this,
            [texte] {
                Toasts::Message message;
                message.texte = texteEcritureInterrompue(texte);
                message.nature = Toasts::Nature::erreur;
                Toasts::partage().poser(std::move(message));
            },
            Qt::QueuedConnection);
    };

    std::vector<Captation::IdentiteApplication> suivies;
    if (acceptee)
        suivies.push_back(*acceptee);
    publier(applicationsSuivies_, suivies, &Enregistreur::applicationsSuiviesChange);

    Captation::DemandeCaptation demande{source_, applicationsSuivies_, std::nullopt};
    auto demarrage = co_await essayer(captation_->demarrer(demande, {nullptr, nullptr, ecrivain_.get()}));
    if (!moi)
        co_return;
    if (!demarrage) {
        ecrivain_->effacer();
        ecrivain_.reset();
        publier(applicationsSuivies_, {}, &Enregistreur::applicationsSuiviesChange);
        auto texte = demarrage.texte();
        if (texte && texte->isEmpty())
            texte.reset();
        echouer(std::move(texte));
        co_return;
    }

    if (services_.prendreLApplicationAcceptee)
        services_.prendreLApplicationAcceptee();
    sourceDeLaSeance_ = source_;
    seanceJournal_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    poserNoteId(note);
    publier(titreNote_, titre, &Enregistreur::titreNoteChange);
    publier(enPause_, false, &Enregistreur::enPauseChange);
    prendreLeBail(note, session);
    ecrireLeJournal();
    Captation::JournalCaptation{}.decision(QStringLiteral("enregistrement : source ") + Memoires::texte(source_) +
                                           QStringLiteral(", fichier audio"));
    demarrageEnCours_ = false;
}

void Enregistreur::prendreLeBail(const QString& note, Session* session) {
    bail_ = std::make_unique<QObject>();
    [[maybe_unused]] auto t = entretenirLeBail(bail_.get(), note, session, jetonBail_);
}

QCoro::Task<> entretenirLeBail(QObject* proprietaire, QString note, QPointer<Session> session, QString jeton) {
    QPointer<QObject> vivant(proprietaire);
    while (vivant) {
        if (session && !SessionPerdue::estLeve()) {
            API::DemandeBail demande{jeton, QStringLiteral("Linux"), QStringLiteral("enregistrement"), true,
                                     std::nullopt};
            co_await essayer(session->api().prendreBail(proprietaire, note, demande));
            if (!vivant)
                co_return;
        }
        const auto dormi = co_await essayer(Annulation::attendre(proprietaire, Enregistreur::kRenouvellementBailMs));
        if (!dormi || !vivant)
            co_return;
    }
}

std::optional<EntreeJournal> Enregistreur::entreeDuJournal() const {
    if (!noteId_)
        return std::nullopt;
    EntreeJournal e;
    e.noteId = *noteId_;
    e.titre = titreNote_;
    const QDateTime local = debut_.toLocalTime();
    e.debut = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    e.invites = invites_;
    e.tours = parole_->tours();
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

}  // namespace Enregistrement
