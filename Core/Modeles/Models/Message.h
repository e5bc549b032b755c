/*
 * Declares a message with everything attached to it, and the status of a reply being produced. A
 * Message gathers generated files, images, sources, attachments and its own footprint, while
 * RunStatus stands apart and describes the reply by a state text and optional details. Most
 * details are optional so that a value that was not served differs from an empty or zero one.
 */
#pragma once
// Les messages d'une conversation, l'état de la réponse en cours, les
// citations et l'empreinte des réponses.

#include "Core/Json/Json.h"
#include "Core/Modeles/Models/GeneratedFile.h"
#include "Core/Modeles/RecetteDeMessage/RecetteDeMessage.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Core/Modeles/VuesServies/ActivityView.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct Empreinte {
    double co2Grams = 0;
    double costEur = 0;
    // Adds both measures in place; the conversation total is built by applying this to each loaded
    // message that has a footprint.
    Empreinte& operator+=(const Empreinte& e) {
        co2Grams += e.co2Grams;
        costEur += e.costEur;
        return *this;
    }
    bool operator==(const Empreinte&) const = default;
};
size_t qHash(const Empreinte& e, size_t graine = 0);
QUOREL_JSON(Empreinte, co2Grams, costEur)
QUOREL_JSON_EXTERNE(Empreinte)

struct Citation {
    QString slug;
    QString ref;
    QString title;
    std::optional<QString> sourceUrl;
    // Joins slug and reference with a colon: "guide" and "3" give "guide:3". Title and address do
    // not enter the id, though equality and the hash include them.
    QString id() const { return slug + u':' + ref; }
    bool operator==(const Citation&) const = default;
};
size_t qHash(const Citation& c, size_t graine = 0);
QUOREL_JSON(Citation, slug, ref, title, sourceUrl)
QUOREL_JSON_EXTERNE(Citation)

struct PieceJointeMessage {
    QString name;
    qint64 bytes = 0;
    std::optional<QString> mime;
    bool operator==(const PieceJointeMessage&) const = default;
};
size_t qHash(const PieceJointeMessage& p, size_t graine = 0);
QUOREL_JSON(PieceJointeMessage, name, bytes, mime)
QUOREL_JSON_EXTERNE(PieceJointeMessage)

// Un objet {path, mime, bytes} ou le seul chemin en texte.
struct ImageDeMessage {
    QString path;
    // Kept when the image is served as a bare path, which carries no type.
    QString mime = QStringLiteral("image/jpeg");
    qint64 bytes = 0;
    bool operator==(const ImageDeMessage&) const = default;
};
size_t qHash(const ImageDeMessage& i, size_t graine = 0);
template <>
struct Json::Codec<ImageDeMessage> {
    static void encoder(Valeur& v, const ImageDeMessage& x);
    static void decoder(const Valeur& v, ImageDeMessage& x);
};

// Has no equality of its own, so code comparing statuses must pick the fields that matter, as the
// conversation rows do with the state.
struct RunStatus {
    QString state;
    std::optional<QString> jobId;
    std::optional<QString> startedAt;
    std::optional<QString> error;
    std::optional<QString> text;
    std::optional<ActivityView> activity;
    std::optional<bool> reprise;
    std::optional<QString> attenteDuModele;
    // An absent list and an empty list are two different values here.
    std::optional<QList<MessageEnAttente>> enAttente;

    // Exact, case-sensitive comparison. A state other than "running" or "failed" makes both tests
    // false, so not running does not mean failed.
    bool enCours() const { return state == u"running"; }
    bool echoue() const { return state == u"failed"; }
};
QUOREL_JSON(RunStatus, state, jobId, startedAt, error, text, activity, reprise, attenteDuModele, enAttente)
QUOREL_JSON_EXTERNE(RunStatus)

// Une réponse tourne quand l'état est "running" ; sans état, au repos.
inline bool estEnCours(const std::optional<RunStatus>& r) {
    return r && r->enCours();
}

// No equality is defined, so messages cannot be compared with ==.
struct Message {
    QString id;
    QString role;
    QString content;
    std::optional<QList<ImageDeMessage>> images;
    QList<GeneratedFile> files;
    std::optional<qint64> contextTokens;
    std::optional<qint64> peakTokens;
    qint64 position = 0;
    std::optional<ActivityView> activity;
    std::optional<QList<SourceKb>> sources;
    // Empty for a message without a measured footprint, which then adds nothing to the
    // conversation total.
    std::optional<Empreinte> footprint;
    std::optional<QList<PieceJointeMessage>> attachments;
    std::optional<RecetteDeMessage> recette;
    std::optional<AvisDeLimite> avisDeLimite;

    // Tests for the exact role "user"; all other roles, an empty one included, give false.
    bool estDeLUtilisateur() const { return role == u"user"; }
};
QUOREL_JSON(Message, id, role, content, images, files, contextTokens, peakTokens, position, activity, sources,
            footprint, attachments, recette, avisDeLimite)
QUOREL_JSON_EXTERNE(Message)
