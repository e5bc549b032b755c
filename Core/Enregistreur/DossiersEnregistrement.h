#pragma once
// Les dossiers des enregistrements interrompus, nommés ici seulement : ceux
// où l'enregistreur écrit ses journaux et son son, et où le lancement suivant
// les cherche et les efface. Qt Core seul : le programme s'en sert sans
// porter l'enregistreur.

#include <QtCore/QString>

#include <optional>

namespace Enregistrement::DossiersEnregistrement {

// "<état>/Quorel" ($XDG_STATE_HOME s'il est absolu, sinon ~/.local/state) ;
// aucun quand les tests n'en ont posé aucun.
std::optional<QString> journaux();
// "<état>/Quorel/reunions", le son des réunions.
std::optional<QString> audio();

// Les tests posent leurs dossiers (aucun : ni journal ni son) ; `remettre`
// rend ceux du programme.
void installer(std::optional<QString> journaux, std::optional<QString> audio);
void remettre();

}  // namespace Enregistrement::DossiersEnregistrement
