#pragma once
// Ce que l'utilisateur a tranché et fermé dans le fil d'une conversation,
// gardé sur le disque (réglages locaux) d'un lancement à l'autre : une action
// tranchée ici garde sa carte et son issue tant qu'aucun message ne suit, un
// résultat de tâche fermé ne revient pas, quel que soit l'écran qui rouvre la
// conversation. Au plus `conversationsGardees` conversations, les dernières
// touchées ; oublié à la déconnexion. Un contenu illisible se lit vide.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

namespace DecisionsDuFil {

inline const QString cle = QStringLiteral("quorel.discussions.decisions");
inline constexpr int conversationsGardees = 200;

struct Memoire {
    // L'action tranchée, vers l'id du dernier message au moment de la décision ("" sans message).
    QHash<QString, QString> tranchees;
    // Les actions dont le résultat de tâche a été fermé.
    QSet<QString> fermes;
    bool operator==(const Memoire&) const = default;
};

Memoire de(const QString& conversationId);
void trancher(const QString& conversationId, const QString& actionId, const QString& dernierMessageId);
void fermer(const QString& conversationId, const QString& actionId);
// N'en garde, pour cette conversation, que les actions que le service sert
// encore ; rend ce qui reste.
Memoire garderSeulement(const QString& conversationId, const QSet<QString>& servies);
// Se joint à ce que la session oublie à la déconnexion.
void oublierAvecLaSession();

}  // namespace DecisionsDuFil
