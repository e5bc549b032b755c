#pragma once
// Une source de base de connaissances citée par une réponse, et les règles
// communes d'affichage et d'ouverture des bases et des ressources.

#include "Core/Json/Json.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <optional>
#include <variant>

// Les caractères retirés aux deux bouts d'un nom de base ou d'une référence.
bool estBlancCoupe(QChar u);
QString blancsCoupes(QStringView texte);

// Une base de notes personnelles ("mes-notes-…").
bool estBaseDeNotesPersonnelles(QStringView slug);

struct SourceKb {
    qint64 n = 0;
    QString knowledgeBase;
    std::optional<QString> knowledgeBaseName;
    QString document;
    std::optional<QString> sourceUrl;
    std::optional<double> score;
    std::optional<QString> documentId;
    std::optional<QString> externalId;
    std::optional<QString> extrait;

    QString id() const;
    std::optional<QString> reference() const;
    bool operator==(const SourceKb&) const = default;
};
size_t qHash(const SourceKb& s, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const SourceKb*) {
    return std::tuple{Json::champ("n", &SourceKb::n),
                      Json::champ("knowledge_base", &SourceKb::knowledgeBase),
                      Json::champ("knowledge_base_name", &SourceKb::knowledgeBaseName),
                      Json::champ("document", &SourceKb::document),
                      Json::champ("source_url", &SourceKb::sourceUrl),
                      Json::champ("score", &SourceKb::score),
                      Json::champ("document_id", &SourceKb::documentId),
                      Json::champ("external_id", &SourceKb::externalId),
                      Json::champ("content", &SourceKb::extrait)};
}
QUOREL_JSON_EXTERNE(SourceKb)

// Où s'ouvre une ressource : une note personnelle ou un document à sa source.
struct CibleRessource {
    struct Note {
        QString id;
        bool operator==(const Note&) const = default;
    };
    struct Document {
        QUrl url;
        bool operator==(const Document&) const = default;
    };
    std::variant<Note, Document> cas;
    bool operator==(const CibleRessource&) const = default;
};

QString libelleDeBase(QStringView slug, const std::optional<QString>& nom);
std::optional<CibleRessource> cibleRessource(QStringView knowledgeBase, const std::optional<QString>& documentId,
                                             const std::optional<QString>& sourceUrl);
