/*
 * Keeps three things in step: the stored on/off option, the last known accessibility
 * authorisation, and a background watch that polls for it. Each change of option or authorisation
 * ends in suivreLaSurveillance, which starts or stops the watch to match. A user toggle goes
 * through basculer and appliquer, while changes made elsewhere arrive by notification and go
 * through relire. Coroutines hold a QPointer to the model because the page can close while they
 * are suspended.
 */
#include "Core/Reglages/ReglageQuiParleModele.h"

#include "Core/Annulation.h"
#include "Core/Defauts.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/QuiParle/ClientLecteur.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Core/Session/Session.h"

namespace {

const QString cleActif = QStringLiteral("quorel.quiParle.actif");

bool lireActif() {
    return Defauts::standard().booleen(cleActif, false);
}

// Uses the Parlometre's own client when one exists, and the process-wide one otherwise.
QCoro::Task<std::optional<bool>> autorisationDuProcessus() {
    ClientLecteur& client = Parlometre::partage() ? Parlometre::partage()->client() : ClientLecteur::partage();
    co_return co_await client.autorisation();
}

}  // namespace

ReglageQuiParleModele::ReglageQuiParleModele(Session& session, LectureDeLAutorisation lecture, QObject* parent)
    : QObject(parent),
      session_(&session),
      lecture_(lecture ? std::move(lecture) : LectureDeLAutorisation(autorisationDuProcessus)),
      visible_(ReglageQuiParle::disponible()),
      actif_(lireActif()),
      surveillance_(std::make_unique<Annulation::Remplacable>(this)) {
    CentreNotifications::defaut().observer(QString::fromLatin1(AccordQuiParle::NOTIFICATION), this,
                                           [this](const QVariantMap&) { relire(); });
    suivreLaSurveillance();
}

ReglageQuiParleModele::~ReglageQuiParleModele() = default;

void ReglageQuiParleModele::relire() {
    const bool avant = actif_;
    actif_ = lireActif();
    visible_ = ReglageQuiParle::disponible();
    // A changed option makes the known answer stale, so it is forgotten. During enDemande it is
    // left alone, because appliquer settles it when the gestures end.
    if (actif_ != avant && accord_ != Accord::enDemande)
        accord_ = Accord::inconnu;
    emit change();
    suivreLaSurveillance();
}

void ReglageQuiParleModele::definirAccord(Accord a) {
    accord_ = a;
    emit change();
    suivreLaSurveillance();
}

void ReglageQuiParleModele::basculer(bool nouveau) {
    actif_ = nouveau;
    // enDemande makes aSurveiller false, so polling stops while the gestures run; appliquer later
    // sets inconnu, which restarts it if the option is still on and available.
    definirAccord(nouveau ? Accord::enDemande : Accord::inconnu);
    lancerEnFond(appliquer(nouveau));
}

QCoro::Task<> ReglageQuiParleModele::appliquer(bool nouveau) {
    using G = OptionQuiParle::Geste;
    QPointer<ReglageQuiParleModele> garde(this);
    // Held apart from garde: rendreQuiParle must still run once the gestures end, even if the page
    // is gone.
    QPointer<Session> session = session_;
    QList<G> gestes = nouveau ? QList<G>{{G::Cas::poserLeReglage, true}, {G::Cas::demanderLAccord, false},
                                         {G::Cas::reprendreLaLecture, false}}
                              : QList<G>{{G::Cas::poserLeReglage, false}, {G::Cas::couperLaConnexion, false}};
    co_await AccordQuiParle::appliquer(std::move(gestes));
    if (garde)
        garde->definirAccord(Accord::inconnu);
    if (session)
        co_await session->rendreQuiParle();
}

QCoro::Task<> ReglageQuiParleModele::lireLAccord() {
    if (!actif_)
        co_return;
    QPointer<ReglageQuiParleModele> garde(this);
    auto lu = co_await essayer(Annulation::lier(this, lecture_()));
    if (!garde || lu.annulee())
        co_return;
    // Éteint entre-temps : la réponse tardive ne compte pas.
    if (!actif_)
        co_return;
    // A failed read and a reply without a value both end as injoignable; only true or false counts
    // as an answer.
    const std::optional<bool> reponse = lu ? *lu : std::nullopt;
    definirAccord(!reponse ? Accord::injoignable : (*reponse ? Accord::accorde : Accord::aAccorder));
}

void ReglageQuiParleModele::suivreLaSurveillance() {
    // Option indisponible : le client ne demanderait rien au service ; rien à surveiller.
    const bool doit = visible_ && aSurveiller();
    if (doit == surveille_)
        return;
    // Stored before launching, since surveiller can reach definirAccord and come back here; a
    // nested call that saw the old value could start a second watch.
    surveille_ = doit;
    if (doit)
        lancerEnFond(surveiller(surveillance_->nouveau()));
    else
        surveillance_->annuler();
}

QCoro::Task<> ReglageQuiParleModele::surveiller(QPointer<QObject> proprietaire) {
    QPointer<ReglageQuiParleModele> garde(this);
    while (garde && proprietaire) {
        co_await lireLAccord();
        if (!garde || !proprietaire || accord_ == Accord::accorde)
            co_return;
        // The pause begins after the reply, so a read taking 200 ms puts about 1200 ms between two
        // starts.
        auto attente = co_await essayer(Annulation::attendre(proprietaire, periodeMs));
        if (!garde || attente.annulee() || !proprietaire)
            co_return;
    }
}

QCoro::Task<> ReglageQuiParleModele::apparaitre() {
    QPointer<ReglageQuiParleModele> garde(this);
    if (auto* p = Parlometre::partage(); p && session_)
        co_await p->rafraichirLesRegles(session_);
    if (!garde)
        co_return;
    visible_ = ReglageQuiParle::disponible();
    emit change();
    suivreLaSurveillance();
}

void ReglageQuiParleModele::applicationActivee() {
    // During enDemande, a read could overwrite the pending state with an answer obtained before
    // the request was settled.
    if (actif_ && accord_ != Accord::enDemande)
        lancerEnFond(lireLAccord());
}
