/*
 * Drives an error report form: charger fetches the served form, the setters record the user's
 * choices, and envoyer posts the report, then closes the form. State changes are announced through
 * the single signal change, after which a view can reread the getters. Texts come from the served
 * form when it has them and from built-in wording otherwise, so the labels exist before a load or
 * without a successful one.
 */
#include "Core/Reglages/RapportDErreurModele.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Rapports.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

namespace {

const QString sessionExpiree = QStringLiteral("Votre session a expiré. Reconnectez-vous, puis réessayez.");
const QString pasDeReponse = QStringLiteral("Le service n'a pas répondu. Vérifiez votre connexion, puis réessayez.");

// An empty served string counts as missing: a loaded form whose titre is empty still yields
// "Rapport d'erreur".
QString ouDefaut(const std::optional<VueRapportDErreur>& vue, QString VueRapportDErreur::*champ, QString defaut) {
    if (vue && !((*vue).*champ).isEmpty())
        return (*vue).*champ;
    return defaut;
}

}  // namespace

RapportDErreurModele::RapportDErreurModele(API* api, PlantageRapportable plantage, std::function<void()> clore,
                                           QObject* parent)
    : QObject(parent), api_(api), plantage_(std::move(plantage)), clore_(std::move(clore)) {}

QCoro::Task<> RapportDErreurModele::charger() {
    if (!api_)
        co_return;
    // The model can be destroyed while the request is pending, so moi is tested before any member
    // is touched again.
    QPointer<RapportDErreurModele> moi(this);
    auto lue = co_await essayer(api_->get<VueRapportDErreur>(this, RapportDErreur::cheminDeVue(plantage_.ecran)));
    if (!moi || lue.annulee())
        co_return;
    if (lue) {
        vue_ = *lue;
        // A resource picked while the form was loading wins over the served preselection.
        if (!ressource_)
            ressource_ = vue_->ressourceChoisie;
    } else if (lue.sessionPerdue()) {
        erreur_ = sessionExpiree;
    } else {
        erreur_ = QStringLiteral("Le formulaire n'a pas pu être chargé. Vous pouvez fermer cette fenêtre.");
    }
    emit change();
}

bool RapportDErreurModele::actif() const {
    return RapportDErreur::peutEnvoyer(ressource_, vue_, envoi_);
}

void RapportDErreurModele::choisirRessource(const QString& id) {
    ressource_ = id;
    emit change();
}

void RapportDErreurModele::toucherFrequence(const QString& id) {
    if (frequence_ == id)
        frequence_.reset();
    else
        frequence_ = id;
    emit change();
}

qint64 RapportDErreurModele::descriptionMax() const {
    return vue_ ? vue_->descriptionMax : VueRapportDErreur::descriptionMaxParDefaut;
}

QString RapportDErreurModele::definirDescription(const QString& texte) {
    const QString borne = RapportDErreur::borner(texte, descriptionMax());
    // Typing past the limit can be cut back to the stored value, in which case no signal is sent;
    // the returned string still tells the caller what to display.
    if (borne != description_) {
        description_ = borne;
        emit change();
    }
    return description_;
}

QString RapportDErreurModele::titre() const {
    return ouDefaut(vue_, &VueRapportDErreur::titre, QStringLiteral("Rapport d'erreur"));
}

std::optional<QString> RapportDErreurModele::sousTitre() const {
    if (vue_ && !vue_->introduction.isEmpty())
        return vue_->introduction;
    return std::nullopt;
}

QString RapportDErreurModele::actionTitre() const {
    if (envoi_)
        return QStringLiteral("Envoi…");
    return ouDefaut(vue_, &VueRapportDErreur::envoyer, QStringLiteral("Envoyer"));
}

QString RapportDErreurModele::annulerTitre() const {
    return ouDefaut(vue_, &VueRapportDErreur::ignorer, QStringLiteral("Fermer"));
}

QCoro::Task<> RapportDErreurModele::envoyer() {
    if (!api_ || !actif() || !vue_ || !ressource_)
        co_return;
    // The body is built before suspending, so edits made during the send do not alter it.
    auto corps = RapportDErreur::corps(plantage_, *vue_, *ressource_, frequence_, description_);
    envoi_ = true;
    erreur_.reset();
    emit change();
    QPointer<RapportDErreurModele> moi(this);
    auto phrase = co_await essayer(api_->envoyerRapportDErreur(this, std::move(corps)));
    if (!moi)
        co_return;
    // Lowered on success, failure and cancellation alike; otherwise the button would keep saying
    // "Envoi…".
    envoi_ = false;
    if (phrase) {
        emit change();
        // `clore` peut détruire le formulaire : la phrase est gardée avant.
        const QString texte = *phrase;
        if (clore_)
            clore_();
        // Only the local texte is used from here, since no member may be read after clore_.
        Toasts::partage().poser({.texte = texte, .nature = Toasts::Nature::succes});
        co_return;
    }
    if (!phrase.annulee()) {
        const auto* api = phrase.erreurAPI();
        // Only a transport error gets the fixed no-reply wording; other failures show their own
        // text, or an empty string if they carry none.
        erreur_ = api && api->genre() == APIError::Genre::transport ? pasDeReponse : phrase.texte().value_or(QString());
    }
    emit change();
}
