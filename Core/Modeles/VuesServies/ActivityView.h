#pragma once
// Ce que les messages portent des écrans servis : le récit d'activité d'un tour,
// l'avis de limite d'usage et les messages en file.

#include "Core/Json/Json.h"
#include "Core/Modeles/VuesServies/CodecServi.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

// Le récit d'activité d'un tour de l'assistant : lu strict, jamais renvoyé.
// Une clé obligatoire manquante, un nul ou un mauvais type n'importe où fait
// échouer tout le récit (et le statut ou le message qui le porte). Chaque
// ligne reçoit à la lecture un identifiant neuf, pour être montrée à part.
struct ActivityItem {
    struct Param {
        QUuid id = QUuid::createUuid();
        QString label;
        QString value;
    };
    struct Block {
        QUuid id = QUuid::createUuid();
        QString label;
        QString text;
        std::optional<bool> mono;
    };
    struct WebResult {
        QUuid id = QUuid::createUuid();
        std::optional<QString> title;
        QString url;
        QString host;
        std::optional<QString> date;
        std::optional<QString> snippet;
    };
    struct KbResult {
        QUuid id = QUuid::createUuid();
        std::optional<QString> document;
        std::optional<QString> date;
        std::optional<QString> extrait;
        std::optional<QString> reference;
        std::optional<QString> url;
    };
    struct Sites {
        struct Site {
            QUuid id = QUuid::createUuid();
            QString host;
            QString url;
        };
        QList<Site> list;
        qint64 rest = 0;  // les sites consultés en plus, non listés
    };

    QUuid id = QUuid::createUuid();
    QString action;
    std::optional<QString> detail;
    std::optional<QString> issue;
    std::optional<QString> line;  // montrée à la place de `action` quand elle est là
    std::optional<bool> error;
    QString kind;  // "recherche", "lecture", "ecriture", "calcul", "delegation" ou autre
    std::optional<bool> pending;
    QList<Param> params;
    QList<Block> blocks;
    std::optional<QList<WebResult>> web;
    std::optional<QList<KbResult>> kb;
    std::optional<Sites> sites;
};
QUOREL_SERVI(ActivityItem::Param, SERVI_S(label), SERVI_S(value))
QUOREL_JSON_EXTERNE(ActivityItem::Param)
QUOREL_SERVI(ActivityItem::Block, SERVI_S(label), SERVI_S(text), SERVI_S(mono))
QUOREL_JSON_EXTERNE(ActivityItem::Block)
QUOREL_SERVI(ActivityItem::WebResult, SERVI_S(title), SERVI_S(url), SERVI_S(host), SERVI_S(date), SERVI_S(snippet))
QUOREL_JSON_EXTERNE(ActivityItem::WebResult)
QUOREL_SERVI(ActivityItem::KbResult, SERVI_S(document), SERVI_S(date), SERVI_S(extrait), SERVI_S(reference),
             SERVI_S(url))
QUOREL_JSON_EXTERNE(ActivityItem::KbResult)
QUOREL_SERVI(ActivityItem::Sites::Site, SERVI_S(host), SERVI_S(url))
QUOREL_JSON_EXTERNE(ActivityItem::Sites::Site)
QUOREL_SERVI(ActivityItem::Sites, SERVI_S(list), SERVI_S(rest))
QUOREL_JSON_EXTERNE(ActivityItem::Sites)
QUOREL_SERVI(ActivityItem, SERVI_S(action), SERVI_S(detail), SERVI_S(issue), SERVI_S(line), SERVI_S(error),
             SERVI_S(kind), SERVI_S(pending), SERVI_S(params), SERVI_S(blocks), SERVI_S(web), SERVI_S(kb),
             SERVI_S(sites))
QUOREL_JSON_EXTERNE(ActivityItem)

struct ActivityGesture {
    std::optional<QString> label;
    std::optional<bool> error;
    QList<ActivityItem> items;
};
QUOREL_SERVI(ActivityGesture, SERVI_S(label), SERVI_S(error), SERVI_S(items))
QUOREL_JSON_EXTERNE(ActivityGesture)

// Une étape du tour : une pensée, un geste, ou les deux.
struct ActivityGroup {
    QUuid id = QUuid::createUuid();
    std::optional<QString> thought;
    std::optional<ActivityGesture> gesture;
};
QUOREL_SERVI(ActivityGroup, SERVI_S(thought), SERVI_S(gesture))
QUOREL_JSON_EXTERNE(ActivityGroup)

// Le plan de l'agent ; les comptes sont gardés tels que servis.
struct ActivityPlan {
    struct Step {
        QUuid id = QUuid::createUuid();
        QString title;
        QString status;  // "done", "in_progress" ; toute autre valeur : à faire

        bool estFaite() const { return status == u"done"; }
        bool estEnCours() const { return status == u"in_progress"; }
        bool resteAFaire() const { return !estFaite() && !estEnCours(); }
    };
    qint64 done = 0;
    qint64 total = 0;
    QList<Step> steps;
};
QUOREL_SERVI(ActivityPlan::Step, SERVI_S(title), SERVI_S(status))
QUOREL_JSON_EXTERNE(ActivityPlan::Step)
QUOREL_SERVI(ActivityPlan, SERVI_S(done), SERVI_S(total), SERVI_S(steps))
QUOREL_JSON_EXTERNE(ActivityPlan)

struct ActivityView {
    QList<ActivityGroup> groups;
    std::optional<ActivityPlan> plan;
    std::optional<QString> pendingLabel;  // là : l'agent travaille, avec ce libellé
    std::optional<QString> tail;          // la fin de la réponse en train de s'écrire
};
QUOREL_SERVI(ActivityView, SERVI_S(groups), SERVI_S(plan), SERVI_S(pendingLabel), SERVI_S(tail))
QUOREL_JSON_EXTERNE(ActivityView)

struct SuiteDAvis {
    qint64 niveau = 0;
    QString bouton;
    QString message;
    bool operator==(const SuiteDAvis&) const = default;
};
size_t qHash(const SuiteDAvis& s, size_t graine = 0);
QUOREL_JSON(SuiteDAvis, niveau, bouton, message)
QUOREL_JSON_EXTERNE(SuiteDAvis)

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
