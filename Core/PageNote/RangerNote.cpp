/*
 * Sends one folder change for a note and sorts the reply: a cancellation ends quietly, a refusal
 * may become a question for the caller, another failure becomes a toast, and a success goes to
 * `fin`.
 */
#include "Core/PageNote/RangerNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

#include <QtCore/QUuid>

QCoro::Task<> RangerNote::lancer(QString id, std::optional<QString> vers, QPointer<API> api,
                                 std::function<void(RangementAConfirmer)> attente, bool confirme,
                                 std::function<QCoro::Task<>(RangementRendu)> fin) {
    if (!api)
        co_return;
    API::PatchNote patch;
    patch.folderId = vers;
    if (confirme)
        patch.confirme = true;
    // An empty optional can't tell "clear" from "leave alone", so the field is also named in
    // `effacer`.
    if (!vers)
        patch.effacer.insert(API::PatchNote::nomDe(API::PatchNote::Cle::folderId));
    auto rendu = co_await essayer(api->rangerNote(api, id, patch, std::nullopt, false));
    if (rendu.annulee())
        co_return;
    if (!rendu) {
        // Une confirmation servie se demande une fois ; une seconde finit en message.
        if (!confirme && rendu.statut() != 0 && attente) {
            // A body that holds no confirmation gives nothing here, and the refusal falls through
            // to the toast.
            if (auto confirmation = ConfirmationServie::deRefus(rendu.corps().value_or(QString()))) {
                // The closure owns copies of its arguments because this coroutine ends without
                // waiting for the answer.
                attente(RangementAConfirmer{
                    QUuid::createUuid().toString(QUuid::WithoutBraces), *confirmation,
                    [id, vers, api, attente, fin] { lancerEnFond(lancer(id, vers, api, attente, true, fin)); }});
                co_return;
            }
        }
        if (const auto message = rendu.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return;
    }
    if (fin)
        co_await fin(std::move(*rendu));
}
