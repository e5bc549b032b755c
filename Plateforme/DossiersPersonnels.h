#pragma once
// Les dossiers du programme chez l'utilisateur, sous une même forme :
// "<données>/Quorel" ($XDG_DATA_HOME s'il est absolu, sinon ~/.local/share :
// cookies, boîte de partage, réglage de la lecture des intervenants) et
// "<état>/Quorel" ($XDG_STATE_HOME, sinon ~/.local/state : journaux,
// brouillons, rapports de plantage et leur marqueur). Les réglages sont dans
// "<config>/Quorel/Quorel.ini".

#include <QtCore/QString>

namespace Plateforme {

QString dossierDesDonnees();
QString dossierDEtat();

// Ce que les versions précédentes posaient dans "<données>/Quorel/Quorel"
// remonte dans "<données>/Quorel", et leurs rapports de plantage passent dans
// "<état>/Quorel/plantages". Rien n'est écrasé : une entrée dont la nouvelle
// place est prise reste où elle était. Rend le nombre d'entrées qui restent.
int rangerLesDossiersDesVersionsPrecedentes();

}  // namespace Plateforme
