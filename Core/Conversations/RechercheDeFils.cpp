/*
 * Runs the title search and keeps its accumulated pages. Each request takes a number, and after
 * the wait its answer is applied only if that number is still dernier_. requete_ changes only on
 * success, so it names the query that the held results belong to.
 */
#include "Core/Conversations/RechercheDeFils.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Conversations.h"

#include <QtCore/QPointer>

#include <algorithm>

QCoro::Task<> RechercheDeFils::chercher(QString texte, bool suite, API& api) {
    const QString requete = texte.trimmed();
    const bool page = suite && requete == requete_ && trouvees_;
    // A page overtaken by a newer call no longer blocks: its number differs from dernier_, so
    // another page can be requested.
    if (page && pageEnRoute_ != 0 && pageEnRoute_ == dernier_)
        co_return;
    if (requete.isEmpty()) {
        effacer();
        co_return;
    }
    const int numero = dernier_ = tickets_.prendre();
    const qint64 offset = page ? trouvees_->size() : 0;
    if (page)
        pageEnRoute_ = numero;
    QPointer<RechercheDeFils> garde(this);
    std::optional<API::Conversations> lue;
    try {
        lue = co_await api.conversations(this, offset, requete, std::nullopt);
    } catch (...) {
        if (!garde)
            co_return;
        if (pageEnRoute_ == numero)
            pageEnRoute_ = 0;
        if (numero != dernier_)
            co_return;
        throw;
    }
    if (!garde)
        co_return;
    if (pageEnRoute_ == numero)
        pageEnRoute_ = 0;
    if (numero != dernier_ || !tickets_.ecrire(numero))
        co_return;
    requete_ = requete;
    if (offset > 0) {
        // Offsets shift when conversations arrive between pages. With 20 held and one new at the
        // top, offset 20 returns the twentieth again; comparing ids drops it.
        QList<ConversationSummary> toutes = trouvees_.value_or(QList<ConversationSummary>{});
        for (const ConversationSummary& c : lue->conversations)
            if (std::none_of(toutes.cbegin(), toutes.cend(), [&](const ConversationSummary& t) { return t.id == c.id; }))
                toutes.append(c);
        definirTrouvees(std::move(toutes));
    } else {
        definirTrouvees(lue->conversations);
    }
    definirEncore(lue->hasMore.value_or(false));
}

void RechercheDeFils::effacer() {
    // Taking a fresh number makes every request in flight outdated, so a late answer can't bring
    // the cleared results back.
    tickets_.ecrire(dernier_ = tickets_.prendre());
    pageEnRoute_ = 0;
    definirTrouvees(std::nullopt);
    definirEncore(false);
    requete_.clear();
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
    if (trouvees_->removeIf([&](const ConversationSummary& c) { return c.id == id; }) > 0)
        emit trouveesChangees();
}
