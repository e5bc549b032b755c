#pragma once
// La page d'une conversation relue d'une lecture à l'autre (toutes les 2 s
// pendant qu'une réponse tourne). Les octets de la lecture précédente sont
// gardés : un tableau des messages resté le même octet pour octet ne se décode
// pas, ses messages sont rendus tels quels (la même liste, partagée) ; d'un
// tableau changé, seuls les messages aux octets neufs se décodent, les autres
// restent ceux déjà lus. Le reste de la page se décode à chaque lecture.

#include "Core/Modeles/Models/Conversation.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>

class RelectureDuFil {
public:
    // Décode la page comme API::decoderReponse (lève APIError::decoding).
    ConversationDetail lire(const QByteArray& octets);
    void oublier();

private:
    ConversationDetail lireEnEntier(const QByteArray& octets);
    // La page sans ses messages ("messages": []), décodée ; rien quand les
    // crochets posés ne sont pas la valeur qu'elle lit sous "messages".
    static std::optional<ConversationDetail> entete(const QByteArray& octets, qsizetype debut, qsizetype fin);
    void retenir(const QByteArray& octets, qsizetype cle, qsizetype debut, qsizetype fin, QList<qsizetype> bornes,
                 QList<Message> messages);

    QByteArray octets_;  // la dernière page lue
    // Le tableau des messages dans `octets_` ([debut_, fin_[, crochets compris) ;
    // cle_ : où commence sa clé. -1 : rien de retenu.
    qsizetype cle_ = -1;
    qsizetype debut_ = -1;
    qsizetype fin_ = -1;
    // Les bornes de chaque message, depuis `debut_` : début et fin, à la suite.
    QList<qsizetype> bornes_;
    QList<Message> messages_;
};
