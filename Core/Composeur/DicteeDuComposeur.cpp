/*
 * Drives one dictation from opening to listening to transcription, then back to rest. Opening and
 * transcription are coroutines that outlive the calls that start them, each tied to a token
 * object. Deleting the token cancels the step: after each wait the coroutine checks its guarded
 * pointers and leaves the dictation alone if either is null. The recording belongs to the object
 * while listening and to the coroutine otherwise, and whoever holds it at the end has its file
 * erased.
 */
#include "Core/Composeur/DicteeDuComposeur.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Plateforme/Horloge.h"

namespace {

ServiceDeDictee*& serviceInstalle() {
    static constinit ServiceDeDictee* s = nullptr;
    return s;
}

void signalerErreur(const Issue<>& issue) {
    if (issue.echouee())
        Toasts::partage().poserErreur(issue.texte());
}

// Hors de la coroutine : g++ 12 ne veut pas d'un bloc try/catch dans son corps.
std::optional<qint64> compter(ServiceDeDictee& service, const QString& fichier, Issue<>& echec) {
    try {
        return service.echantillons(fichier);
    } catch (...) {
        echec = IssueDetail::rangerEnCours();
        return std::nullopt;
    }
}

}  // namespace

ServiceDeDictee* ServiceDeDictee::courant() {
    return serviceInstalle();
}

void ServiceDeDictee::installer(ServiceDeDictee* service) {
    serviceInstalle() = service;
}

DicteeDuComposeur::DicteeDuComposeur(QObject* parent)
    : QObject(parent), depart_(Plateforme::Horloge::courante().maintenant()) {}

// Only a recording still held here is stopped and erased; a running transcription has taken its
// own and erases the file itself.
DicteeDuComposeur::~DicteeDuComposeur() {
    oublierLeJeton();
    if (enregistrement_) {
        enregistrement_->arreter();
        if (service_)
            service_->effacer(enregistrement_->fichier());
    }
}

void DicteeDuComposeur::definirPhase(Phase phase) {
    if (phase == phase_)
        return;
    phase_ = phase;
    emit phaseChangee();
}

// Dropping the previous token first means at most one step at a time can still act on this object.
QObject* DicteeDuComposeur::nouveauJeton() {
    oublierLeJeton();
    jeton_ = new QObject(this);
    return jeton_;
}

void DicteeDuComposeur::oublierLeJeton() {
    delete jeton_.data();
    jeton_ = nullptr;
}

// Ignored unless at rest, so a second call cannot replace the callbacks of a dictation under way.
// Without an installed service nothing changes.
void DicteeDuComposeur::commencer(bool nuage, ParLeServeur parLeServeur, std::function<void(const QString&)> poser) {
    if (phase_ != Phase::repos)
        return;
    service_ = ServiceDeDictee::courant();
    if (!service_)
        return;
    nuage_ = nuage;
    parLeServeur_ = std::move(parLeServeur);
    poser_ = std::move(poser);
    definirPhase(Phase::ouverture);
    lancerEnFond(ouvrirLaDictee(this, nouveauJeton(), service_, nuage));
}

QCoro::Task<> DicteeDuComposeur::ouvrirLaDictee(DicteeDuComposeur* moi, QObject* tache,
                                                ServiceDeDictee* service, bool nuage) {
    // Des gardes locales, pas des paramètres : g++ 12 ne les recopie pas sûrement.
    const QPointer<DicteeDuComposeur> soi(moi);
    const QPointer<QObject> jeton(tache);
    // A step that was cancelled, or whose object is gone, ends silently. Otherwise the phase
    // returns to rest before the error is shown, so a new dictation can begin.
    const auto echouer = [&](const Issue<>& issue) {
        if (!soi || !jeton || issue.annulee())
            return;
        soi->oublierLeJeton();
        soi->definirPhase(Phase::repos);
        signalerErreur(issue);
    };
    auto preparation = service->preparer(nuage, jeton);
    const auto pret = co_await essayer(std::move(preparation));
    if (!pret) {
        echouer(pret);
        co_return;
    }
    if (!soi || !jeton)
        co_return;
    // Hors de l'expression attendue : g++ 12 y détruit mal les temporaires.
    std::function<void()> surArret = [garde = soi] {
        // The stop callback may fire after the object is destroyed, hence the guarded pointer.
        // terminer itself ignores calls made outside the listening phase.
        if (garde)
            garde->terminer();
    };
    auto ouverture = service->ouvrir(jeton, std::move(surArret));
    auto ouvert = co_await essayer(std::move(ouverture));
    if (!ouvert) {
        echouer(ouvert);
        co_return;
    }
    std::unique_ptr<PriseDeDictee> prise = std::move(*ouvert);
    // Cancelled while the recording was opening: annuler had nothing to stop yet, so the new
    // recording is stopped and its file erased here.
    if (!soi || !jeton) {
        prise->arreter();
        service->effacer(prise->fichier());
        co_return;
    }
    // The recording is stored before the phase changes, because terminer needs both and a slot on
    // phaseChangee may call it.
    soi->enregistrement_ = std::move(prise);
    soi->depart_ = Plateforme::Horloge::courante().maintenant();
    soi->definirPhase(Phase::ecoute);
}

void DicteeDuComposeur::terminer() {
    if (phase_ != Phase::ecoute || !enregistrement_ || !parLeServeur_ || !poser_ || !service_)
        return;
    // Once moved out, the recording is out of reach of annuler and the destructor, so its file is
    // not erased while being transcribed.
    std::unique_ptr<PriseDeDictee> prise = std::move(enregistrement_);
    definirPhase(Phase::transcription);
    prise->arreter();
    lancerEnFond(transcrireLaDictee(this, nouveauJeton(), service_, std::move(prise), nuage_, parLeServeur_, poser_));
}

QCoro::Task<> DicteeDuComposeur::transcrireLaDictee(DicteeDuComposeur* moi, QObject* tache,
                                                    ServiceDeDictee* service, std::unique_ptr<PriseDeDictee> prise,
                                                    bool nuage, ParLeServeur parLeServeur,
                                                    std::function<void(const QString&)> poser) {
    const QPointer<DicteeDuComposeur> soi(moi);
    const QPointer<QObject> jeton(tache);
    // The path is copied first because the recording is destroyed on the next line, before its
    // file is read.
    const QString fichier = prise->fichier();
    prise.reset();
    Issue<> lecture;
    const std::optional<qint64> n = compter(*service, fichier, lecture);
    if (!n) {
        // A failed count is reported, whereas a recording shorter than echantillonsMin returns to
        // rest without a message.
        if (soi && jeton)
            signalerErreur(lecture);
    } else if (*n >= echantillonsMin) {
        auto transcription = service->transcrire(fichier, nuage, std::move(parLeServeur), jeton);
        const auto texte = co_await essayer(std::move(transcription));
        // Annulée pendant la transcription : rien ne se pose ni ne se dit.
        if (soi && jeton) {
            if (!texte)
                signalerErreur(texte);
            else if (!texte->trimmed().isEmpty())
                poser(*texte);
            else
                Toasts::partage().poser({.texte = rienEntendu, .nature = Toasts::Nature::avertissement});
        }
    }
    // Checked again because poser runs outside code that may have cancelled the dictation or
    // destroyed the object.
    if (soi && jeton) {
        soi->oublierLeJeton();
        soi->definirPhase(Phase::repos);
    }
    // Reached after success, failure, a short recording or cancellation alike; it uses the service
    // directly, since the object may be gone.
    service->effacer(fichier);
}

// Works in every phase. The token goes first, so a suspended coroutine finds itself cancelled when
// it resumes; during opening or transcription there is no recording here and the coroutine cleans
// up its own.
void DicteeDuComposeur::annuler() {
    oublierLeJeton();
    if (auto prise = std::move(enregistrement_)) {
        prise->arreter();
        if (service_)
            service_->effacer(prise->fichier());
    }
    definirPhase(Phase::repos);
}

// Opening has captured nothing to keep, so it is cancelled; listening ends normally and its sound
// is transcribed. A transcription under way continues.
void DicteeDuComposeur::interrompre() {
    if (phase_ == Phase::ouverture)
        annuler();
    else if (phase_ == Phase::ecoute)
        terminer();
}
