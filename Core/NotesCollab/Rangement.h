#pragma once
// Le rangement d'une note : les cibles (chemins, puis dossiers de projets),
// leurs libellés, les dossiers qui acceptent une note, et la note à soi.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace Rangement {

// Les dossiers de genre "projet", dans leur ordre.
QList<DossierListe> dossiersDeProjets(const VueNotes& vue);
// Les chemins, puis un chemin par dossier de projet ; rien n'est retiré.
QList<CheminDossier> ciblesDeRangement(const VueNotes& vue);
// Le chemin de la première cible de cet id.
std::optional<QString> libelleDeDossier(const VueNotes& vue, const std::optional<QString>& id);
// Un dossier verrouillé n'accepte une note que s'il est un projet.
bool accepteUneNote(const DossierListe& dossier);
// « Projet « nom » » pour un projet, sinon le chemin.
QString libelleDeCible(const CheminDossier& cible);
// Sans accès servi, ou propriétaire.
bool estMaNote(const NoteDetail& note);

}  // namespace Rangement
