#pragma once
// Les fournisseurs d'identité par lesquels on peut se connecter, et les
// textes qui les nomment.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

enum class FournisseurDeConnexion { google, microsoft, apple };

namespace Fournisseurs {

// Dans l'ordre de toutes les listes qui en dérivent.
const QList<FournisseurDeConnexion>& tous();
QString valeurBrute(FournisseurDeConnexion f);  // segment de chemin, clé des capacités
std::optional<FournisseurDeConnexion> depuisValeurBrute(const QString& valeur);
QString nom(FournisseurDeConnexion f);

// "Google", "Google et Apple", "Google, Microsoft et Apple" ; `liaison` avant le dernier ("ou" : "Google ou Apple").
QString phrase(const QList<FournisseurDeConnexion>& liste, const QString& liaison = QStringLiteral("et"));
QString mentionDeConsentement(const QList<FournisseurDeConnexion>& liste);

}  // namespace Fournisseurs

// La phrase montrée pour un code d'erreur rendu par la connexion d'un fournisseur.
QString messageRetourNatif(const QString& code, FournisseurDeConnexion fournisseur);
