#pragma once
// Le signalement d'une réponse de l'assistant ou d'une note : les motifs servis,
// la cible, le corps envoyé et la phrase rendue par le service.

#include "Core/Json/Json.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

// Lu sans jamais échouer : ce qui manque ou se lit mal reste vide.
struct MotifDeSignalement {
    QString id;
    QString libelle;
    bool operator==(const MotifDeSignalement&) const = default;
};

// Lue sans jamais échouer. Les motifs gardent l'ordre servi, sans ceux dont
// l'identifiant ou le libellé est vide, ni les identifiants déjà vus.
struct VueSignalements {
    QList<MotifDeSignalement> motifs;
    QString avertissement;
    bool operator==(const VueSignalements&) const = default;
};

template <>
struct Json::Codec<MotifDeSignalement> {
    static void decoder(const Valeur& v, MotifDeSignalement& x);
};
template <>
struct Json::Codec<VueSignalements> {
    static void decoder(const Valeur& v, VueSignalements& x);
};

// Ce que l'on signale : une réponse (par sa discussion et son message) ou une note.
struct CibleDeSignalement {
    struct Reponse {
        QString conversationId;
        QString messageId;
        bool operator==(const Reponse&) const = default;
    };
    struct Note {
        QString noteId;
        bool operator==(const Note&) const = default;
    };
    std::variant<Reponse, Note> cas;

    // Les clés de l'objet "cible".
    struct CleDeCible {
        static constexpr const char* type = "type";
        static constexpr const char* conversationId = "conversationId";
        static constexpr const char* messageId = "messageId";
        static constexpr const char* noteId = "noteId";
    };

    static CibleDeSignalement reponse(QString conversationId, QString messageId);
    static CibleDeSignalement note(QString noteId);

    // "reponse:<discussion>:<message>" ou "note:<note>" : un formulaire par cible.
    QString identite() const;

    bool operator==(const CibleDeSignalement&) const = default;
};
template <>
struct Json::Codec<CibleDeSignalement> {
    static void encoder(Valeur& v, const CibleDeSignalement& x);
};

struct CorpsDeSignalement {
    CibleDeSignalement cible;
    QString motif;
    std::optional<QString> commentaire;  // omis quand absent

    struct Cle {
        static constexpr const char* cible = "cible";
        static constexpr const char* motif = "motif";
        static constexpr const char* commentaire = "commentaire";
    };
    bool operator==(const CorpsDeSignalement&) const = default;
};
template <>
struct Json::Codec<CorpsDeSignalement> {
    static void encoder(Valeur& v, const CorpsDeSignalement& x);
};

namespace ReponseDeSignalement {

// La phrase à montrer après un signalement accepté ; « Signalement transmis. » à défaut.
QString phrase(const QByteArray& corps);

}  // namespace ReponseDeSignalement
