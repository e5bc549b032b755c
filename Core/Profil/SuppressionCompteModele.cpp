/*
 * Loads the served deletion view, lets it judge the typed proof, and sends the deletion. supprimer
 * raises envoi_ and starts envoyer, which reads vue_ and saisie_ before it first suspends. Success
 * signs the session out, clears the voice kept for a return, then emits fermer if the model still
 * lives. Failure lowers envoi_ and may replace both the view and the error.
 */
#include "Core/Profil/SuppressionCompteModele.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Compte.h"
#include "Core/Issue.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Core/Session/Session.h"

namespace {
const QString chemin = QStringLiteral("/api/assistant/me/suppression");
}

const QString& SuppressionCompteModele::echecDeLecture() {
    static const QString t = QStringLiteral(
        "Les informations de suppression n'ont pas pu être chargées. Fermez cette fenêtre, puis rouvrez-la.");
    return t;
}

SuppressionCompteModele::SuppressionCompteModele(Session& session, QObject* parent)
    : QObject(parent), session_(&session) {}

void SuppressionCompteModele::definirSaisie(QString saisie) {
    if (saisie == saisie_)
        return;
    saisie_ = std::move(saisie);
    emit change();
}

std::optional<QString> SuppressionCompteModele::sousTitre() const {
    if (vue_)
        return vue_->description;
    if (erreur_)
        return std::nullopt;
    return QStringLiteral("Chargement…");
}

QString SuppressionCompteModele::actionTitre() const {
    return envoi_ ? QStringLiteral("Suppression…") : QStringLiteral("Supprimer définitivement");
}

QCoro::Task<> SuppressionCompteModele::charger() {
    if (!session_)
        co_return;
    QPointer<SuppressionCompteModele> garde(this);
    QCoro::Task<VueSuppression> tache = session_->api().get<VueSuppression>(this, chemin);
    auto lu = co_await essayer(std::move(tache));
    if (!garde || lu.annulee())
        co_return;
    // A failed read sets the error only when there is no view yet; one already loaded stays in
    // place.
    if (lu)
        vue_ = std::move(*lu);
    else if (!vue_)
        erreur_ = echecDeLecture();
    emit change();
}

void SuppressionCompteModele::supprimer() {
    if (!vue_ || !actionActive() || !session_)
        return;
    // Raised before the launch: actionActive turns false at once, so a second click sends nothing.
    envoi_ = true;
    erreur_.reset();
    emit change();
    lancerEnFond(envoyer());
}

QCoro::Task<> SuppressionCompteModele::envoyer() {
    QPointer<SuppressionCompteModele> garde(this);
    QPointer<Session> session = session_;
    API::CorpsSuppression corps = API::CorpsSuppression::pour(vue_->preuve, saisie_);
    QCoro::Task<> tache = session->api().sendVoid(session, chemin, "POST", std::move(corps));
    const auto issue = co_await essayer(std::move(tache));
    // envoi_ stays true on this path, so the action cannot start again while the sign-out is
    // awaited.
    if (issue) {
        if (session)
            co_await session->deconnexion();
        // La voix enregistrée pour ce compte n'attend plus son retour.
        ReglageQuiParle::garderPourLeRetour(std::nullopt);
        if (garde)
            emit fermer();
        co_return;
    }
    if (!garde)
        co_return;
    envoi_ = false;
    // A cancelled request only makes the action available again, with no message.
    if (!issue.annulee()) {
        const APIError* api = issue.erreurAPI();
        if (api && api->genre() == APIError::Genre::http) {
            // An HTTP refusal clears the proof, which must be typed again. Other failures keep it,
            // so the same request can be repeated.
            saisie_.clear();
            const auto refus = RefusDeSuppression::lire(api->corps());
            if (!refus) {
                erreur_ = api->errorDescription();
            } else {
                // The refusal may carry a newer view, and the next proof is then judged against
                // that one.
                if (refus->vue)
                    vue_ = refus->vue;
                erreur_ = refus->error ? *refus->error : api->errorDescription();
            }
        } else {
            erreur_ = issue.texte();
        }
    }
    emit change();
}
