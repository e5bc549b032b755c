/*
 * Decodes the notes block of a project page and hashes it over the same six fields as its
 * equality. The codec only reads: it has no encoder.
 */
#include "Core/Modeles/Models/NotesDeProjetVue.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

namespace {

// Reads an optional text, then drops it if empty, so a present value always has something to show.
void optionnelNonVide(const Json::Valeur& v, const char* cle, std::optional<QString>& m) {
    LectureStricte::optionnel(v, cle, m);
    if (m && m->isEmpty())
        m.reset();
}

}  // namespace

size_t qHash(const NotesDeProjetVue& n, size_t graine) {
    return Hachage::champs(graine, n.total, n.libelle, n.dossier, n.phrase, n.suppression, n.archivage);
}

void Json::Codec<NotesDeProjetVue>::decoder(const Valeur& v, NotesDeProjetVue& x) {
    // Checked first because the reads below look up keys, which needs an object.
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "total", x.total, qint64{0});
    LectureStricte::ouDefaut(v, "libelle", x.libelle);
    LectureStricte::ouDefaut(v, "dossier", x.dossier);
    LectureStricte::ouDefaut(v, "phrase", x.phrase);
    optionnelNonVide(v, "suppression", x.suppression);
    optionnelNonVide(v, "archivage", x.archivage);
}
