#pragma once
// Les onglets d'une page de note : les notes, et la synthèse quand la note en a une.

#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtCore/QList>

enum class OngletNote { notes, synthese };

// La liste servie quand il y en a une (la synthèse si elle y est) ; sinon la
// synthèse quand la note a son texte, ou une synthèse en attente ou en cours.
QList<OngletNote> ongletsDeNote(const NoteDetail& note);
