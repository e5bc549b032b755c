#pragma once
// La feuille qui crée un projet dans l'espace : le nom (requis), une phrase
// de description et les consignes du projet (facultatives, 2000 caractères
// au plus). Elle dessine un `NouveauProjetModele` ; `apres` tourne après la
// création, avant qu'elle se ferme.

#include "Core/Projets/ProjetsModele.h"

class FeuilleFormulaire;
class QWidget;
class Session;

namespace NouveauProjetSheet {
FeuilleFormulaire* creer(Session& session, NouveauProjetModele::Apres apres, QWidget* parent = nullptr);
NouveauProjetModele* modeleDe(const QWidget* feuille);
}  // namespace NouveauProjetSheet
