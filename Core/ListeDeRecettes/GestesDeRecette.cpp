/*
 * Withdraws the user's copy through the API, stores the view served in return for the anchor, then
 * asks for the notes to be refreshed; failures show a toast.
 */
#include "Core/ListeDeRecettes/GestesDeRecette.h"

#include "Core/API/API.h"
#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Notifications.h"

QCoro::Task<std::optional<VueRecettes>> GestesDeRecette::revenir(QObject* proprietaire, RecetteVue recette,
                                                                 std::optional<QString> ancre, API& api) {
    auto vue = co_await essayer(api.retirerCopieDeRecette(proprietaire, recette.id, ancre));
    if (!vue) {
        // A cancelled request ends silently, but the caller still gets nullopt.
        if (!vue.annulee())
            Toasts::partage().poserErreur(vue.texte());
        co_return std::nullopt;
    }
    RecettesDeNote::poser(*vue, ancre);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.rafraichirNotes"));
    co_return *vue;
}
