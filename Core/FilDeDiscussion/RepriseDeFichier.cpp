/*
 * Asks the service to resume a file, rereads the conversation list, then leaves the session a
 * draft and a discussion to open, with a toast for success or failure.
 */
#include "Core/FilDeDiscussion/RepriseDeFichier.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

QCoro::Task<bool> RepriseDeFichier::lancer(GeneratedFile fichier, Session* session) {
    // The session can be destroyed during any suspension, so this guarded pointer is tested again
    // after each co_await before it is used.
    QPointer<Session> s(session);
    if (!s)
        co_return false;
    auto lu = co_await essayer(s->api().reprendreFichier(s, fichier.id));
    if (!s || lu.annulee())
        co_return false;
    if (!lu) {
        Toasts::partage().poserErreur(lu.texte());
        co_return false;
    }
    const VueRepriseDeFichier vue = *lu;
    // La relecture de la liste peut échouer : la suite a lieu quand même.
    co_await essayer(s->chargerConversations(false));
    if (!s)
        co_return false;
    s->definirBrouillonADeposer(Session::Brouillon{vue.conversationId, vue.brouillon});
    s->definirDiscussionAOuvrir(vue.conversationId);
    Toasts::Message m;
    m.texte = vue.phrase;
    m.nature = Toasts::Nature::succes;
    Toasts::partage().poser(std::move(m));
    co_return true;
}
