#pragma once
// Ce que les messages portent des écrans servis : le récit d'activité d'un tour,
// l'avis de limite d'usage et les messages en file. Seul ce que les messages
// lisent est décrit ; le reste est gardé tel que servi.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Le récit d'activité : ses groupes et son plan restent en JSON brut, mais un
// groupe qui n'est pas un objet fait échouer le récit.
struct ActivityView {
    QList<Json::Valeur> groups;
    std::optional<Json::Valeur> plan;
    std::optional<QString> pendingLabel;
    std::optional<QString> tail;
};
template <>
struct Json::Codec<ActivityView> {
    static void encoder(Valeur& v, const ActivityView& x);
    static void decoder(const Valeur& v, ActivityView& x);
};

struct SuiteDAvis {
    qint64 niveau = 0;
    QString bouton;
    QString message;
    bool operator==(const SuiteDAvis&) const = default;
};
size_t qHash(const SuiteDAvis& s, size_t graine = 0);
QUOREL_JSON(SuiteDAvis, niveau, bouton, message)

// Son décodage n'échoue jamais ; une suite illisible est absente.
struct AvisDeLimite {
    QString texte;
    std::optional<SuiteDAvis> suite;

    // La suite proposée à l'utilisateur : un bouton et un message non blancs
    // (gardés tels que servis).
    std::optional<SuiteDAvis> suiteOfferte() const;

    bool operator==(const AvisDeLimite&) const = default;
};
size_t qHash(const AvisDeLimite& a, size_t graine = 0);
template <>
struct Json::Codec<AvisDeLimite> {
    static void encoder(Valeur& v, const AvisDeLimite& x);
    static void decoder(const Valeur& v, AvisDeLimite& x);
};

// Lu tolérant : une clé illisible prend son défaut.
struct MessageEnAttente {
    QString messageId;
    QString libelle;
    std::optional<QString> action;
    std::optional<QString> retrait;
    bool operator==(const MessageEnAttente&) const = default;
};
template <>
struct Json::Codec<MessageEnAttente> {
    static void encoder(Valeur& v, const MessageEnAttente& x);
    static void decoder(const Valeur& v, MessageEnAttente& x);
};
size_t qHash(const MessageEnAttente& m, size_t graine = 0);

// La file d'une conversation ; son décodage n'échoue jamais.
struct VueDeLAttente {
    QList<MessageEnAttente> enAttente;
    bool operator==(const VueDeLAttente&) const = default;

    // La file que porte le corps d'un refus, ou nullopt quand il n'en porte pas.
    static std::optional<QList<MessageEnAttente>> duRefus(const QString& corps);
};
template <>
struct Json::Codec<VueDeLAttente> {
    static void encoder(Valeur& v, const VueDeLAttente& x);
    static void decoder(const Valeur& v, VueDeLAttente& x);
};

// La place de la réponse en cours parmi les messages : juste avant le premier
// message encore en file ; sans file (ou sans message en file), à la fin.
qsizetype placeDeLAttente(const QList<QString>& messages, const QList<QString>& enAttente);
