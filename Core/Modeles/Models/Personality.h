/*
 * Groups the plain records for the assistant's personalities, memory, personal instructions, usage
 * and MCP access. They hold data without behaviour, compare on all their fields and go through
 * JSON by the shared macros.
 */
#pragma once
// Les personnalités de l'assistant, sa mémoire, les consignes personnelles,
// la consommation et l'accès MCP.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

struct Personality {
    QString id;
    QString name;
    std::optional<QString> description;
    bool operator==(const Personality&) const = default;
};
// Personality is the only record here given a hash; it covers the three fields that equality
// compares.
size_t qHash(const Personality& p, size_t graine = 0);
QUOREL_JSON(Personality, id, name, description)
QUOREL_JSON_EXTERNE(Personality)

struct MemoryEntry {
    QString id;
    QString title;
    // Unlike the title, these three may be absent, which is not equal to an empty text.
    std::optional<QString> summary;
    std::optional<QString> content;
    std::optional<QString> projectName;
    QString updatedAt;
    bool operator==(const MemoryEntry&) const = default;
};
QUOREL_JSON(MemoryEntry, id, title, summary, content, projectName, updatedAt)
QUOREL_JSON_EXTERNE(MemoryEntry)

struct FaitMemoire {
    QString title;
    QString summary;
    QString text;
    bool operator==(const FaitMemoire&) const = default;
};
QUOREL_JSON(FaitMemoire, title, summary, text)
QUOREL_JSON_EXTERNE(FaitMemoire)

struct PromptPersonnel {
    QString prompt;
    bool operator==(const PromptPersonnel&) const = default;
};
QUOREL_JSON(PromptPersonnel, prompt)
QUOREL_JSON_EXTERNE(PromptPersonnel)

struct UsagePersonnel {
    qint64 requests = 0;
    // Compared exactly as doubles, so totals that differ only by rounding are unequal.
    double co2Grams = 0;
    double costEur = 0;
    bool operator==(const UsagePersonnel&) const = default;
};
QUOREL_JSON(UsagePersonnel, requests, co2Grams, costEur)
QUOREL_JSON_EXTERNE(UsagePersonnel)

struct AccesMcp {
    // Three states: not served, off or on. Testing only for presence would take a served false for
    // on.
    std::optional<bool> enabled;
    std::optional<QString> url;
    std::optional<QString> serverUrl;
    bool operator==(const AccesMcp&) const = default;
};
QUOREL_JSON(AccesMcp, enabled, url, serverUrl)
QUOREL_JSON_EXTERNE(AccesMcp)
