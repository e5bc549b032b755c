#pragma once
// La feuille qui ajoute ou modifie un serveur MCP : l'erreur générale, le nom
// (d'abord en modification), l'adresse et sa vérification, le mode de
// connexion et ses identifiants, les outils lus avant l'ajout, le nom puis
// l'avertissement. Elle dessine un `FeuilleServeurMcpModele`, qui lui survit
// le temps de finir une sonde ou un envoi.

#include "Core/Comptes/ConnecteursModele.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

#include <optional>

class FeuilleFormulaire;
class FeuilleServeurMcpModele;
class ModeleServeursMcp;
class QWidget;
class Session;

namespace FeuilleServeurMcp {
FeuilleFormulaire* creer(Session& session, ModeleServeursMcp* serveurs, VueMesServeurs vue,
                         std::optional<VueMonServeur> serveur, std::optional<DepartDAjout> depart,
                         QWidget* parent = nullptr);
FeuilleServeurMcpModele* modeleDe(const QWidget* feuille);
}  // namespace FeuilleServeurMcp
