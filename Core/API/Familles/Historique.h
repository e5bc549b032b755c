#pragma once
// L'historique d'une note : activité page par page, versions, restauration.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"
