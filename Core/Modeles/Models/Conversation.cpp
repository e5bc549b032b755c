#include "Core/Modeles/Models/Conversation.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const AncreDeConversation& a, size_t graine) {
    return Hachage::champs(graine, a.type, a.id, a.libelle, a.accessible, a.peutAjouter);
}

void Json::Codec<AncreDeConversation>::encoder(Valeur& v, const AncreDeConversation& x) {
    v = Valeur::object();
    Json::encoder(v["type"], x.type);
    Json::encoder(v["id"], x.id);
    Json::encoder(v["libelle"], x.libelle);
    Json::encoder(v["accessible"], x.accessible);
    if (x.peutAjouter)
        Json::encoder(v["peutAjouter"], *x.peutAjouter);
}

void Json::Codec<AncreDeConversation>::decoder(const Valeur& v, AncreDeConversation& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    const auto lire = [&v](const char* cle, auto& m, bool requis) {
        const auto it = v.find(cle);
        if (it == v.end() || it->is_null()) {
            if (requis)
                detail::cleManquante(cle);
            return;
        }
        try {
            Json::decoder(*it, m);
        } catch (const ErreurDecodage& e) {
            detail::dansChamp(cle, e);
        }
    };
    x = AncreDeConversation{};
    lire("type", x.type, true);
    lire("id", x.id, true);
    lire("libelle", x.libelle, false);
    lire("accessible", x.accessible, false);
    // Toléré : une valeur d'un autre type compte pour absente.
    if (const auto it = v.find("peutAjouter"); it != v.end() && it->is_boolean())
        x.peutAjouter = it->get<bool>();
}

bool ConversationSummary::operator==(const ConversationSummary& o) const {
    if (id != o.id || derniereActivite() != o.derniereActivite() || title != o.title || unreadAt != o.unreadAt)
        return false;
    if (runStatus.has_value() != o.runStatus.has_value() || (runStatus && runStatus->state != o.runStatus->state))
        return false;
    return ancre == o.ancre;
}

size_t qHash(const ConversationSummary& c, size_t graine) {
    return qHash(c.id, graine);
}

Empreinte ConversationDetail::empreinteTotale() const {
    Empreinte total = footprintBefore.value_or(Empreinte{});
    for (const Message& m : messages)
        if (m.footprint)
            total += *m.footprint;
    return total;
}
