#pragma once
// L'enregistrement de démarrage : organisation, interrupteurs du compte, modèles,
// ressources, niveaux, personnalités, préférences, projets et premières conversations.

#include "Core/Json/Json.h"
#include "Core/Modeles/Models/ChatModel.h"
#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/Niveaux/NiveauVue.h"
#include "Core/Modeles/VuesServies/VueAccordIA.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct Resource {
    QString id;
    QString slug;
    QString name;
    bool operator==(const Resource&) const = default;
};
size_t qHash(const Resource& r, size_t graine = 0);
QUOREL_JSON(Resource, id, slug, name)
QUOREL_JSON_EXTERNE(Resource)

// Les ressources que l'utilisateur garde actives ; une liste absente les garde toutes.
struct Prefs {
    std::optional<QStringList> kb;
    std::optional<QStringList> connections;
    std::optional<QStringList> mailboxes;
    std::optional<QStringList> kbProposees;
    std::optional<QStringList> connectionsProposees;
    bool operator==(const Prefs&) const = default;
};
QUOREL_JSON(Prefs, kb, connections, mailboxes, kbProposees, connectionsProposees)
QUOREL_JSON_EXTERNE(Prefs)

struct Boot {
    struct Org {
        QString id;
        QString role;
    };
    struct Resources {
        QList<Resource> kb;
        QList<Resource> connections;
        QList<Resource> mailboxes;
        std::optional<RessourceCompte> compte;
    };
    struct Project {
        QString id;
        QString name;
    };

    Org org;
    bool enabled = false;
    std::optional<QString> welcome;
    bool memoryEnabled = false;
    std::optional<bool> mcpEnabled;
    std::optional<bool> serveursMcpPerso;
    std::optional<bool> notesCloudTranscription;
    std::optional<bool> voiceDictation;
    bool canPortal = false;
    QList<ChatModel> models;
    QString defaultModel;
    Resources resources;
    std::optional<QList<NiveauVue>> niveaux;
    std::optional<qint64> defaultNiveau;
    QList<Personality> personalities;
    std::optional<QString> defaultPersonalityId;
    Prefs prefs;
    QList<Project> projects;
    QList<ConversationSummary> conversations;
    std::optional<ApparenceServie> ui;
    std::optional<VueAccordIA> accordIA;
    std::optional<HebergementServi> hebergement;
};
QUOREL_JSON(Boot::Org, id, role)
QUOREL_JSON_EXTERNE(Boot::Org)
QUOREL_JSON(Boot::Resources, kb, connections, mailboxes, compte)
QUOREL_JSON_EXTERNE(Boot::Resources)
QUOREL_JSON(Boot::Project, id, name)
QUOREL_JSON_EXTERNE(Boot::Project)
QUOREL_JSON(Boot, org, enabled, welcome, memoryEnabled, mcpEnabled, serveursMcpPerso, notesCloudTranscription,
            voiceDictation, canPortal, models, defaultModel, resources, niveaux, defaultNiveau, personalities,
            defaultPersonalityId, prefs, projects, conversations, ui, accordIA, hebergement)
QUOREL_JSON_EXTERNE(Boot)

// Les préférences envoyées quand part la première question d'une discussion :
// les bases et connexions choisies (toujours écrites, même vides), aucune boîte,
// et, quand un démarrage est chargé, les slugs de toutes ses bases et connexions
// proposées, dans leur ordre.
Prefs prefsDuDepart(const QStringList& kb, const QStringList& connexions, const Boot* boot);
