#pragma once
// Une note d'essai des tests de la page : son id, son titre, le genre "note".

#include "Core/Modeles/Notes/NoteDetail.h"

inline NoteDetail noteDEssai(const char* id, const char* titre) {
    NoteDetail n;
    n.id = QString::fromUtf8(id);
    n.title = QString::fromUtf8(titre);
    n.type = QStringLiteral("note");
    return n;
}
