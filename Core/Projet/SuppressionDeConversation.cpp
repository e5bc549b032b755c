/*
 * Takes a conversation out of the session's list before asking the server, and restores it if the
 * request fails. Its index and a copy are kept across the wait, and the session is held weakly
 * because it may be gone afterwards.
 */
#include "SuppressionDeConversation.h"

#include "Core/API/API.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <algorithm>

QCoro::Task<bool> Projets::supprimerConversation(QPointer<Session> session, QString id) {
    if (!session)
        co_return false;
    Session::ListeConversations liste = session->conversations();
    qsizetype place = -1;
    std::optional<ConversationSummary> retiree;
    for (qsizetype i = 0; i < liste.size() && !retiree; ++i)
        if (liste[i].id == id) {
            place = i;
            retiree = liste[i];
        }
    liste.removeIf([&](const ConversationSummary& c) { return c.id == id; });
    session->definirConversations(liste);

    // Sans propriétaire : la suppression partie finit même si la page s'en va.
    auto fait = co_await essayer(session->api().deleteConversation(nullptr, id));
    if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
        if (session && retiree) {
            Session::ListeConversations remise = session->conversations();
            // The list may have been replaced during the wait and hold this id again; inserting
            // blindly would show it twice.
            const bool absente = std::none_of(remise.begin(), remise.end(),
                                              [&](const ConversationSummary& c) { return c.id == id; });
            if (absente) {
                // Clamped in case the list has shrunk: an entry taken from index 5 returns at
                // index 3 when three remain.
                remise.insert(std::min(place, remise.size()), *retiree);
                session->definirConversations(remise);
            }
        }
    }
    co_return fait.reussie();
}
