/*
 * Passes the application's requests to the supervisor and brings its answers back as queued calls
 * on this object's thread. A published state is kept raw in dernierEtatBrut_, then refiltrer
 * removes the muted applications and poserEtat announces the result if it differs from etat_. The
 * three requests that wait (start, change of sinks, stop) share one pattern: a Reponse is created,
 * its promise goes into the supervisor's callback, and the coroutine sleeps on the future. They
 * therefore finish only if the event loop of that thread keeps running.
 */
#include "Core/Captation/Captation.h"

#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/Regles.h"
#include "Core/Defauts.h"
#include "Core/Notifications.h"

#include <QtCore/QFuture>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace Captation {

namespace {

// Une réponse du superviseur, reçue sur le fil principal.
template <typename T>
struct Reponse {
    // QPromise can only be moved, while the coroutine and the nested callbacks all need it, hence
    // the shared pointer. If the last holder goes before finish(), Qt cancels the future.
    std::shared_ptr<QPromise<T>> promesse = std::make_shared<QPromise<T>>();
    QFuture<T> futur;
    Reponse() {
        futur = promesse->future();
        promesse->start();
    }
};

// Un réglage booléen écrit par un autre : vrai, sauf un booléen stocké faux.
bool booleenOuVrai(const std::optional<QVariant>& v) {
    // An absent setting counts as true.
    if (!v)
        return true;
    if (v->typeId() == QMetaType::Bool)
        return v->toBool();
    // Only the exact lower-case texts are recognised: "false" gives false, but "False" or "0"
    // falls through to true.
    if (v->typeId() == QMetaType::QString) {
        const QString t = v->toString();
        if (t == QLatin1String("true"))
            return true;
        if (t == QLatin1String("false"))
            return false;
    }
    // Other types end here too, so a stored integer 0 gives true.
    return true;
}

}  // namespace

// The text is copied into the exception, so the pointer returned by what() lives as long as it
// does. A case without a description gives an empty text.
EchecCaptation::EchecCaptation(ErreurCaptation erreur)
    : erreur_(erreur), texte_(description(erreur).value_or(QString()).toStdString()) {}

Captation::Captation(ServicesCaptation services, QObject* parent)
    : QObject(parent), services_(services), superviseur_(SuperviseurCaptation::creer(services)) {
    // Créée ici, sur le fil principal, avant toute publication.
    (void)DisponibiliteMicro::partage();
    // A weak pointer, tested on reception and again on delivery, because the façade can be
    // destroyed while a call waits in the queue.
    QPointer<Captation> moi(this);
    superviseur_->publier = [moi](const EtatCaptation& e) {
        if (!moi)
            return;
        QMetaObject::invokeMethod(
            moi.data(),
            [moi, e] {
                if (!moi)
                    return;
                // The unfiltered state is kept so that a change of mutes can be applied at once,
                // without waiting for another publication.
                moi->dernierEtatBrut_ = e;
                moi->refiltrer();
            },
            Qt::QueuedConnection);
    };
    superviseur_->surFin = [moi](const EvenementFin& e) {
        if (!moi)
            return;
        QMetaObject::invokeMethod(
            moi.data(),
            [moi, e] {
                // The handler is read at delivery, not when the event was posted. Calling an empty
                // std::function would throw, hence the test.
                if (moi && moi->surFin)
                    moi->surFin(e);
            },
            Qt::QueuedConnection);
    };
    // Comes after both callbacks are set, so that nothing published from here on is lost.
    superviseur_->preparer();
    observateurSourdines_ =
        CentreNotifications::defaut().observer(MagasinSourdines::notification, this, [this](const QVariantMap&) {
            refiltrer();
        });
}

// Les rappels du superviseur tiennent la façade faiblement : rien ne
// l'atteint plus une fois partie.
Captation::~Captation() {
    QObject::disconnect(observateurSourdines_);
}

// The equality test keeps repeated publications silent. etat_ is replaced before the signal, so a
// slot that calls etat() reads the new value.
void Captation::poserEtat(EtatCaptation etat) {
    if (etat == etat_)
        return;
    etat_ = std::move(etat);
    emit etatChange();
}

// Starts again from the raw state each time, so an application whose mute is lifted comes back. An
// application is muted by its key, in the built-in set or the user's list, or by its name in the
// inherited list. With A, B and C at the microphone, B muted by key and C by name, only A is kept.
// The order of the others does not change.
void Captation::refiltrer() {
    EtatCaptation copie = dernierEtatBrut_;
    const EtatSourdines sourdines = MagasinSourdines::sourdines();
    const auto& dOffice = Regles::sourdinesDOffice();
    std::vector<IdentiteApplication> gardees;
    for (const auto& a : copie.applicationsAuMicro) {
        const bool muette =
            dOffice.count(a.cle) ||
            std::any_of(sourdines.sourdines.begin(), sourdines.sourdines.end(),
                        [&](const Sourdine& s) { return s.cle == a.cle; }) ||
            std::find(sourdines.heritees.begin(), sourdines.heritees.end(), a.nom) != sourdines.heritees.end();
        if (!muette)
            gardees.push_back(a);
    }
    copie.applicationsAuMicro = std::move(gardees);
    poserEtat(std::move(copie));
}

// The supervisor receives the authorisation on each call, but the probe runs only if three tests
// pass. An unreadable list of processes or another application on the microphone leaves
// cleSondeFaite unwritten, so a later call tries again.
QCoro::Task<AutorisationMicro> Captation::preparerAutorisations() {
    const AutorisationMicro autorisation = services_.autorisation.etat();
    superviseur_->poserAutorisationMicro(autorisation);
    if (services_.defauts.booleen(cleSondeFaite, false))
        co_return autorisation;
    const ReleveProcessus releve = co_await services_.registre.relever();
    if (!releve.lisible)
        co_return autorisation;
    // Quorel's own processes do not count as another application.
    if (std::any_of(releve.processus.begin(), releve.processus.end(),
                    [](const ProcessusResolu& p) { return !p.estQuorel && p.entreeActive; }))
        co_return autorisation;
    superviseur_->sonderAutorisationSon();
    services_.defauts.ecrire(cleSondeFaite, true);
    co_return autorisation;
}

// As this is a coroutine, its exceptions reach the caller when it awaits the task.
QCoro::Task<> Captation::demarrer(DemandeCaptation demande, SortiesCaptation sorties) {
    // enCours alone would let a second start through while the first still waits for its answer;
    // demarrageEnCours_ covers that interval.
    if (etat_.enCours || demarrageEnCours_)
        throw EchecCaptation(ErreurCaptation::dejaEnCours);
    // Only a microphone-only request is refused here for lack of a microphone; other sources go on
    // to the supervisor.
    if (demande.source == SourceCaptation::microSeul && !DisponibiliteMicro::partage().unMicroEstBranche())
        throw EchecCaptation(ErreurCaptation::aucuneVoie);
    const bool autreClient = booleenOuVrai(services_.defauts.valeur(cleAutreClient));
    demarrageEnCours_ = true;
    superviseur_->poserDrapeauAutreClient(autreClient);
    Reponse<int> reponse;
    QPointer<Captation> moi(this);
    superviseur_->demarrer(demande, sorties, [moi, promesse = reponse.promesse](SuperviseurCaptation::Erreur e) {
        QMetaObject::invokeMethod(
            moi.data(),
            [promesse, e] {
                // Success travels as -1 and an error as its case number, so case 0 is still an
                // error. That is why the test below is >= 0.
                promesse->addResult(e ? int(*e) : -1);
                promesse->finish();
            },
            Qt::QueuedConnection);
    });
    const int resultat = co_await reponse.futur;
    if (resultat >= 0) {
        demarrageEnCours_ = false;
        throw EchecCaptation(ErreurCaptation(resultat));
    }
    // enCours becomes true before demarrageEnCours_ falls, leaving no gap for a second start. If
    // the published state already says the same, poserEtat emits nothing.
    EtatCaptation e = etat_;
    e.enCours = true;
    poserEtat(e);
    e.source = demande.source;
    poserEtat(e);
    demarrageEnCours_ = false;
}

// The value true carries no information; it only completes the future. Here moi is a sink, so the
// weak pointer to this object is called facade.
QCoro::Task<> Captation::remplacerPuits(PuitsVoie* moi, PuitsVoie* eux) {
    Reponse<bool> reponse;
    QPointer<Captation> facade(this);
    superviseur_->remplacerPuits(moi, eux, [facade, promesse = reponse.promesse] {
        QMetaObject::invokeMethod(
            facade.data(),
            [promesse] {
                promesse->addResult(true);
                promesse->finish();
            },
            Qt::QueuedConnection);
    });
    co_await reponse.futur;
}

// Nothing tests etat_ first: the request reaches the supervisor even at rest or during a start.
QCoro::Task<> Captation::arreter() {
    Reponse<bool> reponse;
    QPointer<Captation> moi(this);
    // L'état de repos part vers le fil principal avant cette réponse : il est
    // reçu quand `arreter` rend la main.
    superviseur_->arreter([moi, promesse = reponse.promesse] {
        QMetaObject::invokeMethod(
            moi.data(),
            [promesse] {
                promesse->addResult(true);
                promesse->finish();
            },
            Qt::QueuedConnection);
    });
    co_await reponse.futur;
}

}  // namespace Captation
