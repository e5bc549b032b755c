/*
 * Presents the beta switch by reading the shared EtatBeta on demand and relaying its changes; the
 * model keeps no copy of that state. Turning on takes two steps, basculer(true) and then activer
 * once consent is given, while turning off goes straight to poser. Refused or failed changes
 * surface as error toasts.
 */
#include "Core/Reglages/ReglageBetaModele.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/QuiParle/EtatBeta.h"
#include "Core/QuiParle/OptionQuiParle.h"
#include "Core/Session/Session.h"

namespace {

void poserErreur(const QString& texte) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = Toasts::Nature::erreur;
    Toasts::partage().poser(std::move(m));
}

}  // namespace

ReglageBetaModele::ReglageBetaModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {
    connect(&EtatBeta::partage(), &EtatBeta::vueChangee, this, &ReglageBetaModele::change);
}

ReglageBetaModele::Affichage ReglageBetaModele::affichage() const {
    Affichage a;
    const auto& vue = EtatBeta::partage().vue();
    if (!vue)
        return a;
    a.inscription = vue->beta || vue->proposee;
    a.inscrit = vue->beta;
    if (vue->beta)
        a.ligneDEtat = TextesQuiParle::betaEtat(vue->releves.nombre);
    // Independent of enrolment: an account outside the beta with 3 stored readings still gets the
    // erase row, while 0 hides it.
    a.effacement = vue->releves.nombre > 0;
    return a;
}

QCoro::Task<> ReglageBetaModele::charger() {
    if (session_)
        co_await EtatBeta::partage().charger(session_);
}

QCoro::Task<> ReglageBetaModele::basculer(bool actif) {
    if (actif) {
        emit consentementDemande();
        co_return;
    }
    co_await poser(false);
}

QCoro::Task<> ReglageBetaModele::activer() {
    co_await poser(true);
}

QCoro::Task<> ReglageBetaModele::poser(bool actif) {
    const QPointer<Session> session = session_;
    if (!session)
        co_return;
    auto& etat = EtatBeta::partage();
    // The outcome is handled with locals and static texts alone, so it does not depend on the
    // model outliving the request.
    if (!co_await etat.basculer(actif, session))
        poserErreur(etat.refusee() ? refusAuCompte : nonModifiee);
}

QCoro::Task<> ReglageBetaModele::effacer() {
    const QPointer<Session> session = session_;
    if (!session)
        co_return;
    // Taken before the request, so that recevoir gets the account generation the erase was asked
    // under, not the one current when the reply lands.
    const int compte = session->generationCompte();
    auto& etat = EtatBeta::partage();
    auto vue = co_await essayer(session->api().effacerRelevesQuiParle(&etat));
    if (vue.annulee())
        co_return;
    if (!vue) {
        poserErreur(nonEffaces);
        co_return;
    }
    if (session)
        co_await etat.recevoir(std::move(*vue), session, compte);
}
