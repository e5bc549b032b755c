#pragma once
// Les conversations : une ligne de la liste, une page chargée, l'objet auquel
// une conversation est ancrée et la jauge de la fenêtre de contexte.

#include "Core/Json/Json.h"
#include "Core/Modeles/Models/Message.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct AncreDeConversation {
    QString type;
    QString id;
    QString libelle;
    bool accessible = true;
    std::optional<bool> peutAjouter;

    // Le lien vers la note n'est offert que pour une note accessible.
    bool versUneNote() const { return type == u"note" && accessible && !id.isEmpty(); }
    bool operator==(const AncreDeConversation&) const = default;
};
size_t qHash(const AncreDeConversation& a, size_t graine = 0);
template <>
struct Json::Codec<AncreDeConversation> {
    static void encoder(Valeur& v, const AncreDeConversation& x);
    static void decoder(const Valeur& v, AncreDeConversation& x);
};

struct ConversationSummary {
    QString id;
    std::optional<QString> title;
    std::optional<QString> model;
    QString updatedAt;
    std::optional<QString> lastMessageAt;
    QString origin;
    std::optional<QString> projectId;
    std::optional<RunStatus> runStatus;
    std::optional<QString> unreadAt;
    std::optional<AncreDeConversation> ancre;

    const QString& derniereActivite() const { return lastMessageAt ? *lastMessageAt : updatedAt; }
    // Identifiant, dernière activité, titre, non-lu, état de la réponse et ancre seulement.
    bool operator==(const ConversationSummary& o) const;
};
// Sur l'identifiant seul.
size_t qHash(const ConversationSummary& c, size_t graine = 0);
QUOREL_JSON(ConversationSummary, id, title, model, updatedAt, lastMessageAt, origin, projectId, runStatus, unreadAt,
            ancre)
QUOREL_JSON_EXTERNE(ConversationSummary)

struct ContextUsage {
    qint64 used = 0;
    qint64 max = 0;
    double ratio = 0;
    qint64 peak = 0;
    double peakRatio = 0;
    qint64 remaining = 0;
    QString level;
    bool measured = false;
    std::optional<bool> compactable;
    bool operator==(const ContextUsage&) const = default;
};
QUOREL_JSON(ContextUsage, used, max, ratio, peak, peakRatio, remaining, level, measured, compactable)
QUOREL_JSON_EXTERNE(ContextUsage)

struct ConversationDetail {
    struct Extras {
        std::optional<Empreinte> usage;
    };
    QString id;
    std::optional<bool> hasMoreBefore;
    std::optional<QString> title;
    std::optional<QString> model;
    std::optional<qint64> niveau;
    std::optional<QString> personalityId;
    std::optional<RunStatus> runStatus;
    std::optional<QString> projectId;
    std::optional<AncreDeConversation> ancre;
    QList<Message> messages;
    QList<Citation> citations;
    ContextUsage context;
    std::optional<Empreinte> footprintBefore;
    std::optional<Extras> extras;

    // L'empreinte de toute la discussion : l'antérieure plus celle des messages chargés.
    Empreinte empreinteTotale() const;
};
QUOREL_JSON(ConversationDetail::Extras, usage)
QUOREL_JSON_EXTERNE(ConversationDetail::Extras)
QUOREL_JSON(ConversationDetail, id, hasMoreBefore, title, model, niveau, personalityId, runStatus, projectId, ancre,
            messages, citations, context, footprintBefore, extras)
QUOREL_JSON_EXTERNE(ConversationDetail)
