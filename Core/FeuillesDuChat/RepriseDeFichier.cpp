/*
 * Asks the service to take up a generated file, then hands the resulting draft and conversation to
 * the session. Each wait is followed by a new look at the session, which may have gone in between.
 */
#include "Core/FeuillesDuChat/RepriseDeFichier.h"

#include "Core/API/Familles/FichiersAssistant.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

namespace RepriseDeFichier {

QCoro::Task<> lancer(GeneratedFile fichier, QPointer<Session> session) {
    if (!session)
        co_return;
    auto vue = co_await essayer(session->api().reprendreFichier(session.data(), fichier.id));
    if (!session || vue.annulee())
        co_return;
    if (!vue) {
        Toasts::partage().poserErreur(vue.texte());
        co_return;
    }
    // La relecture de la liste peut échouer : la suite a lieu quand même.
    co_await essayer(session->chargerConversations(false));
    if (!session)
        co_return;
    // The draft is set before the opening is requested, so it is already there when the
    // conversation opens.
    session->definirBrouillonADeposer(Session::Brouillon{vue->conversationId, vue->brouillon});
    session->definirDiscussionAOuvrir(vue->conversationId);
    Toasts::Message m;
    m.texte = vue->phrase;
    m.nature = Toasts::Nature::succes;
    Toasts::partage().poser(std::move(m));
}

}  // namespace RepriseDeFichier
