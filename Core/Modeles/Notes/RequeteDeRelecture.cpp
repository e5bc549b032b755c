/*
 * Splits the re-reading of a loaded list into requests, then merges their pages into one view.
 * Pages must arrive in request order, since the last one supplies the fields other than notes and
 * offset.
 */
#include "Core/Modeles/Notes/RequeteDeRelecture.h"

#include <QtCore/QSet>

#include <algorithm>

QList<RequeteDeRelecture> planDeRelecture(qint64 charges, qint64 page, qint64 max) {
    qint64 total = std::max(charges, page);
    if (total < 2)
        total = 1;
    // At least 1, otherwise the loop below would never advance.
    const qint64 taille = max < 2 ? 1 : max;
    QList<RequeteDeRelecture> plan;
    // With charges 120, page 50 and max 50: (0, 50), (50, 50), (100, 20).
    for (qint64 offset = 0; offset < total; offset += taille)
        plan.append({offset, std::min(taille, total - offset)});
    return plan;
}

VueNotes assemblerRelecture(const QList<VueNotes>& pages) {
    if (pages.isEmpty()) {
        VueNotes vide;
        vide.notes = QList<ResumeNote>{};
        vide.hasMore = false;
        return vide;
    }
    VueNotes r = pages.back();
    QList<ResumeNote> notes;
    QSet<QString> vues;
    for (const auto& p : pages) {
        if (!p.notes)
            continue;
        for (const auto& n : *p.notes) {
            // A list that shifts between two requests can return the same note twice.
            if (vues.contains(n.id))
                continue;
            vues.insert(n.id);
            notes.append(n);
        }
    }
    r.notes = std::move(notes);
    r.offset = 0;
    return r;
}
