/*
 * Turns a conversation's anchor into the link shown to its note, with fixed wording standing in
 * when the note has no label.
 */
#include "Core/FilDeDiscussion/LienVersLaNote.h"

std::optional<LienVersLaNote> LienVersLaNote::depuis(const std::optional<AncreDeConversation>& ancre) {
    if (!ancre || !ancre->versUneNote())
        return std::nullopt;
    if (ancre->libelle.isEmpty())
        return LienVersLaNote{ancre->id, QStringLiteral("Note"), QStringLiteral("Ouvrir la note")};
    return LienVersLaNote{ancre->id, ancre->libelle, QStringLiteral("Ouvrir la note ") + ancre->libelle};
}
