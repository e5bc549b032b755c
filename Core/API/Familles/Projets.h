#pragma once
// Les projets et leur contenu : liste, page, création, réglages et
// suppression ; documents, mémoire d'équipe, membres, conversations et
// rangement d'une conversation.

#include "Core/API/API.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/Models/Projet.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Réponse de la liste : un projet illisible fait échouer toute la liste.
struct API::Projets {
    QList<Projet> projects;
};

struct API::NouveauProjet {
    QString name;
    std::optional<QString> description;
    std::optional<QString> instructions;
};

struct API::ProjetCree {
    QString id;
};

// Chaque champ présent est écrit ; chaque clé de `effacer` qui nomme l'un des
// six champs est écrite null (après les valeurs : une clé à la fois donnée et
// effacée finit null). Les autres noms de `effacer` sont ignorés.
struct API::PatchProjet {
    enum class Cle { name, description, instructions, personalityId, defaultModel, archived };
    // La clé de ce nom ; rien pour tout autre texte.
    static std::optional<Cle> cle(const QString& nom);
    static QString nom(Cle cle);

    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> instructions;
    std::optional<QString> personalityId;
    std::optional<QString> defaultModel;
    std::optional<bool> archived;
    // Dans l'ordre d'insertion ; un nom n'y est qu'une fois.
    QStringList effacer;

    void aEffacer(Cle cle);
};

// Deux formes : texte saisi (title, text) ou fichier importé (title,
// filename, dataUrl).
struct API::NouveauDocument {
    QString title;
    std::optional<QString> text;
    std::optional<QString> filename;
    std::optional<QString> dataUrl;

    // Un fichier importé : titre et nom de fichier = `nom` (extension comprise),
    // contenu en adresse de données octet-stream, Base64 standard.
    static NouveauDocument fichier(const QString& nom, const QByteArray& contenu);
};

struct API::DocumentCree {
    QString documentId;
};

struct API::TexteDocument {
    QString text;
};

struct API::NouveauFait {
    QString title;
    QString text;
    std::optional<QString> summary;
};

struct API::PatchFait {
    QString title;
    QString summary;
    QString text;
};

struct API::PartageProjet {
    QString memberId;
    QString access;
};

struct API::Transfert {
    QString userId;
};

struct API::PageDocuments {
    QList<DocumentProjet> items;
    qint64 total = 0;
};

struct API::PageConversationsProjet {
    QList<ConversationProjet> items;
    qint64 total = 0;
};

struct API::MembresProjet {
    QList<MembreProjet> members;
    std::optional<bool> canManage;
    QList<CandidatProjet> candidates;
};

QUOREL_JSON(API::Projets, projects)
QUOREL_JSON_EXTERNE(API::Projets)
QUOREL_JSON(API::NouveauProjet, name, description, instructions)
QUOREL_JSON_EXTERNE(API::NouveauProjet)
QUOREL_JSON(API::ProjetCree, id)
QUOREL_JSON_EXTERNE(API::ProjetCree)
template <>
struct Json::Codec<API::PatchProjet> {
    static void encoder(Valeur& v, const API::PatchProjet& x);
};
QUOREL_JSON(API::NouveauDocument, title, text, filename, dataUrl)
QUOREL_JSON_EXTERNE(API::NouveauDocument)
QUOREL_JSON(API::DocumentCree, documentId)
QUOREL_JSON_EXTERNE(API::DocumentCree)
QUOREL_JSON(API::TexteDocument, text)
QUOREL_JSON_EXTERNE(API::TexteDocument)
QUOREL_JSON(API::NouveauFait, title, text, summary)
QUOREL_JSON_EXTERNE(API::NouveauFait)
QUOREL_JSON(API::PatchFait, title, summary, text)
QUOREL_JSON_EXTERNE(API::PatchFait)
QUOREL_JSON(API::PartageProjet, memberId, access)
QUOREL_JSON_EXTERNE(API::PartageProjet)
QUOREL_JSON(API::Transfert, userId)
QUOREL_JSON_EXTERNE(API::Transfert)
QUOREL_JSON(API::PageDocuments, items, total)
QUOREL_JSON_EXTERNE(API::PageDocuments)
QUOREL_JSON(API::PageConversationsProjet, items, total)
QUOREL_JSON_EXTERNE(API::PageConversationsProjet)
QUOREL_JSON(API::MembresProjet, members, canManage, candidates)
QUOREL_JSON_EXTERNE(API::MembresProjet)
