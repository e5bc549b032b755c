#pragma once
// Les règles de la rangée d'une conversation, partout où les conversations
// se listent : son état, le pictogramme de son origine, le libellé de la note
// d'où elle est née, son infobulle et ce que dit la lecture d'écran.

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Picto.h"
#include "Core/Modeles/Models/Conversation.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace LigneConversation {

// En cours, en échec, non lue (sauf celle qu'on lit), au repos, dans cet ordre.
Format::EtatConversation etat(const ConversationSummary& c, const std::optional<QString>& conversationLue);
// Le titre, sinon « Sans titre ».
QString titre(const ConversationSummary& c);
// `diese` pour une conversation venue d'une messagerie d'équipe, `carnet` pour une conversation
// née d'une note, `discussion` sinon.
Picto pictoDOrigine(const ConversationSummary& c);
// « · » et le libellé de la note quand elle est accessible et nommée, sinon
// « · Note » ; rien quand l'ancre n'est pas une note.
std::optional<QString> libelleDeNote(const ConversationSummary& c);
// D'où la conversation est née, quel que soit le genre de l'ancre.
QString phrase(const AncreDeConversation& ancre);
// Le titre et le moment de la dernière activité, chacun gardé s'il n'est pas vide.
QString infobulle(const ConversationSummary& c, const QDateTime& maintenant);
// Le titre, le nom du projet (connu), l'origine, puis l'état quand il n'est pas le repos.
QString libelleAccessible(const ConversationSummary& c, Format::EtatConversation etat,
                          const std::optional<QString>& nomDuProjet);

}  // namespace LigneConversation
