/*
 * Converts the legal links and the contact to and from JSON. Decoding checks the type of a value
 * before taking it, so a wrong type gives an empty text, an empty list or no contact.
 */
#include "InformationsLegales.h"

namespace {

QString texteOuVide(const Json::Valeur& objet, const char* cle) {
    if (!objet.is_object())
        return {};
    const auto it = objet.find(cle);
    // The type is checked before get_ref, which throws when the value is not a string.
    if (it == objet.end() || !it->is_string())
        return {};
    return Json::depuisUtf8(it->get_ref<const std::string&>());
}

}  // namespace

void Json::Codec<LienLegal>::encoder(Valeur& v, const LienLegal& x) {
    v = Valeur::object();
    v["id"] = versUtf8(x.id);
    v["libelle"] = versUtf8(x.libelle);
    v["url"] = versUtf8(x.url);
}

void Json::Codec<LienLegal>::decoder(const Valeur& v, LienLegal& x) {
    x = {texteOuVide(v, "id"), texteOuVide(v, "libelle"), texteOuVide(v, "url")};
}

void Json::Codec<ContactLegal>::encoder(Valeur& v, const ContactLegal& x) {
    v = Valeur::object();
    v["adresse"] = versUtf8(x.adresse);
}

void Json::Codec<ContactLegal>::decoder(const Valeur& v, ContactLegal& x) {
    x = {texteOuVide(v, "adresse")};
}

void Json::Codec<InformationsLegales>::encoder(Valeur& v, const InformationsLegales& x) {
    v = Valeur::object();
    Json::encoder(v["liens"], x.liens);
    // Without a contact the key is left out, and decoding then leaves x.contact without a value.
    if (x.contact)
        Json::encoder(v["contact"], *x.contact);
}

void Json::Codec<InformationsLegales>::decoder(const Valeur& v, InformationsLegales& x) {
    x = {};
    if (!v.is_object())
        return;
    if (const auto l = v.find("liens"); l != v.end() && l->is_array())
        for (const auto& e : *l) {
            // An element that is not an object still adds a link, its three texts empty, so the
            // list keeps its length.
            LienLegal lien;
            Json::decoder(e, lien);
            x.liens.push_back(lien);
        }
    if (const auto c = v.find("contact"); c != v.end() && c->is_object()) {
        ContactLegal contact;
        Json::decoder(*c, contact);
        x.contact = contact;
    }
}
