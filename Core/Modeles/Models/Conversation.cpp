/*
 * Holds the hand-written JSON codec of a conversation's anchor, the reduced equality and hash of a
 * list row, and the footprint total of a loaded page. The anchor takes part in a row's equality
 * but not in its hash.
 */
#include "Core/Modeles/Models/Conversation.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

size_t qHash(const AncreDeConversation& a, size_t graine) {
    return Hachage::champs(graine, a.type, a.id, a.libelle, a.accessible, a.peutAjouter);
}

void Json::Codec<AncreDeConversation>::encoder(Valeur& v, const AncreDeConversation& x) {
    v = Valeur::object();
    Json::encoder(v["type"], x.type);
    Json::encoder(v["id"], x.id);
    Json::encoder(v["libelle"], x.libelle);
    Json::encoder(v["accessible"], x.accessible);
    // An unset value writes no key, so absence stays distinct from false.
    if (x.peutAjouter)
        Json::encoder(v["peutAjouter"], *x.peutAjouter);
}

void Json::Codec<AncreDeConversation>::decoder(const Valeur& v, AncreDeConversation& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    // Start from a fresh anchor so that a reused object keeps nothing from an earlier decoding.
    x = AncreDeConversation{};
    // Type and id have no fallback here, whereas a missing label stays empty and a missing access
    // flag means true.
    LectureStricte::requis(v, "type", x.type);
    LectureStricte::requis(v, "id", x.id);
    LectureStricte::ouDefaut(v, "libelle", x.libelle);
    LectureStricte::ouDefaut(v, "accessible", x.accessible, true);
    // Toléré : une valeur d'un autre type compte pour absente.
    Json::tolerer(v, "peutAjouter", x.peutAjouter);
}

bool ConversationSummary::operator==(const ConversationSummary& o) const {
    if (id != o.id || derniereActivite() != o.derniereActivite() || title != o.title || unreadAt != o.unreadAt)
        return false;
    // Presence is compared first, so both statuses exist when their states are read. Progress text
    // or activity changing within the same state leaves the rows equal.
    if (runStatus.has_value() != o.runStatus.has_value() || (runStatus && runStatus->state != o.runStatus->state))
        return false;
    return ancre == o.ancre;
}

size_t qHash(const ConversationSummary& c, size_t graine) {
    return qHash(c.id, graine);
}

Empreinte ConversationDetail::empreinteTotale() const {
    // A missing earlier footprint counts as zero, and messages without one add nothing: 2 g
    // before, then 1 g and none, totals 3 g.
    Empreinte total = footprintBefore.value_or(Empreinte{});
    for (const Message& m : messages)
        if (m.footprint)
            total += *m.footprint;
    return total;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ConversationSummary)
QUOREL_JSON_CODEC(ContextUsage)
QUOREL_JSON_CODEC(ConversationDetail::Extras)
QUOREL_JSON_CODEC(ConversationDetail)
