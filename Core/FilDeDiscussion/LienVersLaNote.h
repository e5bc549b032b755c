#pragma once
// Le lien d'une conversation vers la note à laquelle elle est ancrée : rien
// pour une ancre d'un autre genre, inaccessible ou sans identifiant.

#include "Core/Modeles/Models/Conversation.h"

#include <QtCore/QString>

#include <optional>

struct LienVersLaNote {
    QString noteId;
    QString libelle;  // le libellé de la note, sinon "Note"
    QString aide;     // "Ouvrir la note", suivi du libellé quand il y en a un
    bool operator==(const LienVersLaNote&) const = default;

    static std::optional<LienVersLaNote> depuis(const std::optional<AncreDeConversation>& ancre);
};
