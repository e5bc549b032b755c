#include "Toasts.h"

#include <QtCore/QCoreApplication>

namespace {

// Une échéance ne se détruit pas pendant qu'elle appelle son action : on la
// rend au tour suivant de la boucle.
void liberer(std::unique_ptr<Plateforme::Echeance>& e) {
    if (!e)
        return;
    std::shared_ptr<Plateforme::Echeance> garde(e.release());
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [garde] {}, Qt::QueuedConnection);
}

}  // namespace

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
    // l'ancienne ne peut plus retirer le nouveau. Le temps passé en veille
    // compte : un message dont le délai s'est écoulé pendant la veille part
    // au réveil.
    effacement_ = Plateforme::Horloge::courante().programmerEnContinu(ms, this, [this] {
        liberer(effacement_);
        fermer();
    });
}

void Toasts::poserErreur(const std::optional<QString>& texte) {
    if (texte)
        poser({.texte = *texte, .nature = Nature::erreur});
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
