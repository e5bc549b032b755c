#pragma once
// Ce que disent et font les feuilles des ressources et du compte connecté,
// sans dessin : le titre du groupe, tout cocher ou tout retirer, basculer une
// clé, la description du compte et le titre de sa connexion. Un ensemble
// coché tient des clés, pas des rangées : une clé qui n'est plus servie compte.

#include "Core/Modeles/Models/Boot.h"
#include "Core/Modeles/VuesServies/VueComptes.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace RessourcesDuChat {

inline const QString rienDePartage = QStringLiteral("Rien n'est partagé avec vous dans cet espace.");
inline const QString toutCocher = QStringLiteral("Tout cocher");
inline const QString toutRetirer = QStringLiteral("Tout retirer");

// « 1 sur 3 interrogée », « 2 sur 3 interrogées ».
QString titreDuGroupe(qsizetype cochees, qsizetype total);
// L'action de l'en-tête : « Tout retirer » tant que l'ensemble n'est pas vide.
inline QString actionDeLEnTete(const QSet<QString>& cochees) {
    return cochees.isEmpty() ? toutCocher : toutRetirer;
}
// Vide l'ensemble, ou y met toutes les clés.
QSet<QString> toutOuRien(const QSet<QString>& cochees, const QStringList& cles);
QSet<QString> basculer(QSet<QString> cochees, const QString& cle);

QString descriptionDuCompte(const RessourceCompte& c);
// Le titre du bouton de connexion ; rien pour un compte connecté.
std::optional<QString> titreDeConnexion(const RessourceCompte& c);

}  // namespace RessourcesDuChat
