/*
 * Reads the usage measurement setting and changes it through the service, sharing one state
 * between the two. A change is not shown in advance: etat_ moves only once an answer has come
 * back.
 */
#include "Core/Reglages/MesureDUsageModele.h"

#include "Core/API/API.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

MesureDUsageModele::MesureDUsageModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

QCoro::Task<> MesureDUsageModele::charger() {
    if (!session_)
        co_return;
    QPointer<MesureDUsageModele> moi(this);
    // This number lets poserLecture tell this read from others started before or after it.
    const int numero = tickets_.prendre();
    auto lu = co_await essayer(session_->api().get<VueMesureDUsage>(this, chemin));
    if (!moi || lu.annulee())
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit change();
}

QCoro::Task<> MesureDUsageModele::basculer(bool actif) {
    if (enCours_ || !session_)
        co_return;
    QPointer<MesureDUsageModele> moi(this);
    enCours_ = true;
    erreur_.reset();
    emit change();
    auto lu = co_await essayer(session_->api().reglerMesureDUsage(this, actif));
    if (!moi || lu.annulee())
        co_return;
    // The answer carries the whole view and replaces the old one. On failure etat_ is left as it
    // was and only the fixed text is set.
    if (lu)
        etat_ = Chargement<VueMesureDUsage>::pret(std::move(*lu));
    else
        erreur_ = nonEnregistre;
    enCours_ = false;
    emit change();
}
