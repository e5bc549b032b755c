#include "Core/Modeles/Notes/PersonneDeNote.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

struct AuteurStrict {
    QString cle;
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    std::optional<QString> image;
    bool moi = false;
};
[[maybe_unused]] inline auto champsJson(const AuteurStrict*) {
    return std::tuple{Json::champDefaut("cle", &AuteurStrict::cle),
                      Json::champDefaut("nom", &AuteurStrict::nom),
                      Json::champDefaut("initiales", &AuteurStrict::initiales),
                      Json::champDefaut("couleur", &AuteurStrict::couleur),
                      Json::champ("image", &AuteurStrict::image),
                      Json::champDefaut("moi", &AuteurStrict::moi)};
}

template <typename P>
void encoderPersonne(Json::Valeur& v, const P& x) {
    v = Json::Valeur::object();
    Json::encoder(v["cle"], x.cle);
    Json::encoder(v["nom"], x.nom);
    Json::encoder(v["initiales"], x.initiales);
    Json::encoder(v["couleur"], x.couleur);
    if (x.image)
        Json::encoder(v["image"], *x.image);
    Json::encoder(v["moi"], x.moi);
}

std::optional<QString> nonVide(std::optional<QString> t) {
    if (t && t->isEmpty())
        return std::nullopt;
    return t;
}

}  // namespace

size_t qHash(const PersonneDeNote& p, size_t graine) {
    return Hachage::champs(graine, p.cle, p.nom, p.initiales, p.couleur, p.image, p.moi);
}

size_t qHash(const AuteurDeCommentaire& a, size_t graine) {
    return Hachage::champs(graine, a.cle, a.nom, a.initiales, a.couleur, a.image, a.moi);
}

size_t qHash(const PresenceDeNote& p, size_t graine) {
    size_t h = Hachage::champs(graine, p.libelle, p.role, p.bloc);
    return p.personne ? qHash(*p.personne, h) : h;
}

size_t qHash(const PartageDeNote& p, size_t graine) {
    return Hachage::champs(graine, p.par, p.role, p.externe);
}

size_t qHash(const ProprietaireDeNote& p, size_t graine) {
    return Hachage::champs(graine, p.nom, p.organisation);
}

void Json::Codec<PersonneDeNote>::encoder(Valeur& v, const PersonneDeNote& x) {
    encoderPersonne(v, x);
}

void Json::Codec<PersonneDeNote>::decoder(const Valeur& v, PersonneDeNote& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = PersonneDeNote{};
    LectureTolerante::lire(v, "cle", x.cle);
    LectureTolerante::lire(v, "nom", x.nom);
    LectureTolerante::lire(v, "initiales", x.initiales);
    LectureTolerante::lire(v, "couleur", x.couleur);
    x.image = nonVide(LectureTolerante::texte(v, "image"));
    LectureTolerante::lire(v, "moi", x.moi);
}

void Json::Codec<AuteurDeCommentaire>::encoder(Valeur& v, const AuteurDeCommentaire& x) {
    encoderPersonne(v, x);
}

void Json::Codec<AuteurDeCommentaire>::decoder(const Valeur& v, AuteurDeCommentaire& x) {
    const auto s = Json::decoder<AuteurStrict>(v);
    x = AuteurDeCommentaire{s.cle, s.nom, s.initiales, s.couleur, nonVide(s.image), s.moi};
}

void Json::Codec<PresenceDeNote>::encoder(Valeur& v, const PresenceDeNote& x) {
    v = Valeur::object();
    Json::encoder(v["libelle"], x.libelle);
    if (x.role)
        Json::encoder(v["role"], *x.role);
    if (x.bloc)
        Json::encoder(v["bloc"], *x.bloc);
    if (x.personne)
        Json::encoder(v["personne"], *x.personne);
}

void Json::Codec<PresenceDeNote>::decoder(const Valeur& v, PresenceDeNote& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = PresenceDeNote{};
    LectureTolerante::lire(v, "libelle", x.libelle);
    x.role = LectureTolerante::texte(v, "role");
    x.bloc = LectureTolerante::texte(v, "bloc");
    PersonneDeNote p;
    if (LectureTolerante::lire(v, "personne", p))
        x.personne = p;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(VueEvenementDeNote::Personne)
QUOREL_JSON_CODEC(VueEvenementDeNote::Participant)
QUOREL_JSON_CODEC(VueEvenementDeNote)
QUOREL_JSON_CODEC(PartageDeNote)
QUOREL_JSON_CODEC(ProprietaireDeNote)
