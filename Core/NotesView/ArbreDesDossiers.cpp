/*
 * Turns the flat list of folders into the rows of the tree, and reads the same parent links to
 * tell which ids have children and which ancestors a folder has. The rows hold copies of the
 * folders, while the index of children only points into the caller's list.
 */
#include "Core/NotesView/ArbreDesDossiers.h"

#include <QtCore/QHash>

namespace {

struct Descente {
    const QHash<QString, QList<const DossierListe*>>& enfants;
    const QSet<QString>& ouverts;
    QSet<QString> emis;
    QList<LigneNotes> lignes;

    void descendre(const QList<const DossierListe*>& liste) {
        for (const DossierListe* d : liste) {
            if (emis.contains(d->id))
                continue;
            // Marked before going down, so neither a folder served twice nor a loop of parents is
            // walked again.
            emis.insert(d->id);
            lignes.append({*d});
            if (ouverts.contains(d->id))
                descendre(enfants.value(d->id));
        }
    }
};

}  // namespace

QList<LigneNotes> lignesParDossier(const QList<DossierListe>& dossiers, const QSet<QString>& ouverts) {
    QList<const DossierListe*> racines;
    QHash<QString, QList<const DossierListe*>> enfants;
    for (const auto& d : dossiers) {
        if (d.parentId)
            enfants[*d.parentId].append(&d);
        else
            racines.append(&d);
    }
    Descente descente{enfants, ouverts, {}, {}};
    descente.descendre(racines);
    return std::move(descente.lignes);
}

QSet<QString> parentsServis(const QList<DossierListe>& dossiers) {
    QSet<QString> parents;
    for (const auto& d : dossiers)
        if (d.parentId)
            parents.insert(*d.parentId);
    return parents;
}

QStringList ancetresDe(const QString& dossier, const QList<DossierListe>& dossiers) {
    QHash<QString, std::optional<QString>> parentDe;
    for (const auto& d : dossiers)
        if (!parentDe.contains(d.id))
            parentDe.insert(d.id, d.parentId);
    QStringList ancetres;
    QSet<QString> vus{dossier};
    // With a under b and b under a, asking for a gives just b: the next parent, a, is already in
    // vus.
    for (auto p = parentDe.value(dossier); p && !vus.contains(*p); p = parentDe.value(*p)) {
        vus.insert(*p);
        ancetres.append(*p);
    }
    return ancetres;
}
