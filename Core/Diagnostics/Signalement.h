#pragma once
// Les règles du formulaire de signalement d'une réponse ou d'une note.

#include "Core/Modeles/Diagnostics/VueSignalements.h"

#include <QtCore/QString>

#include <optional>

namespace Signalement {

// Le commentaire le plus long, en unités UTF-16.
inline constexpr qsizetype borneDuCommentaire = 1000;

// Un identifiant donné par le service (un UUID, sans blanc autour) : seul un tel
// objet peut être signalé.
bool estUnIdentifiantServi(const QString& id);

// Le plus long début de caractères entiers qui tient dans la borne.
QString borner(const QString& texte);

// Le commentaire à envoyer : rogné, borné, rogné encore ; absent s'il est vide.
std::optional<QString> commentaire(const QString& texte);

// Un motif servi est choisi et aucun envoi n'est en cours.
bool peutEnvoyer(const std::optional<QString>& motif, const std::optional<VueSignalements>& vue, bool enCours);

// « Signaler cette réponse » ou « Signaler cette note ».
QString titre(const CibleDeSignalement& cible);

// Le corps d'un signalement, avec le commentaire nettoyé.
CorpsDeSignalement corps(const CibleDeSignalement& cible, const QString& motif, const QString& texte);

}  // namespace Signalement
