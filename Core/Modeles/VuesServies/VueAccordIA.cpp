#include "Core/Modeles/VuesServies/VueAccordIA.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

void Json::Codec<VueAccordIA>::decoder(const Valeur& v, VueAccordIA& x) {
    x.servi = v.is_object() ? v : Valeur::object();
}

void Json::Codec<HebergementServi>::encoder(Valeur& v, const HebergementServi& x) {
    v = Valeur::object();
    Json::encoder(v["reglages"], x.reglages);
    Json::encoder(v["selecteur"], x.selecteur);
}

void Json::Codec<HebergementServi>::decoder(const Valeur& v, HebergementServi& x) {
    x = HebergementServi{};
    LectureTolerante::lire(v, "reglages", x.reglages);
    LectureTolerante::lire(v, "selecteur", x.selecteur);
}

void Json::Codec<ServiceCompte>::decoder(const Valeur& v, ServiceCompte& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x.servi = v;
}

void Json::Codec<ThemeServi>::decoder(const Valeur& v, ThemeServi& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x.servi = v;
}
