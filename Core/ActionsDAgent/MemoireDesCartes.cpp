/*
 * Flips, stores or removes one entry under the action's identifier, then emits the same signal
 * without arguments, even when the stored value did not change, so listeners reread the accessors
 * to learn what moved.
 */
#include "Core/ActionsDAgent/MemoireDesCartes.h"

namespace {
void basculer(QSet<QString>& ensemble, const QString& id) {
    // remove() returns true when the identifier was present, so a single call both tests and
    // clears it; a second toggle restores the first state.
    if (!ensemble.remove(id))
        ensemble.insert(id);
}
}  // namespace

void MemoireDesCartes::basculerRepli(const QString& id) {
    basculer(repliees_, id);
    emit changee();
}

void MemoireDesCartes::basculerNePlusDemander(const QString& id) {
    basculer(nePlusDemander_, id);
    emit changee();
}

void MemoireDesCartes::definirSelection(const QString& id, SelectionDePassages selection) {
    selections_.insert(id, std::move(selection));
    emit changee();
}

void MemoireDesCartes::definirObjet(const QString& id, QString objet) {
    objets_.insert(id, std::move(objet));
    emit changee();
}

void MemoireDesCartes::definirTexte(const QString& id, QString texte) {
    textes_.insert(id, std::move(texte));
    emit changee();
}

void MemoireDesCartes::montrerTout(const QString& id) {
    toutMontre_.insert(id);
    emit changee();
}

void MemoireDesCartes::definirEnCours(const QString& id, bool enCours) {
    if (enCours)
        enCours_.insert(id);
    else
        enCours_.remove(id);
    emit changee();
}
