#pragma once
// Le journal de la session : une ligne à chaque moment qui compte pour la
// session du service (lancement, connexion, déconnexion, fermeture, 401…),
// avec le résumé des cookies de session tenus à cet instant. Un cookie n'y
// paraît que par son empreinte et son échéance, jamais par sa valeur.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkCookie>

#include <functional>

namespace JournalSession {

void noter(const QString& evenement, const QUrl& base);

QString resume(const QList<QNetworkCookie>& cookies, const std::function<bool(const QString& nom)>& estJeton,
               const QDateTime& maintenant);

// Huit chiffres hexadécimaux du SHA-256 de la partie de la valeur avant son
// premier "." ; vide quand cette partie est vide.
QString empreinte(const QString& valeur);

}  // namespace JournalSession
