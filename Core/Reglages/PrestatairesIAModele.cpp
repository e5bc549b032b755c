/*
 * Shows the AI agreement and withdraws it, both through the session. charger may publish twice:
 * first the startup copy, then the service's answer once the session has adopted it. retirer
 * leaves etat_ alone and reports only its progress and its error text.
 */
#include "Core/Reglages/PrestatairesIAModele.h"

#include "Core/API/API.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

PrestatairesIAModele::PrestatairesIAModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

QCoro::Task<> PrestatairesIAModele::charger() {
    if (!session_)
        co_return;
    QPointer<PrestatairesIAModele> moi(this);
    // Rien de montré encore : la copie reçue au démarrage, pendant que la fraîche arrive.
    if (etat_.estEnCours())
        if (const auto& boot = session_->boot(); boot && boot->accordIA) {
            etat_ = Chargement<VueAccordIA>::pret(*boot->accordIA);
            emit change();
        }
    auto lu = co_await essayer(session_->api().get<VueAccordIA>(this, chemin));
    if (!moi || lu.annulee())
        co_return;
    if (!lu) {
        bool toast = false;
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &toast);
        if (toast)
            Comptes::poser(lu.texte().value_or(QString()), Toasts::Nature::erreur);
        emit change();
        co_return;
    }
    // A local copy, because it is used on both sides of the next suspension.
    const VueAccordIA fraiche = *lu;
    // La session la garde ; un accord de nouveau requis ramène à l'étape de l'accord.
    if (moi->session_)
        co_await moi->session_->adopterAccordIA(fraiche);
    // Adoption suspends again, so the earlier check no longer proves that the model is alive.
    if (!moi)
        co_return;
    etat_ = Chargement<VueAccordIA>::pret(fraiche);
    emit change();
}

QCoro::Task<> PrestatairesIAModele::retirer() {
    if (retraitEnCours_ || !session_)
        co_return;
    QPointer<PrestatairesIAModele> moi(this);
    retraitEnCours_ = true;
    erreur_.reset();
    emit change();
    const auto texte = co_await session_->retirerAccordIA();
    if (!moi)
        co_return;
    // Whatever text the session returned takes the place of the error cleared at departure.
    erreur_ = texte;
    retraitEnCours_ = false;
    emit change();
}
