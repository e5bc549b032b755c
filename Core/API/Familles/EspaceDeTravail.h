#pragma once
// L'espace de travail d'une discussion (liste, retrait, téléchargement), les
// catégories de données personnelles et l'anonymisation d'un document, la
// conversion d'un collage, la copie mise en forme d'une réponse et la
// compaction d'une conversation.

#include "Core/API/API.h"
#include "Core/Modeles/Models/EntreeEspace.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

struct API::EspaceTravail {
    QList<EntreeEspace> entries;
};
QUOREL_JSON(API::EspaceTravail, entries)
QUOREL_JSON_EXTERNE(API::EspaceTravail)

struct API::RetraitEntree {
    QString conversationId;
    QString name;
};
QUOREL_JSON(API::RetraitEntree, conversationId, name)
QUOREL_JSON_EXTERNE(API::RetraitEntree)

struct API::TypesPii {
    struct TypePii {
        QString key;
        QString label;
    };
    QList<TypePii> types;
    QList<QString> defaults;
};
QUOREL_JSON(API::TypesPii::TypePii, key, label)
QUOREL_JSON_EXTERNE(API::TypesPii::TypePii)
QUOREL_JSON(API::TypesPii, types, defaults)
QUOREL_JSON_EXTERNE(API::TypesPii)

struct API::DemandeAnonymisation {
    QString filename;
    QString dataBase64;
    QList<QString> keys;
    QString mode = QStringLiteral("token");  // "token" ou "redact"
    QString tokenFormat = QStringLiteral("angle");
};
QUOREL_JSON(API::DemandeAnonymisation, filename, dataBase64, keys, mode, tokenFormat)
QUOREL_JSON_EXTERNE(API::DemandeAnonymisation)

struct API::ResultatAnonymisation {
    std::optional<bool> ok;
    std::optional<QString> error;
    std::optional<QString> filename;
    std::optional<QString> content;
    std::optional<QString> contentBase64;
    std::optional<QString> contentType;
    qint64 entitiesFound = 0;
    std::optional<QString> mappingCsv;
};
QUOREL_JSON(API::ResultatAnonymisation, ok, error, filename, content, contentBase64, contentType, entitiesFound,
            mappingCsv)
QUOREL_JSON_EXTERNE(API::ResultatAnonymisation)

struct API::CorpsDeCollage {
    std::optional<QString> html;
    QString texte;
};
QUOREL_JSON(API::CorpsDeCollage, html, texte)
QUOREL_JSON_EXTERNE(API::CorpsDeCollage)

struct API::CorpsDeCopie {
    QString markdown;
};
QUOREL_JSON(API::CorpsDeCopie, markdown)
QUOREL_JSON_EXTERNE(API::CorpsDeCopie)

// Le Markdown d'un collage converti ; lu tolérant : absent, nul, d'un autre
// type ou vide, il n'y en a pas (le texte brut est alors collé).
struct CollageConverti {
    std::optional<QString> markdown;
    bool operator==(const CollageConverti&) const = default;
};
template <>
struct Json::Codec<CollageConverti> {
    static void decoder(const Valeur& v, CollageConverti& x);
};

// Une réponse en HTML et en texte ; lue tolérante (texte vide par défaut).
struct CopieDeReponse {
    QString html;
    QString texte;
    bool operator==(const CopieDeReponse&) const = default;
};
template <>
struct Json::Codec<CopieDeReponse> {
    static void decoder(const Valeur& v, CopieDeReponse& x);
};
