#pragma once
// Les conversations : la liste par pages, une conversation par pages, et ce
// qui la change (titre, suppression, lecture, arrêt, file d'attente, rembobinage).

#include "Core/API/API.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/VuesServies/ActivityView.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct API::Conversations {
    QList<ConversationSummary> conversations;
    std::optional<bool> hasMore;
};
QUOREL_JSON(API::Conversations, conversations, hasMore)
QUOREL_JSON_EXTERNE(API::Conversations)

struct API::Rename {
    QString title;
};
QUOREL_JSON(API::Rename, title)
QUOREL_JSON_EXTERNE(API::Rename)

struct API::Troncature {
    qint64 fromPosition = 0;
};
QUOREL_JSON(API::Troncature, fromPosition)
QUOREL_JSON_EXTERNE(API::Troncature)
