#pragma once
// La paire de preuve d'une connexion par fournisseur (méthode S256) : un
// vérificateur gardé par l'application et son défi envoyé dans l'adresse de départ.

#include <QtCore/QString>

namespace Pkce {

struct Paire {
    QString verificateur;  // 64 caractères base64url
    QString defi;          // 43 caractères : base64url du SHA-256 du vérificateur
};

Paire paire();
QString defiDe(const QString& verificateur);

}  // namespace Pkce
