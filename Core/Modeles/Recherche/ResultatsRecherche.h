/*
 * Plain value records for searching knowledge bases, with the tables that tie each member to its
 * JSON key. A search answer holds the documents found and the bases they came from, while facets
 * offer values to narrow it. Chosen values become ChoixFacette entries, which
 * FiltreFacette::groupes gathers into one filter per key. Only the records with a champsJson table
 * or a QUOREL_JSON line have a codec here; the choices and the note search request have none.
 */
#pragma once
// Les recherches dans les bases de connaissances : résultats, facettes,
// filtres, aperçu d'un document ; et la demande de recherche dans une note.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// One hit of a search. The optional members keep an absent value distinct from an empty one, which
// matters to reference(): an identifier that is present but empty is still returned, and the
// fallback stops there.
struct DocumentTrouve {
    QString knowledgeBase;
    std::optional<QString> knowledgeBaseName;
    QString document;
    std::optional<QString> documentId;
    std::optional<QString> externalId;
    QString snippet;
    std::optional<double> score;
    std::optional<QString> sourceUrl;
    std::optional<QString> date;

    // La référence du document : son identifiant, sinon l'externe, sinon son titre.
    QString reference() const;
    // The base is part of the key because the same reference may occur in two bases: "a" with "12"
    // gives "a/12".
    QString id() const;
    // Scores are compared as exact doubles, and a missing score is not equal to 0.
    bool operator==(const DocumentTrouve&) const = default;
};
size_t qHash(const DocumentTrouve& d, size_t graine = 0);
// Keys are snake_case and members camelCase, so each pair is written out by hand. Renaming a
// member leaves the JSON unchanged; changing a quoted key changes the format. A new member needs
// its own entry here, and one in qHash if it should count there.
[[maybe_unused]] inline auto champsJson(const DocumentTrouve*) {
    using D = DocumentTrouve;
    return std::tuple{Json::champ("knowledge_base", &D::knowledgeBase),
                      Json::champ("knowledge_base_name", &D::knowledgeBaseName),
                      Json::champ("document", &D::document),
                      Json::champ("document_id", &D::documentId),
                      Json::champ("external_id", &D::externalId),
                      Json::champ("snippet", &D::snippet),
                      Json::champ("score", &D::score),
                      Json::champ("source_url", &D::sourceUrl),
                      Json::champ("date", &D::date)};
}
QUOREL_JSON_EXTERNE(DocumentTrouve)

struct SourceRecherche {
    QString slug;
    qint64 hits = 0;
    QString id() const { return slug; }
    bool operator==(const SourceRecherche&) const = default;
};
size_t qHash(const SourceRecherche& s, size_t graine = 0);
QUOREL_JSON(SourceRecherche, slug, hits)
QUOREL_JSON_EXTERNE(SourceRecherche)

struct ResultatsRecherche {
    QString query;
    QStringList searched;
    QString mode;
    QList<DocumentTrouve> results;
    // Missing is distinct from 0: a total of 0 states that nothing matched, an empty one that no
    // total was given. The same holds for hasMore, where empty is not false.
    std::optional<qint64> total;
    qint64 offset = 0;
    std::optional<qint64> pageSize;
    std::optional<bool> hasMore;
    QList<SourceRecherche> sources;
    bool operator==(const ResultatsRecherche&) const = default;
};
[[maybe_unused]] inline auto champsJson(const ResultatsRecherche*) {
    using R = ResultatsRecherche;
    return std::tuple{Json::champ("query", &R::query),        Json::champ("searched", &R::searched),
                      Json::champ("mode", &R::mode),          Json::champ("results", &R::results),
                      Json::champ("total", &R::total),        Json::champ("offset", &R::offset),
                      Json::champ("page_size", &R::pageSize), Json::champ("has_more", &R::hasMore),
                      Json::champ("sources", &R::sources)};
}
QUOREL_JSON_EXTERNE(ResultatsRecherche)

struct FacettesRecherche {
    struct Facette {
        struct Valeur {
            QString value;
            qint64 count = 0;
            bool operator==(const Valeur&) const = default;
        };
        QString key;
        // The same default is written again in champsJson below; change both together, or a facet
        // built in code will differ from one decoded without a type.
        QString type = QStringLiteral("text");
        QStringList bases;
        QList<Valeur> values;
        QString id() const { return key; }
        bool operator==(const Facette&) const = default;
    };
    QList<Facette> shared;
    QList<Facette> others;
    bool operator==(const FacettesRecherche&) const = default;
};
size_t qHash(const FacettesRecherche::Facette& f, size_t graine = 0);
size_t qHash(const FacettesRecherche::Facette::Valeur& v, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const FacettesRecherche::Facette::Valeur*) {
    using V = FacettesRecherche::Facette::Valeur;
    // Only the count has a default, which is 0 as in the member's initialiser.
    return std::tuple{Json::champ("value", &V::value), Json::champDefaut("count", &V::count)};
}
QUOREL_JSON_EXTERNE(FacettesRecherche::Facette::Valeur)
[[maybe_unused]] inline auto champsJson(const FacettesRecherche::Facette*) {
    using F = FacettesRecherche::Facette;
    return std::tuple{Json::champ("key", &F::key), Json::champDefaut("type", &F::type, QStringLiteral("text")),
                      Json::champDefaut("bases", &F::bases), Json::champDefaut("values", &F::values)};
}
QUOREL_JSON_EXTERNE(FacettesRecherche::Facette)
[[maybe_unused]] inline auto champsJson(const FacettesRecherche*) {
    // Both lists are declared with an empty default.
    return std::tuple{Json::champDefaut("shared", &FacettesRecherche::shared),
                      Json::champDefaut("others", &FacettesRecherche::others)};
}
QUOREL_JSON_EXTERNE(FacettesRecherche)

struct ChoixFacette {
    QString key;
    QString value;
    // The control character U+001F keeps key and value apart: "ab" with "c" and "a" with "bc"
    // would otherwise both give "abc". The keys stay distinct as long as neither part contains
    // that character.
    QString id() const { return key + QChar(0x1F) + value; }
    bool operator==(const ChoixFacette&) const = default;
};
size_t qHash(const ChoixFacette& c, size_t graine = 0);

// Keeps documents by the values of one facet. Filters made by groupes always use the operator "in"
// and hold at least one value, since a key enters the grouping together with its first choice.
struct FiltreFacette {
    QString key;
    QString op = QStringLiteral("in");
    QStringList values;
    bool operator==(const FiltreFacette&) const = default;
    // Un filtre "in" par facette, dans l'ordre du premier choix ; valeurs sans doublon.
    static QList<FiltreFacette> groupes(const QList<ChoixFacette>& choix);
};
size_t qHash(const FiltreFacette& f, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const FiltreFacette*) {
    // The list of values travels under the singular key "value", not under the member's name.
    return std::tuple{Json::champ("key", &FiltreFacette::key), Json::champ("op", &FiltreFacette::op),
                      Json::champ("value", &FiltreFacette::values)};
}
QUOREL_JSON_EXTERNE(FiltreFacette)

struct ApercuDocument {
    QString id;
    QString base;
    std::optional<QString> baseName;
    QString title;
    std::optional<QString> date;
    std::optional<QString> sourceUrl;
    std::optional<QString> text;
    bool truncated = false;
    QString format = QStringLiteral("markdown");
    QString citeToken;
    bool operator==(const ApercuDocument&) const = default;
};
[[maybe_unused]] inline auto champsJson(const ApercuDocument*) {
    using A = ApercuDocument;
    // Unlike the search results above, this record uses camelCase keys such as "baseName" and
    // "sourceUrl", so the two tables can't share their key names.
    return std::tuple{Json::champ("id", &A::id),
                      Json::champ("base", &A::base),
                      Json::champ("baseName", &A::baseName),
                      Json::champ("title", &A::title),
                      Json::champ("date", &A::date),
                      Json::champ("sourceUrl", &A::sourceUrl),
                      Json::champ("text", &A::text),
                      Json::champDefaut("truncated", &A::truncated),
                      Json::champDefaut("format", &A::format, QStringLiteral("markdown")),
                      Json::champ("citeToken", &A::citeToken)};
}
QUOREL_JSON_EXTERNE(ApercuDocument)

// Une recherche dans la note ouverte : "suivant", "precedent" ou "meme".
struct DemandeRecherche {
    QString requete;
    QString sens;
    // Equality covers this number too, so two requests with the same text and direction still
    // differ when it differs.
    qint64 n = 0;
    bool operator==(const DemandeRecherche&) const = default;
};
