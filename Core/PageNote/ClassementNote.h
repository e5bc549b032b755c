#pragma once
// Les gestes de projet et de dossier d'une note, communs à la page, à
// l'éditeur et à la liste : retirer la note de son projet (par le retrait du
// partage pour son propriétaire, par le projet pour un membre), et la ranger
// dans un dossier avec la confirmation que le service peut demander.

#include "Core/Editeur/RangementDeNote.h"
#include "Core/Modeles/Notes/RangementRendu.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

namespace GestesDeProjet {

// La note est à l'utilisateur : accès inconnu, ou rôle "proprietaire".
bool maNote(const std::optional<AccesDeNote>& acces);
// « Retirer cette note du projet « Nom » ? »
QString titreDeConfirmation(const QString& nom);
QString descriptionDeConfirmation(bool maNote);
inline const QString action = QStringLiteral("Retirer du projet");
inline const QString retiree = QStringLiteral("La note a été retirée du projet.");

// Retire la note du projet ; vrai quand elle n'y est plus. Un échec se dit
// par un message (rien pour une annulation) et rend faux.
QCoro::Task<bool> retirer(QString noteId, ProjetDeNote projet, bool maNote, QPointer<API> api);

}  // namespace GestesDeProjet
