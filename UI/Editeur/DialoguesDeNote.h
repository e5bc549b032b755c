#pragma once
// Les dialogues de l'éditeur d'une note : renommer un locuteur, détacher la
// réunion, quitter une note partagée, confirmer un rangement.

#include "Core/Editeur/RangementDeNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Liaison.h"

#include <functional>
#include <optional>

class NoteEditeurModele;

namespace DialoguesDeNote {

// `nom` tient le texte du champ ; valider renomme `de` en ce texte.
SaisieQuorel* renommerLocuteur(NoteEditeurModele* modele, const QString& de, Liaison<QString>& nom,
                               QWidget* parent = nullptr);
ConfirmationQuorel* detacherReunion(NoteEditeurModele* modele, QWidget* parent = nullptr);
ConfirmationQuorel* quitterLaNote(const std::optional<AccesDeNote>& acces, std::function<void()> quitter,
                                  QWidget* parent = nullptr);
ConfirmationQuorel* confirmerRangement(const RangementAConfirmer& rangement, QWidget* parent = nullptr);

}  // namespace DialoguesDeNote
