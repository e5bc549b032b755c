#include "Core/Enregistreur/Enregistreur.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Session/Session.h"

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
