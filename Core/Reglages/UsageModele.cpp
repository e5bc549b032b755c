/*
 * Loads the consumption figures for one chosen period and publishes them through etat_. choisir
 * changes the period and launches charger, which can also be called directly to refresh. Each read
 * takes a new owner from lecture_, which cancels the one before.
 */
#include "Core/Reglages/UsageModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Compte.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

const QList<UsageModele::Periode>& UsageModele::periodes() {
    static const QList<Periode> p = {{QStringLiteral("semaine"), QStringLiteral("7 jours")},
                                     {QStringLiteral("mois"), QStringLiteral("30 jours")},
                                     {QStringLiteral("annee"), QStringLiteral("12 mois")}};
    return p;
}

UsageModele::UsageModele(Session& session, QObject* parent)
    : QObject(parent), session_(&session), lecture_(std::make_unique<Annulation::Remplacable>(this)) {}

UsageModele::~UsageModele() = default;

void UsageModele::choisir(const QString& periode) {
    // Picking the current period again does nothing; a retry has to go through charger.
    if (periode == periode_)
        return;
    periode_ = periode;
    emit periodeChange();
    lancerEnFond(charger());
}

QCoro::Task<> UsageModele::charger() {
    if (!session_)
        co_return;
    QPointer<UsageModele> garde(this);
    // Une lecture neuve (autre période, rafraîchir) interrompt la précédente.
    QObject* lecture = lecture_->nouveau();
    // periode_ is read at launch. A later choisir cancels this read, so its figures do not appear
    // under the new period.
    auto lu = co_await essayer(session_->api().get<API::Usage>(lecture, API::cheminDeLUsage(periode_)));
    if (!garde || lu.annulee())
        co_return;
    if (lu) {
        etat_ = Chargement<UsagePersonnel>::pret(lu->usage);
        emit etatChange();
        co_return;
    }
    bool enToast = false;
    etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
    // When the failure goes to a toast, etatChange is not emitted.
    if (enToast)
        Toasts::partage().poserErreur(lu.texte());
    else
        emit etatChange();
}
