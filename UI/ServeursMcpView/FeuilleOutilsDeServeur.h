#pragma once
// La feuille des outils d'un serveur : message, avertissements, résumé et
// « Actualiser les outils », puis la liste groupée. Chaque réponse du serveur
// la redessine ; elle se ferme quand le serveur n'est plus servi.

#include <QtCore/QString>

class FeuilleQuorel;
class ModeleServeursMcp;
class OutilsDeServeurModele;
class QWidget;
class Session;

namespace FeuilleOutilsDeServeur {
FeuilleQuorel* creer(Session& session, ModeleServeursMcp& serveurs, QString id, QString nom, QWidget* parent = nullptr);
OutilsDeServeurModele* modeleDe(const QWidget* feuille);
}  // namespace FeuilleOutilsDeServeur
