#include "Core/Editeur/SignalementDeNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Rapports.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Diagnostics/Signalement.h"
#include "Core/Issue.h"

SignalementDeNote::SignalementDeNote(API* api, CibleDeSignalement cible, QObject* parent)
    : QObject(parent), api_(api), cible_(std::move(cible)) {}

QString SignalementDeNote::titre() const {
    return Signalement::titre(cible_);
}

QCoro::Task<> SignalementDeNote::charger() {
    if (!api_)
        co_return;
    QPointer<SignalementDeNote> moi(this);
    auto lue = co_await essayer(api_->get<VueSignalements>(this, Rapports::cheminDesSignalements));
    if (!moi)
        co_return;
    if (lue) {
        vue_ = *lue;
        erreur_.reset();
    } else {
        erreur_ = lue.texte();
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
    if (!api_ || !peutEnvoyer())
        co_return false;
    enCours_ = true;
    emit change();
    QPointer<SignalementDeNote> moi(this);
    auto phrase = co_await essayer(api_->signaler(this, cible_, *motif_, Signalement::commentaire(texte)));
    if (!moi)
        co_return false;
    enCours_ = false;
    if (!phrase) {
        erreur_ = phrase.texte();
        emit change();
        co_return false;
    }
    Toasts::partage().poser({.texte = *phrase, .nature = Toasts::Nature::succes});
    emit change();
    co_return true;
}
