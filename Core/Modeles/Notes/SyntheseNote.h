/*
 * Records that mirror the JSON of a note's synthesis, with two functions that derive button labels
 * from them. Every field is optional, so a partial reply can be told from one holding empty
 * values. States and actions stay as text: a value unknown to the label functions is kept in the
 * record and simply yields no label.
 */
#pragma once
// La synthèse d'une note, l'action que le service propose et les options retenues ;
// les libellés du bouton de synthèse.

#include "Core/Json/Json.h"

#include <QtCore/QString>

#include <optional>

struct EmpreinteSynthese {
    std::optional<QString> mode;
    std::optional<qint64> transcriptionChars;
    std::optional<qint64> sessions;
    bool operator==(const EmpreinteSynthese&) const = default;
};
size_t qHash(const EmpreinteSynthese& e, size_t graine = 0);
// The JSON field list is separate from the struct: a new member must be added here and to the
// hash, while equality follows by itself.
QUOREL_JSON(EmpreinteSynthese, mode, transcriptionChars, sessions)
QUOREL_JSON_EXTERNE(EmpreinteSynthese)

struct SyntheseNote {
    std::optional<QString> texte;
    // "en_attente" and "en_cours" both count as being written; any other value lets the action
    // decide the label.
    std::optional<QString> etat;
    std::optional<QString> erreur;
    std::optional<QString> modele;
    std::optional<EmpreinteSynthese> sources;
    std::optional<QString> generatedAt;
    std::optional<QString> editedAt;
    std::optional<QString> version;
    bool operator==(const SyntheseNote&) const = default;
};
size_t qHash(const SyntheseNote& s, size_t graine = 0);
QUOREL_JSON(SyntheseNote, texte, etat, erreur, modele, sources, generatedAt, editedAt, version)
QUOREL_JSON_EXTERNE(SyntheseNote)

struct OptionsSynthese {
    std::optional<QString> modele;
    // A text here, whereas SyntheseNote::sources is a structured record.
    std::optional<QString> sources;
    std::optional<QString> modeleParDefaut;
    bool operator==(const OptionsSynthese&) const = default;
};
size_t qHash(const OptionsSynthese& o, size_t graine = 0);
QUOREL_JSON(OptionsSynthese, modele, sources, modeleParDefaut)
QUOREL_JSON_EXTERNE(OptionsSynthese)

struct ActionSynthese {
    std::optional<QString> action;
    // A non-empty text removes the floating button, unless a synthesis is being written;
    // libelleSynthese does not look at it.
    std::optional<QString> bloquee;
    std::optional<bool> confirmer;
    bool operator==(const ActionSynthese&) const = default;
};
size_t qHash(const ActionSynthese& a, size_t graine = 0);
QUOREL_JSON(ActionSynthese, action, bloquee, confirmer)
QUOREL_JSON_EXTERNE(ActionSynthese)

std::optional<QString> libelleSynthese(const std::optional<QString>& action, const std::optional<QString>& etat);
std::optional<QString> boutonFlottantSynthese(const std::optional<QString>& action, const std::optional<QString>& etat,
                                              const std::optional<QString>& bloquee);
