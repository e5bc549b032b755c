#pragma once
// Les feuilles « Nouveau document » et « Nouveau fait » de la page d'un
// projet ; elles dessinent un `SaisieAuProjet`, enfant de la feuille.

#include "Core/Projet/SaisieAuProjet.h"

class FeuilleFormulaire;
class QWidget;

namespace SaisieDocumentSheet {
FeuilleFormulaire* creer(Session& session, QString projetId, SaisieAuProjet::Apres apres, QWidget* parent = nullptr);
}

namespace SaisieFaitSheet {
FeuilleFormulaire* creer(Session& session, QString projetId, SaisieAuProjet::Apres apres, QWidget* parent = nullptr);
}

namespace SaisiesDuProjet {
SaisieAuProjet* modeleDe(const QWidget* feuille);
}
