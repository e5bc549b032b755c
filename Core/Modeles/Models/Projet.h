#pragma once
// Les projets : un projet listé, la page d'un projet, ses membres et
// candidats, ses conversations, ses documents et son activité. Décodés
// seulement, strictement.

#include "Core/Json/Json.h"
#include "Core/Modeles/Models/NotesDeProjetVue.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Égaux quand l'identifiant et le nom le sont ; haché sur l'identifiant seul.
struct Projet {
    QString id;
    QString name;
    QString slug;
    std::optional<QString> description;
    std::optional<QString> instructions;
    std::optional<QString> personalityId;
    std::optional<QString> defaultModel;
    QStringList kbIds;
    QStringList connectionIds;
    std::optional<QString> icon;
    std::optional<QString> color;
    std::optional<QString> wallpaper;
    std::optional<QString> wallpaperUrl;
    std::optional<QString> archivedAt;
    QString createdAt;
    QString createdBy;
    // Absent : membre.
    std::optional<bool> isMember;
    qint64 memberCount = 0;

    bool operator==(const Projet& autre) const { return id == autre.id && name == autre.name; }
};
size_t qHash(const Projet& p, size_t graine = 0);
QUOREL_JSON(Projet, id, name, slug, description, instructions, personalityId, defaultModel, kbIds, connectionIds, icon,
            color, wallpaper, wallpaperUrl, archivedAt, createdAt, createdBy, isMember, memberCount)
QUOREL_JSON_EXTERNE(Projet)

struct MembreProjet {
    QString memberId;
    QString userId;
    std::optional<QString> name;
    QString email;
    QString role;
    // "write" ; toute autre valeur vaut lecture.
    QString access;
    QString id() const { return memberId; }
    bool operator==(const MembreProjet&) const = default;
};
size_t qHash(const MembreProjet& m, size_t graine = 0);
QUOREL_JSON(MembreProjet, memberId, userId, name, email, role, access)
QUOREL_JSON_EXTERNE(MembreProjet)

struct CandidatProjet {
    QString memberId;
    QString userId;
    std::optional<QString> name;
    QString email;
    QString role;
    QString id() const { return memberId; }
    bool operator==(const CandidatProjet&) const = default;
};
size_t qHash(const CandidatProjet& c, size_t graine = 0);
QUOREL_JSON(CandidatProjet, memberId, userId, name, email, role)
QUOREL_JSON_EXTERNE(CandidatProjet)

struct ConversationProjet {
    QString id;
    std::optional<QString> title;
    QString updatedAt;
    std::optional<QString> lastMessageAt;
    QString origin;
    bool operator==(const ConversationProjet&) const = default;
};
size_t qHash(const ConversationProjet& c, size_t graine = 0);
QUOREL_JSON(ConversationProjet, id, title, updatedAt, lastMessageAt, origin)
QUOREL_JSON_EXTERNE(ConversationProjet)

struct DocumentProjet {
    QString id;
    QString filename;
    // "ready" une fois indexé ; les autres états restent tels que servis.
    QString status;
    QString createdAt;
    bool operator==(const DocumentProjet&) const = default;
};
size_t qHash(const DocumentProjet& d, size_t graine = 0);
QUOREL_JSON(DocumentProjet, id, filename, status, createdAt)
QUOREL_JSON_EXTERNE(DocumentProjet)

struct ContenuDocument {
    QString filename;
    QString text;
    QString format;
};
QUOREL_JSON(ContenuDocument, filename, text, format)
QUOREL_JSON_EXTERNE(ContenuDocument)

struct ActiviteProjet {
    QString kind;
    QString id;
    QString title;
    QString at;
    bool personnel = false;
    bool operator==(const ActiviteProjet&) const = default;
};
size_t qHash(const ActiviteProjet& a, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const ActiviteProjet*) {
    using A = ActiviteProjet;
    return std::tuple{Json::champ("kind", &A::kind), Json::champ("id", &A::id), Json::champ("title", &A::title),
                      Json::champ("at", &A::at), Json::champDefaut("personnel", &A::personnel)};
}
QUOREL_JSON_EXTERNE(ActiviteProjet)

struct ProjetVue {
    struct Stats {
        qint64 conversations = 0;
        qint64 documents = 0;
        qint64 memories = 0;
        std::optional<QString> lastActivity;
    };
    struct Conversations {
        QList<ConversationProjet> items;
        qint64 total = 0;
    };
    struct FaitResume {
        QString id;
        QString title;
        std::optional<QString> summary;
        bool operator==(const FaitResume&) const = default;
    };

    Projet project;
    bool canManage = false;
    QString viewerUserId;
    QList<MembreProjet> members;
    Stats stats;
    Conversations conversations;
    QList<DocumentProjet> documents;
    qint64 documentsTotal = 0;
    QList<FaitResume> memory;
    std::optional<NotesDeProjetVue> notes;
};
size_t qHash(const ProjetVue::FaitResume& f, size_t graine = 0);
QUOREL_JSON(ProjetVue::Stats, conversations, documents, memories, lastActivity)
QUOREL_JSON_EXTERNE(ProjetVue::Stats)
QUOREL_JSON(ProjetVue::Conversations, items, total)
QUOREL_JSON_EXTERNE(ProjetVue::Conversations)
QUOREL_JSON(ProjetVue::FaitResume, id, title, summary)
QUOREL_JSON_EXTERNE(ProjetVue::FaitResume)
QUOREL_JSON(ProjetVue, project, canManage, viewerUserId, members, stats, conversations, documents, documentsTotal,
            memory, notes)
QUOREL_JSON_EXTERNE_DECODAGE(ProjetVue)
