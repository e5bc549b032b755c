/*
 * Holds the state of one report, from loading the reasons to sending the chosen one. charger fills
 * vue_, choisir sets motif_, and envoyer needs peutEnvoyer to accept both before it calls the
 * service. Both coroutines check a weak pointer after waiting, before they touch any member.
 */
#include "Core/Editeur/SignalementDeNote.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Rapports.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Diagnostics/Signalement.h"
#include "Core/Issue.h"

SignalementDeNote::SignalementDeNote(API* api, CibleDeSignalement cible, QObject* parent)
    : QObject(parent), api_(api), cible_(std::move(cible)) {}

QString SignalementDeNote::titre() const {
    return Signalement::titre(cible_);
}

QString SignalementDeNote::sousTitre() const {
    // A failed send also sets erreur_, but vue_ is then present and the invitation to choose
    // stays.
    if (!vue_ && erreur_)
        return QStringLiteral("Les motifs n'ont pas pu être chargés.");
    return QStringLiteral("Choisissez le motif qui s'en approche le plus.");
}

QString SignalementDeNote::actionTitre() const {
    return enCours_ ? QStringLiteral("Envoi…") : QStringLiteral("Envoyer le signalement");
}

QString SignalementDeNote::definirTexte(const QString& t) {
    texte = Signalement::borner(t);
    return texte;
}

QCoro::Task<> SignalementDeNote::charger() {
    if (!api_)
        co_return;
    QPointer<SignalementDeNote> moi(this);
    auto lue = co_await essayer(api_->get<VueSignalements>(this, Rapports::cheminDesSignalements));
    // A cancelled read keeps the previous reasons and error, and signals nothing.
    if (!moi || lue.annulee())
        co_return;
    if (lue) {
        vue_ = *lue;
        erreur_.reset();
    } else if (lue.sessionPerdue()) {
        erreur_ = QStringLiteral("Votre session a expiré. Reconnectez-vous, puis réessayez.");
    } else {
        erreur_ = QStringLiteral("Les motifs n'ont pas pu être chargés. Fermez cette fenêtre, puis rouvrez-la dans un instant.");
    }
    emit change();
}

void SignalementDeNote::choisir(const QString& motif) {
    motif_ = motif;
    emit change();
}

bool SignalementDeNote::peutEnvoyer() const {
    return Signalement::peutEnvoyer(motif_, vue_, enCours_);
}

QCoro::Task<bool> SignalementDeNote::envoyer() {
    // The dereference of motif_ below relies on peutEnvoyer refusing an absent reason. It also
    // receives enCours_, raised before the wait.
    if (!api_ || !peutEnvoyer())
        co_return false;
    enCours_ = true;
    erreur_.reset();
    emit change();
    QPointer<SignalementDeNote> moi(this);
    auto phrase = co_await essayer(api_->signaler(this, cible_, *motif_, Signalement::commentaire(texte)));
    if (!moi)
        co_return false;
    // Lowered before the result is examined, so that success and failure both leave the sending
    // state before change().
    enCours_ = false;
    if (!phrase) {
        // Only a transport failure gets the fixed connection sentence; other errors keep their own
        // text.
        const auto* api = phrase.erreurAPI();
        if (api && api->genre() == APIError::Genre::transport)
            erreur_ = QStringLiteral("Le service n'a pas répondu. Vérifiez votre connexion, puis réessayez.");
        else
            erreur_ = phrase.texte();
        emit change();
        co_return false;
    }
    Toasts::partage().poser({.texte = *phrase, .nature = Toasts::Nature::succes});
    emit change();
    co_return true;
}
