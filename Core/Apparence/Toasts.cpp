#include "Toasts.h"

Toasts& Toasts::partage() {
    static Toasts* t = new Toasts;  // vit autant que le processus
    return *t;
}

qint64 Toasts::delai(const Message& message) {
    if (message.action)
        return 10000;
    return message.nature == Nature::erreur ? 6000 : 3000;
}

void Toasts::poser(Message message) {
    effacement_.reset();
    const qint64 ms = delai(message);
    courant_ = std::move(message);
    emit courantChange();
    // L'échéance appartient au modèle : un nouveau message la remplace, et
    // l'ancienne ne peut plus retirer le nouveau.
    effacement_ = Plateforme::Horloge::courante().programmer(ms, this, [this] { fermer(); });
}

void Toasts::fermer() {
    effacement_.reset();
    if (!courant_)
        return;
    courant_.reset();
    emit courantChange();
}

void Toasts::agir() {
    if (!courant_ || !courant_->action)
        return;
    const auto faire = courant_->action->faire;
    fermer();
    if (faire)
        faire();
}
