/*
 * Hashes the library records, compares filters, walks the folder tree and changes a note's icon in
 * place. Identifiers are compared through Caracteres::equivalents for filters and icons, but by
 * exact equality in the folder walk.
 */
#include "Core/Modeles/Notes/VueNotes.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

size_t qHash(const ResumeNote& n, size_t graine) {
    size_t h = Hachage::champs(graine, n.id, n.title, n.folderId, n.type, n.updatedAt, n.docDate, n.extrait, n.icone);
    if (n.partage)
        h = qHash(*n.partage, h ^ 0x9e3779b9u);
    return Hachage::champs(h, n.sousTitre, n.partagee, n.projectId, n.nonLus, n.sousPages);
}

size_t qHash(const DossierListe& d, size_t graine) {
    return Hachage::champs(graine, d.id, d.parentId, d.name, d.path, d.depth, d.locked, d.genre, d.projectId, d.icon,
                           d.color);
}

size_t qHash(const CheminDossier& c, size_t graine) {
    return Hachage::champs(graine, c.id, c.path, c.genre, c.icon, c.color);
}

void Json::Codec<ComptesDeNotes>::decoder(const Valeur& v, ComptesDeNotes& x) {
    // Reset first: a count that cannot be read then keeps its default rather than an earlier
    // value.
    x = ComptesDeNotes{};
    LectureTolerante::lire(v, "toutes", x.toutes);
    LectureTolerante::lire(v, "dossiers", x.dossiers);
}

bool FiltreDeNotes::memeDemande(const std::optional<FiltreDeNotes>& autre) const {
    if (!autre)
        return false;
    return Caracteres::equivalents(personne, autre->personne) && Caracteres::equivalents(propriete, autre->propriete) &&
           Caracteres::equivalents(valeur, autre->valeur);
}

bool FiltreDeNotes::memeListe(const std::optional<FiltreDeNotes>& a, const std::optional<FiltreDeNotes>& b) {
    // Two absent filters ask for the same unfiltered list; a single absent one differs.
    // memeDemande alone would call an absent argument different.
    if (!a || !b)
        return !a && !b;
    return a->memeDemande(b);
}

QSet<QString> VueNotes::sousArbre(const QString& dossier) const {
    QSet<QString> arbre{dossier};
    // Repeats until a pass adds nothing, because a child may be listed before its parent. From A,
    // with C (under B) listed before B (under A), the first pass adds B, the second C, the third
    // nothing. Skipping ids already present also ends cycles. The starting id is in the result
    // even if no folder has it.
    for (bool ajoute = true; ajoute;) {
        ajoute = false;
        for (const auto& d : folders) {
            if (!arbre.contains(d.id) && d.parentId && arbre.contains(*d.parentId)) {
                arbre.insert(d.id);
                ajoute = true;
            }
        }
    }
    return arbre;
}

// Touches the first matching note only. False covers absent notes, an unknown note and an icon
// already equal.
bool VueNotes::poserIcone(const std::optional<QString>& icone, const QString& note) {
    if (!notes)
        return false;
    for (auto& n : *notes) {
        if (!Caracteres::equivalents(n.id, note))
            continue;
        if (Caracteres::equivalents(n.icone, icone))
            return false;
        n.icone = icone;
        return true;
    }
    return false;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ResumeNote)
QUOREL_JSON_CODEC(DossierListe)
QUOREL_JSON_CODEC(CheminDossier)
QUOREL_JSON_CODEC(FiltreDeNotes)
QUOREL_JSON_DECODAGE(VueNotes)
