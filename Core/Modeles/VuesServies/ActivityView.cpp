/*
 * Holds the hand-written codecs, hashes and queue helpers for limit notices and waiting messages,
 * while the activity records get theirs from the macros at the end. The decoders here reset their
 * target first and then read key by key, so an unreadable key costs only its own value. Encoders
 * leave out empty optionals, which the decoders read back as absent.
 */
#include "Core/Modeles/VuesServies/ActivityView.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QHashFunctions>

void Json::Codec<AvisDeLimite>::encoder(Valeur& v, const AvisDeLimite& x) {
    v = Valeur::object();
    Json::encoder(v["texte"], x.texte);
    if (x.suite)
        Json::encoder(v["suite"], *x.suite);
}

void Json::Codec<AvisDeLimite>::decoder(const Valeur& v, AvisDeLimite& x) {
    x = AvisDeLimite{};
    LectureTolerante::lire(v, "texte", x.texte);
    // Read into a local so that x.suite is filled only after a successful read and otherwise stays
    // empty from the reset.
    SuiteDAvis s;
    if (LectureTolerante::lire(v, "suite", s))
        x.suite = s;
}

std::optional<SuiteDAvis> AvisDeLimite::suiteOfferte() const {
    // Trimming serves the test alone: a button made of spaces gives nullopt even when the message
    // is filled.
    if (!suite || Caracteres::sansBlancsNiFinsDeLigne(suite->bouton).isEmpty() ||
        Caracteres::sansBlancsNiFinsDeLigne(suite->message).isEmpty())
        return std::nullopt;
    return suite;
}

size_t qHash(const SuiteDAvis& s, size_t graine) {
    return Hachage::champs(graine, s.niveau, s.bouton, s.message);
}

size_t qHash(const AvisDeLimite& a, size_t graine) {
    return Hachage::champs(graine, a.texte, a.suite);
}

void Json::Codec<MessageEnAttente>::encoder(Valeur& v, const MessageEnAttente& x) {
    v = Valeur::object();
    Json::encoder(v["messageId"], x.messageId);
    Json::encoder(v["libelle"], x.libelle);
    if (x.action)
        Json::encoder(v["action"], *x.action);
    if (x.retrait)
        Json::encoder(v["retrait"], *x.retrait);
}

void Json::Codec<MessageEnAttente>::decoder(const Valeur& v, MessageEnAttente& x) {
    x = MessageEnAttente{};
    LectureTolerante::lire(v, "messageId", x.messageId);
    LectureTolerante::lire(v, "libelle", x.libelle);
    x.action = LectureTolerante::texte(v, "action");
    x.retrait = LectureTolerante::texte(v, "retrait");
}

// Covers the same four fields as operator==, so equal messages get equal hashes.
size_t qHash(const MessageEnAttente& m, size_t graine) {
    QtPrivate::QHashCombine combiner;
    graine = combiner(graine, m.messageId);
    graine = combiner(graine, m.libelle);
    for (const auto& o : {m.action, m.retrait}) {
        // The presence flag goes in even for an empty optional, which keeps the two apart: action
        // "x" alone feeds true, "x", false, and retrait "x" alone feeds false, true, "x".
        graine = combiner(graine, o.has_value());
        if (o)
            graine = combiner(graine, *o);
    }
    return graine;
}

void Json::Codec<VueDeLAttente>::encoder(Valeur& v, const VueDeLAttente& x) {
    v = Valeur::object();
    Json::encoder(v["enAttente"], x.enAttente);
}

void Json::Codec<VueDeLAttente>::decoder(const Valeur& v, VueDeLAttente& x) {
    x = VueDeLAttente{};
    // x is already reset here, so an early return leaves an empty queue and not the previous one.
    if (!v.is_object())
        return;
    const auto it = v.find("enAttente");
    if (it == v.end() || !it->is_array())
        return;
    // Chaque élément se lit sans jamais échouer.
    for (const auto& e : *it)
        x.enAttente.append(Json::decoder<MessageEnAttente>(e));
}

std::optional<QList<MessageEnAttente>> VueDeLAttente::duRefus(const QString& corps) {
    const QString rogne = corps.trimmed();
    // Turns away bodies that cannot be a JSON object before paying for the UTF-8 conversion and
    // the parse.
    if (!rogne.startsWith(u'{'))
        return std::nullopt;
    const auto v = Json::essayerDeLire(rogne.toUtf8());
    if (!v || !v->is_object())
        return std::nullopt;
    // Checked here because the decoder would turn a missing key into an empty queue:
    // {"enAttente":[]} gives an empty list, but {} gives nullopt.
    const auto it = v->find("enAttente");
    if (it == v->end() || !it->is_array())
        return std::nullopt;
    return Json::decoder<VueDeLAttente>(*v).enAttente;
}

qsizetype placeDeLAttente(const QList<QString>& messages, const QList<QString>& enAttente) {
    if (enAttente.isEmpty())
        return messages.size();
    // The order of messages decides, not that of the queue: messages a, b, c with queue c, b give
    // 1. The result is an insertion position, so it can equal messages.size().
    for (qsizetype i = 0; i < messages.size(); ++i)
        if (enAttente.contains(messages[i]))
            return i;
    return messages.size();
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ActivityItem::Param)
QUOREL_JSON_CODEC(ActivityItem::Block)
QUOREL_JSON_CODEC(ActivityItem::WebResult)
QUOREL_JSON_CODEC(ActivityItem::KbResult)
QUOREL_JSON_CODEC(ActivityItem::Sites::Site)
QUOREL_JSON_CODEC(ActivityItem::Sites)
QUOREL_JSON_CODEC(ActivityItem)
QUOREL_JSON_CODEC(ActivityGesture)
QUOREL_JSON_CODEC(ActivityGroup)
QUOREL_JSON_CODEC(ActivityPlan::Step)
QUOREL_JSON_CODEC(ActivityPlan)
QUOREL_JSON_CODEC(ActivityView)
QUOREL_JSON_CODEC(SuiteDAvis)
