#pragma once
// Le signal de la session perdue : le service n'accepte plus le cookie de session.

#include <QtCore/QString>

#include <mutex>
#include <optional>

namespace SessionPerdue {

inline const QString notification = QStringLiteral("fr.quorel.sessionPerdue");

// Le drapeau du processus, toujours lu et écrit sous ce verrou.
std::mutex& verrou();
bool& drapeau();

void lever();  // lève le drapeau (sans poster)
void baisser();
bool estLeve();

// Vrai quand un nouveau cookie de session est arrivé pendant la requête :
// son 401 ne dit rien de la session actuelle.
bool jetonRemplace(const std::optional<QString>& auDepart, const std::optional<QString>& courant);

}  // namespace SessionPerdue
