/*
 * Turns the JSON description of a note's properties into typed values, and hashes those values.
 * Decoding goes from the whole view down into its lists, and each decoder demands an object before
 * it looks up a key. Within an element the identifying key is read first, because the label falls
 * back to it. Hashing follows the same nesting, with one running seed carried through fields and
 * lists.
 */
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

using namespace LectureStricte;

namespace {

void verifierObjet(const Json::Valeur& v) {
    if (!v.is_object())
        Json::detail::echec("un objet", v);
}

// Each element's hash becomes the seed of the next, so the order of the list counts. An empty list
// returns h unchanged.
template <typename T>
size_t hacherListe(size_t h, const QList<T>& l) {
    for (const auto& e : l)
        h = qHash(e, h);
    return h;
}

}  // namespace

size_t qHash(const ValeurPropriete& v, size_t graine) {
    return Hachage::champs(graine, v.valeur, v.texte, v.email, v.lien, v.note, v.initiales, v.teinte, v.court);
}
size_t qHash(const ChoixDePropriete& c, size_t graine) {
    return Hachage::champs(graine, c.valeur, c.libelle);
}
size_t qHash(const ProprieteDeNote& p, size_t graine) {
    size_t h = Hachage::champs(graine, p.cle, p.libelle, p.type, p.multiple, p.conventionnelle, p.modifiable);
    h = hacherListe(h, p.valeurs);
    h = Hachage::champs(h, p.genre, p.gestes);
    // Equality tells an absent list from a present but empty one. An empty list adds nothing to h,
    // so the XOR is what keeps those two hashes apart.
    return p.choix ? hacherListe(h ^ 0x9e3779b9u, *p.choix) : h;
}
size_t qHash(const ProprieteDisponible& p, size_t graine) {
    return Hachage::champs(graine, p.cle, p.libelle, p.type, p.multiple, p.conventionnelle);
}
size_t qHash(const GenreDePropriete& g, size_t graine) {
    return Hachage::champs(graine, g.id, g.libelle, g.type, g.multiple);
}
size_t qHash(const VueProprietesDeNote& v, size_t graine) {
    // The innermost call runs first: graine passes through proprietes, then disponibles, then
    // genres.
    return hacherListe(hacherListe(hacherListe(graine, v.proprietes), v.disponibles), v.genres);
}

void Json::Codec<ValeurPropriete>::decoder(const Valeur& v, ValeurPropriete& x) {
    verifierObjet(v);
    requis(v, "valeur", x.valeur);
    // valeur must already be read, as it stands in for a missing texte: {"valeur":"rouge"} gives
    // texte "rouge".
    ouDefaut(v, "texte", x.texte, x.valeur);
    optionnel(v, "email", x.email);
    optionnel(v, "lien", x.lien);
    optionnel(v, "note", x.note);
    optionnel(v, "initiales", x.initiales);
    optionnel(v, "teinte", x.teinte);
    optionnel(v, "court", x.court);
}

void Json::Codec<ChoixDePropriete>::decoder(const Valeur& v, ChoixDePropriete& x) {
    verifierObjet(v);
    requis(v, "valeur", x.valeur);
    ouDefaut(v, "libelle", x.libelle, x.valeur);
}

void Json::Codec<ProprieteDeNote>::decoder(const Valeur& v, ProprieteDeNote& x) {
    verifierObjet(v);
    requis(v, "cle", x.cle);
    ouDefaut(v, "libelle", x.libelle, x.cle);
    ouDefaut(v, "type", x.type, u"text"_qs);
    ouDefaut(v, "multiple", x.multiple);
    ouDefaut(v, "conventionnelle", x.conventionnelle);
    ouDefaut(v, "modifiable", x.modifiable);
    ouDefaut(v, "valeurs", x.valeurs);
    optionnel(v, "genre", x.genre);
    ouDefaut(v, "gestes", x.gestes);
    // x may still hold choices from an earlier use, hence the reset. The list is read into a local
    // and moved in only on success, so a partial read never reaches x.
    x.choix.reset();
    QList<ChoixDePropriete> choix;
    if (LectureTolerante::lire(v, "choix", choix))
        x.choix = std::move(choix);
}

void Json::Codec<ProprieteDisponible>::decoder(const Valeur& v, ProprieteDisponible& x) {
    verifierObjet(v);
    requis(v, "cle", x.cle);
    ouDefaut(v, "libelle", x.libelle, x.cle);
    ouDefaut(v, "type", x.type, u"text"_qs);
    ouDefaut(v, "multiple", x.multiple);
    ouDefaut(v, "conventionnelle", x.conventionnelle);
}

void Json::Codec<GenreDePropriete>::decoder(const Valeur& v, GenreDePropriete& x) {
    verifierObjet(v);
    requis(v, "id", x.id);
    ouDefaut(v, "libelle", x.libelle, x.id);
    ouDefaut(v, "type", x.type, u"text"_qs);
    ouDefaut(v, "multiple", x.multiple);
}

void Json::Codec<VueProprietesDeNote>::decoder(const Valeur& v, VueProprietesDeNote& x) {
    verifierObjet(v);
    // No key is required at this level, so an empty object is accepted.
    ouDefaut(v, "proprietes", x.proprietes);
    ouDefaut(v, "disponibles", x.disponibles);
    ouDefaut(v, "genres", x.genres);
}
