/*
 * Holds one loading state in step with the service: a load publishes its answer if no newer load
 * has started meanwhile, and a forget hands over to a load instead of removing the entry locally.
 */
#include "Core/FeuillesDuChat/MemoireModele.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

MemoireModele::MemoireModele(Session& session, QObject* parent) : QObject(parent), session_(session) {}

QCoro::Task<> MemoireModele::charger() {
    QPointer<MemoireModele> garde(this);
    const int numero = ++derniere_;
    QObject* proprietaire = lectures_.nouveau();
    auto lu =
        co_await essayer(session_.api().get<API::Memories>(proprietaire, QStringLiteral("/api/assistant/memories")));
    // garde is tested first, since derniere_ can't be read once the model is destroyed.
    if (!garde || numero != derniere_ || lu.annulee())
        co_return;
    if (lu) {
        etat_ = Chargement<API::Memories>::pret(std::move(*lu));
        emit etatChange();
        co_return;
    }
    bool toast = false;
    const QString texte = lu.texte().value_or(QString());
    // The next state is built from the current one, and apresEchec picks a toast or the change
    // signal.
    etat_ = etat_.apresEchec(texte, &toast);
    if (toast)
        Toasts::partage().poserErreur(texte);
    else
        emit etatChange();
}

QCoro::Task<> MemoireModele::oublier(MemoryEntry entree) {
    QPointer<MemoireModele> garde(this);
    auto fait = co_await essayer(session_.api().deleteMemory(this, entree.id));
    if (!garde || fait.annulee())
        co_return;
    co_await charger();
}
