/*
 * Fetches title matches page by page and announces changes to the held list. For a non-empty text,
 * state is written only after the reply, so a failed call leaves the earlier results in place.
 */
#include "RechercheDeFils.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Conversations.h"

QCoro::Task<> RechercheDeFils::chercher(QString texte, bool suite, API& api) {
    const QString requete = texte.trimmed();
    if (requete.isEmpty()) {
        definirTrouvees(std::nullopt);
        definirEncore(false);
        requete_.clear();
        co_return;
    }
    // With 30 results held, continuing the same request starts at 30 and appends. Another request,
    // or no held list, starts at 0 and replaces the results.
    const qint64 offset = suite && requete == requete_ && trouvees_ ? trouvees_->size() : 0;
    const API::Conversations page = co_await api.conversations(this, offset, requete, std::nullopt);
    requete_ = requete;
    if (offset > 0) {
        QList<ConversationSummary> toutes = trouvees_.value_or(QList<ConversationSummary>{});
        toutes.append(page.conversations);
        definirTrouvees(std::move(toutes));
    } else {
        definirTrouvees(page.conversations);
    }
    definirEncore(page.hasMore.value_or(false));
}

void RechercheDeFils::definirTrouvees(std::optional<QList<ConversationSummary>> trouvees) {
    trouvees_ = std::move(trouvees);
    emit trouveesChangees();
}

void RechercheDeFils::definirEncore(bool encore) {
    if (encore == encore_)
        return;
    encore_ = encore;
    emit encoreChange();
}

void RechercheDeFils::retirer(const QString& id) {
    if (!trouvees_)
        return;
    // Listeners are notified only if something was removed.
    if (trouvees_->removeIf([&](const ConversationSummary& c) { return c.id == id; }) > 0)
        emit trouveesChangees();
}
