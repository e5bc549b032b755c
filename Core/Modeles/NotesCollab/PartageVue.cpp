/*
 * Decodes the sharing view of a note and the candidates for an invitation, and answers a few
 * questions about the decoded values. Each decoder requires an object, then reads its keys. Most
 * reads are strict, so an error in a nested record climbs to the whole view; the general access,
 * the project and two confirmations go through tolerant, which stops the error there and leaves
 * the field absent. The functions at the end look up the current access mode, build a key for an
 * invitation target and check typed text.
 */
#include "Core/Modeles/NotesCollab/PartageVue.h"

#include "Core/Modeles/NotesCollab/LectureDesVues.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

using LectureDesVues::lireCle;
using LectureDesVues::nonVide;
using LectureDesVues::objet;

namespace {

using Json::Valeur;

// Keeps an empty text as a value, where nonVide would make it absent; the choice between the two
// is made field by field below.
template <typename M>
void optionnel(const Valeur& v, const char* cle, std::optional<M>& m) {
    LectureStricte::optionnel(v, cle, m);
}

// Un champ tolérant : illisible, il est absent.
template <typename M>
void tolerant(const Valeur& v, const char* cle, std::optional<M>& m) {
    // The value is read into a local and moved only on success, so a read that fails halfway
    // leaves nothing partial, and nothing from an earlier decoding, in the field.
    m.reset();
    M lu{};
    if (LectureTolerante::lire(v, cle, lu))
        m = std::move(lu);
}

}  // namespace

void Json::Codec<NoteDePartage>::decoder(const Valeur& v, NoteDePartage& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "titre", x.titre);
}

void Json::Codec<ProprietaireDePartage>::decoder(const Valeur& v, ProprietaireDePartage& x) {
    objet(v);
    lireCle(v, "nom", x.nom);
    lireCle(v, "initiales", x.initiales);
    lireCle(v, "couleur", x.couleur);
}

void Json::Codec<PersonneDePartage>::decoder(const Valeur& v, PersonneDePartage& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "nom", x.nom);
    optionnel(v, "adresse", x.adresse);
    lireCle(v, "initiales", x.initiales);
    lireCle(v, "couleur", x.couleur);
    // A person served without a role gets "lecture", and without a state "actif"; the matching
    // labels have no such fallback and stay empty.
    lireCle(v, "role", x.role, QStringLiteral("lecture"));
    lireCle(v, "roleLibelle", x.roleLibelle);
    lireCle(v, "etat", x.etat, QStringLiteral("actif"));
    nonVide(v, "etatLibelle", x.etatLibelle);
    lireCle(v, "externe", x.externe);
    lireCle(v, "depuis", x.depuis);
    lireCle(v, "relancable", x.relancable);
}

void Json::Codec<RoleOffert>::decoder(const Valeur& v, RoleOffert& x) {
    objet(v);
    lireCle(v, "valeur", x.valeur);
    // The fallback is the value just read, so "valeur" must come first: with "valeur" at "lecture"
    // and no label, the label is "lecture". The decoders of modes and expirations depend on the
    // same order.
    lireCle(v, "libelle", x.libelle, x.valeur);
    lireCle(v, "description", x.description);
}

void Json::Codec<ReglagesDePartage>::decoder(const Valeur& v, ReglagesDePartage& x) {
    objet(v);
    lireCle(v, "transcription", x.transcription);
    lireCle(v, "copieExterne", x.copieExterne);
    lireCle(v, "aUneTranscription", x.aUneTranscription);
}

void Json::Codec<PlafondDePartage>::decoder(const Valeur& v, PlafondDePartage& x) {
    objet(v);
    lireCle(v, "max", x.max);
    lireCle(v, "reste", x.reste);
}

void Json::Codec<PhrasesDePartage>::decoder(const Valeur& v, PhrasesDePartage& x) {
    objet(v);
    nonVide(v, "recette", x.recette);
    nonVide(v, "externeEteint", x.externeEteint);
    nonVide(v, "plafond", x.plafond);
    lireCle(v, "lien", x.lien);
}

void Json::Codec<ModeDAccesGeneral>::decoder(const Valeur& v, ModeDAccesGeneral& x) {
    objet(v);
    lireCle(v, "valeur", x.valeur);
    lireCle(v, "libelle", x.libelle, x.valeur);
    lireCle(v, "description", x.description);
}

void Json::Codec<ExpirationDeLien>::decoder(const Valeur& v, ExpirationDeLien& x) {
    objet(v);
    lireCle(v, "cle", x.cle);
    lireCle(v, "libelle", x.libelle, x.cle);
}

void Json::Codec<SyntheseDeLien>::decoder(const Valeur& v, SyntheseDeLien& x) {
    objet(v);
    lireCle(v, "publique", x.publique);
    lireCle(v, "presente", x.presente);
    lireCle(v, "libelle", x.libelle);
    lireCle(v, "description", x.description);
}

void Json::Codec<PhrasesDAccesGeneral>::decoder(const Valeur& v, PhrasesDAccesGeneral& x) {
    objet(v);
    lireCle(v, "titre", x.titre);
    lireCle(v, "lisible", x.lisible);
    nonVide(v, "etat", x.etat);
    lireCle(v, "expireLe", x.expireLe);
    lireCle(v, "expiration", x.expiration);
    lireCle(v, "activer", x.activer);
    lireCle(v, "copier", x.copier);
    lireCle(v, "copie", x.copie);
    lireCle(v, "desactiver", x.desactiver);
    lireCle(v, "regenerer", x.regenerer);
    // A malformed confirmation is dropped alone, and the other phrases of the access remain
    // readable.
    tolerant(v, "confirmationDeDesactivation", x.confirmationDeDesactivation);
    tolerant(v, "confirmationDeRegeneration", x.confirmationDeRegeneration);
}

void Json::Codec<AccesGeneral>::decoder(const Valeur& v, AccesGeneral& x) {
    objet(v);
    lireCle(v, "mode", x.mode, QStringLiteral("invites"));
    lireCle(v, "modes", x.modes);
    lireCle(v, "actif", x.actif);
    // An empty link counts as no link, so a present url is never an empty text.
    nonVide(v, "url", x.url);
    optionnel(v, "expire", x.expire);
    lireCle(v, "expiree", x.expiree);
    lireCle(v, "expirations", x.expirations);
    optionnel(v, "expirationParDefaut", x.expirationParDefaut);
    lireCle(v, "peutGerer", x.peutGerer);
    nonVide(v, "interdit", x.interdit);
    lireCle(v, "synthese", x.synthese);
    lireCle(v, "phrases", x.phrases);
}

void Json::Codec<ProjetDePartage>::decoder(const Valeur& v, ProjetDePartage& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "projectId", x.projectId);
    lireCle(v, "nom", x.nom);
    optionnel(v, "icon", x.icon);
    optionnel(v, "color", x.color);
    lireCle(v, "membres", x.membres);
    lireCle(v, "membresLibelle", x.membresLibelle);
    lireCle(v, "role", x.role, QStringLiteral("lecture"));
    lireCle(v, "roleLibelle", x.roleLibelle);
    // A project is active unless the service says otherwise, the reverse of the general access,
    // whose "actif" defaults to false.
    lireCle(v, "actif", x.actif, true);
    nonVide(v, "etatLibelle", x.etatLibelle);
    lireCle(v, "phrase", x.phrase);
    lireCle(v, "retirer", x.retirer);
    lireCle(v, "depuis", x.depuis);
}

void Json::Codec<PartageVue>::decoder(const Valeur& v, PartageVue& x) {
    objet(v);
    lireCle(v, "note", x.note);
    lireCle(v, "proprietaire", x.proprietaire);
    lireCle(v, "personnes", x.personnes);
    lireCle(v, "reglages", x.reglages);
    lireCle(v, "externeAutorise", x.externeAutorise);
    lireCle(v, "roles", x.roles);
    // The url sits one level down and is read only when "lien" is an object, so it is cleared here
    // for the cases where "lien" is absent or null. Any other type fails the view, with the error
    // attached to the field "lien".
    x.lienUrl.clear();
    const auto lien = v.find("lien");
    if (lien != v.end() && !lien->is_null()) {
        if (!lien->is_object())
            detail::dansChamp("lien", ErreurDecodage("un objet attendu"));
        lireCle(*lien, "url", x.lienUrl);
    }
    lireCle(v, "plafond", x.plafond);
    lireCle(v, "phrases", x.phrases);
    // A wrong type inside either of these costs only that block: a text in the project's "membres"
    // leaves projet absent and the view valid, whereas a text in "max" of the ceiling fails the
    // whole view.
    tolerant(v, "accesGeneral", x.accesGeneral);
    tolerant(v, "projet", x.projet);
}

void Json::Codec<CandidatDePartage>::decoder(const Valeur& v, CandidatDePartage& x) {
    objet(v);
    lireCle(v, "memberId", x.memberId);
    lireCle(v, "nom", x.nom);
    lireCle(v, "initiales", x.initiales);
    lireCle(v, "couleur", x.couleur);
    // A plain text here, so a missing address is empty rather than absent as it is for a person of
    // the sharing.
    lireCle(v, "adresse", x.adresse);
}

void Json::Codec<CandidatsDePartage>::decoder(const Valeur& v, CandidatsDePartage& x) {
    objet(v);
    lireCle(v, "candidats", x.candidats);
}

namespace {

// The pointer leads into a.modes, so it holds only while that list lives unchanged. If two modes
// share a value, the first wins; a mode missing from the list gives null, which both callers turn
// into an empty text.
const ModeDAccesGeneral* modeCourant(const AccesGeneral& a) {
    for (const auto& m : a.modes)
        if (m.valeur == a.mode)
            return &m;
    return nullptr;
}

}  // namespace

QString AccesGeneral::libelleDuMode() const {
    const auto* m = modeCourant(*this);
    return m ? m->libelle : QString();
}

QString AccesGeneral::descriptionDuMode() const {
    const auto* m = modeCourant(*this);
    return m ? m->description : QString();
}

QString CibleDePartage::identite() const {
    // The prefixes keep the two kinds apart, so a member id can never equal a typed address.
    // Lowercasing applies to addresses only: "A@B" and "a@b" both give "a-a@b", while member ids
    // keep their case.
    if (const auto* c = std::get_if<CandidatDePartage>(&cible))
        return QStringLiteral("m-") + c->memberId;
    return QStringLiteral("a-") + std::get<Adresse>(cible).texte.toLower();
}

bool ressembleAUneAdresse(const QString& texte) {
    const QString t = texte.trimmed();
    const qsizetype arobase = t.indexOf(u'@');
    // Covers a missing "@" too, as indexOf then returns -1. For "a@" the index 1 equals size - 1
    // and the text is refused; "a@b" passes. Empty text is refused by the first test.
    if (arobase <= 0 || arobase == t.size() - 1)
        return false;
    return !t.contains(u' ');
}
