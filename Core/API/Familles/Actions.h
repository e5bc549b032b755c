#pragma once
// Les actions en attente d'une conversation (lecture, décision, confirmation
// automatique, catégories) et la mémoire de l'assistant.

#include "Core/API/API.h"
#include "Core/Modeles/Models/ActionEnAttente.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/VuesServies/RetouchesDApprobation.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct API::Decision {
    struct Modifications {
        std::optional<QString> objet;
        std::optional<QString> texte;
    };
    QString id;
    bool approved = false;
    std::optional<QList<qint64>> selection;
    std::optional<Modifications> modifications;
    std::optional<bool> nePlusDemander;  // vrai ou absent

    // Un refus ne porte que l'identifiant et le refus, quelles que soient les retouches.
    static Decision depuis(const QString& id, bool approuve, const RetouchesDApprobation& retouches);
};
QUOREL_JSON(API::Decision::Modifications, objet, texte)
QUOREL_JSON_EXTERNE(API::Decision::Modifications)
QUOREL_JSON(API::Decision, id, approved, selection, modifications, nePlusDemander)
QUOREL_JSON_EXTERNE(API::Decision)

// Lue tolérante : une clé absente, nulle ou d'un autre type compte pour absente.
struct API::Tranchee {
    std::optional<QString> error;
    std::optional<ActionEnAttente> action;
    std::optional<QList<QString>> autoConfirmCategories;
    std::optional<bool> reprise;
    std::optional<QString> suite;
};
template <>
struct Json::Codec<API::Tranchee> {
    static void decoder(const Valeur& v, API::Tranchee& x);
};

struct API::ReglageAuto {
    QString conversationId;
    bool autoConfirm = false;
};
QUOREL_JSON(API::ReglageAuto, conversationId, autoConfirm)
QUOREL_JSON_EXTERNE(API::ReglageAuto)

struct API::ReglageCategorie {
    QString conversationId;
    QString categorie;
    bool actif = false;
};
QUOREL_JSON(API::ReglageCategorie, conversationId, categorie, actif)
QUOREL_JSON_EXTERNE(API::ReglageCategorie)

struct API::CategoriesReglees {
    std::optional<QList<QString>> autoConfirmCategories;
};
template <>
struct Json::Codec<API::CategoriesReglees> {
    static void decoder(const Valeur& v, API::CategoriesReglees& x);
};

struct API::Memories {
    QList<MemoryEntry> memories;
    std::optional<bool> enabled;
    std::optional<bool> canEnable;
};
QUOREL_JSON(API::Memories, memories, enabled, canEnable)
QUOREL_JSON_EXTERNE(API::Memories)
