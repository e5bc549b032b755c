#pragma once
// Les notes d'essai des tests de la page : leur id, leur titre, et le genre
// "note" ou aucun.

#include "Core/Modeles/Notes/NoteDetail.h"

inline NoteDetail noteDEssai(const char* id, const char* titre) {
    NoteDetail n;
    n.id = QString::fromUtf8(id);
    n.title = QString::fromUtf8(titre);
    n.type = QStringLiteral("note");
    return n;
}

inline NoteDetail noteSansGenre(const char* id, const char* titre) {
    NoteDetail n;
    n.id = QString::fromUtf8(id);
    n.title = QString::fromUtf8(titre);
    return n;
}
