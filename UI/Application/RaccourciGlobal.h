#pragma once
// Le raccourci global Ctrl+Alt+Espace : depuis n'importe quelle application,
// il montre la fenêtre principale et demande une nouvelle conversation. Et
// l'ouverture de l'application à l'ouverture de session.

#include "Plateforme/Bureau/RaccourciDuBureau.h"

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace RaccourciGlobal {

// Le moyen de prendre le raccourci (choisi au démarrage ; les tests, la doublure).
void utiliser(std::unique_ptr<Plateforme::RaccourciDuBureau> moyen);
// Une fois : les installations suivantes ne changent rien. Un refus est noté au journal.
void installer();
bool installe();
// La ligne du journal d'un refus.
QString ligneDeRefus(int code);
// Les tests repartent de rien.
void oublier();

}  // namespace RaccourciGlobal

namespace DemarrageAuLogin {
// Rien en cas de succès, sinon le texte de l'échec.
std::optional<QString> poser(bool actif);
}  // namespace DemarrageAuLogin
