#pragma once
// L'adresse du service : celle de production, ou celle que nomme la variable
// d'environnement QUOREL_SERVEUR (lue une fois par lancement).

#include <QtCore/QUrl>

#include <optional>

namespace Serveur {

// Fixée à la construction (réglage CMake QUOREL_SERVEUR_PRODUCTION).
const QUrl& production();
// L'adresse en vigueur pour ce lancement.
const QUrl& actuel();

// La règle appliquée à QUOREL_SERVEUR : rognée des espaces et tabulations,
// avec un schéma et un hôte ; "https" partout, "http" seulement vers la
// machine elle-même. Sans suite sinon.
std::optional<QUrl> depuisEnvironnement(const QString& valeur);

}  // namespace Serveur
