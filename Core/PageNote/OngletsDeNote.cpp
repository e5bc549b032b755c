/*
 * Derives a note's tabs from its detail, with the notes tab always first.
 */
#include "Core/PageNote/OngletsDeNote.h"

QList<OngletNote> ongletsDeNote(const NoteDetail& note) {
    bool synthese = false;
    if (note.onglets) {
        // A served list has the last word: if it lacks "synthese", even a written synthesis adds
        // no tab.
        synthese = note.onglets->contains(QStringLiteral("synthese"));
    } else if (note.synthese) {
        const auto& s = *note.synthese;
        synthese = (s.texte && !s.texte->isEmpty()) || s.etat == QStringLiteral("en_attente") ||
                   s.etat == QStringLiteral("en_cours");
    }
    if (synthese)
        return {OngletNote::notes, OngletNote::synthese};
    return {OngletNote::notes};
}
