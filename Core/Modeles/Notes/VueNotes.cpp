#include "Core/Modeles/Notes/VueNotes.h"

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
    x = ComptesDeNotes{};
    LectureTolerante::lire(v, "toutes", x.toutes);
    LectureTolerante::lire(v, "dossiers", x.dossiers);
}
