/*
 * Decodes the activity pages, the version list and the content of one version, from the outer
 * reply down to its actors, excerpts, authors and segments. Each decoder first requires an object,
 * then fills its fields key by key through lireCle, which writes the default when the key gives no
 * value. Lists of records rely on the decoders of their elements.
 */
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"

#include "Core/Modeles/NotesCollab/LectureDesVues.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

using LectureDesVues::lireCle;
using LectureDesVues::objet;

namespace {

using Json::Valeur;

}  // namespace

void Json::Codec<ActeurDeNote>::decoder(const Valeur& v, ActeurDeNote& x) {
    objet(v);
    lireCle(v, "nom", x.nom);
    lireCle(v, "initiales", x.initiales);
    lireCle(v, "couleur", x.couleur);
    lireCle(v, "genre", x.genre);
}

void Json::Codec<ExtraitDActivite>::decoder(const Valeur& v, ExtraitDActivite& x) {
    objet(v);
    // The default has to be a QString, since lireCle deduces a single type from the field and the
    // default; a bare literal would not compile.
    lireCle(v, "etat", x.etat, QStringLiteral("modif"));
    lireCle(v, "texte", x.texte);
}

void Json::Codec<EvenementDActivite>::decoder(const Valeur& v, EvenementDActivite& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "acteur", x.acteur);
    lireCle(v, "type", x.type);
    lireCle(v, "phrase", x.phrase);
    lireCle(v, "compte", x.compte);
    lireCle(v, "date", x.date);
    lireCle(v, "extraits", x.extraits);
    lireCle(v, "enPlus", x.enPlus);
    lireCle(v, "enPlusPhrase", x.enPlusPhrase);
    // Read without the step of nonVide that turns an empty text into an absent one.
    LectureStricte::optionnel(v, "versionDu", x.versionDu);
}

void Json::Codec<ActiviteDeNote>::decoder(const Valeur& v, ActiviteDeNote& x) {
    objet(v);
    lireCle(v, "evenements", x.evenements);
    LectureStricte::optionnel(v, "suite", x.suite);
}

void Json::Codec<AuteurDeVersion>::decoder(const Valeur& v, AuteurDeVersion& x) {
    objet(v);
    lireCle(v, "nom", x.nom);
    lireCle(v, "initiales", x.initiales);
    lireCle(v, "couleur", x.couleur);
    lireCle(v, "moi", x.moi);
    lireCle(v, "genre", x.genre);
}

void Json::Codec<ResumeDeVersion>::decoder(const Valeur& v, ResumeDeVersion& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "date", x.date);
    lireCle(v, "auteurs", x.auteurs);
    lireCle(v, "parQui", x.parQui);
    lireCle(v, "raison", x.raison);
    lireCle(v, "libelle", x.libelle);
    // The default depends on x.id, so "id" must be read before this line. With the id "actuelle"
    // and no such key the result is true; a served false still wins over the id.
    lireCle(v, "actuelle", x.actuelle, x.id == u"actuelle");
}

void Json::Codec<VersionsDeNote>::decoder(const Valeur& v, VersionsDeNote& x) {
    objet(v);
    lireCle(v, "versions", x.versions);
}

void Json::Codec<SegmentDeVersion>::decoder(const Valeur& v, SegmentDeVersion& x) {
    objet(v);
    // A segment served without a state counts as unchanged text.
    lireCle(v, "etat", x.etat, QStringLiteral("inchange"));
    lireCle(v, "markdown", x.markdown);
}

void Json::Codec<VersionDeNote>::decoder(const Valeur& v, VersionDeNote& x) {
    objet(v);
    lireCle(v, "id", x.id);
    lireCle(v, "date", x.date);
    lireCle(v, "titre", x.titre);
    lireCle(v, "auteurs", x.auteurs);
    lireCle(v, "parQui", x.parQui);
    lireCle(v, "libelle", x.libelle);
    lireCle(v, "segments", x.segments);
    lireCle(v, "restaurable", x.restaurable);
}
