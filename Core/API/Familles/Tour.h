#pragma once
// Le tour de discussion : la question postée, la réponse lue en flux jusqu'au
// bout sans rien en garder (200), ou le travail mis en file (202).

#include "Core/API/API.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct API::TurnPart {
    QString type;
    std::optional<QString> text;
    std::optional<QString> filename;
    std::optional<QString> dataUrl;

    static TurnPart texte(const QString& question);
    // Une pièce jointe : "image" pour un type "image/…", sinon "file" avec son nom.
    static TurnPart piece(const QString& nom, const QString& type, const QByteArray& octets);
    // "data:" type ";base64," octets.
    static QString adresseDeDonnees(const QString& type, const QByteArray& octets);
};
QUOREL_JSON(API::TurnPart, type, text, filename, dataUrl)
QUOREL_JSON_EXTERNE(API::TurnPart)

struct API::TurnMessage {
    QString role;
    QList<TurnPart> content;
};
QUOREL_JSON(API::TurnMessage, role, content)
QUOREL_JSON_EXTERNE(API::TurnMessage)

struct API::RefAncre {
    QString type;
    QString id;
};
QUOREL_JSON(API::RefAncre, type, id)
QUOREL_JSON_EXTERNE(API::RefAncre)

struct API::RecetteDemandee {
    QString id;
};
QUOREL_JSON(API::RecetteDemandee, id)
QUOREL_JSON_EXTERNE(API::RecetteDemandee)

struct API::TurnBody {
    QList<TurnMessage> messages;
    std::optional<QString> model;
    std::optional<QString> conversationId;
    std::optional<qint64> niveau;
    QList<QString> kbSlugs;
    QList<QString> connectionSlugs;
    QList<QString> mailboxSlugs;
    std::optional<QList<QString>> compteServices;
    std::optional<QString> personalityId;
    std::optional<QString> projectId;
    QString clientMessageId;
    std::optional<RefAncre> ancre;
    std::optional<RecetteDemandee> recette;
    std::optional<bool> enregistrementIci;  // vrai ou absent
    std::optional<QString> transcriptionEnDirect;

    // Un UUID neuf, en majuscules avec ses tirets.
    static QString nouvelIdentifiant();
    // La transcription en direct telle qu'elle part : absente si vide ou faite
    // de blancs ; au-delà de 200 000 unités UTF-16, les dernières seulement,
    // sans moitié de paire orpheline en tête.
    static std::optional<QString> transcriptionAEnvoyer(const QString& transcription);
    // Ce qui part vraiment : jamais de false pour `enregistrementIci` ; ni
    // projet ni ancre pour une conversation qui continue.
    TurnBody pourEnvoi() const;
};
QUOREL_JSON(API::TurnBody, messages, model, conversationId, niveau, kbSlugs, connectionSlugs, mailboxSlugs,
            compteServices, personalityId, projectId, clientMessageId, ancre, recette, enregistrementIci,
            transcriptionEnDirect)
QUOREL_JSON_EXTERNE(API::TurnBody)

struct API::Queued {
    QString conversationId;
    QString jobId;
};
QUOREL_JSON(API::Queued, conversationId, jobId)
QUOREL_JSON_EXTERNE(API::Queued)

struct API::TurnOutcome {
    enum class Genre { queued, finished };
    Genre genre = Genre::finished;
    QString conversationId;
    QString job;  // seulement pour `queued`

    static TurnOutcome enFile(QString conversationId, QString job) {
        return {Genre::queued, std::move(conversationId), std::move(job)};
    }
    static TurnOutcome fini(QString conversationId) { return {Genre::finished, std::move(conversationId), {}}; }
    bool operator==(const TurnOutcome&) const = default;
};
