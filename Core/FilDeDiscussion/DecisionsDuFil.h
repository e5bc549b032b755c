#pragma once
// Ce que l'utilisateur a tranché et fermé dans le fil d'une conversation,
// gardé sur le disque (réglages locaux) d'un lancement à l'autre : une action
// tranchée ici garde sa carte et son issue tant qu'aucun message ne suit, un
// résultat de tâche fermé ne revient pas, quel que soit l'écran qui rouvre la
// conversation. Chaque mémoire est au compte qui l'a écrite (l'empreinte de
// son adresse) : elle attend son retour après une déconnexion, et un autre
// compte ne la lit pas. Au plus `conversationsGardees` conversations, les
// dernières touchées. Un contenu illisible se lit vide.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

class Session;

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

// Le compte d'une mémoire : l'empreinte de l'adresse du compte de la session,
// sans égard à la casse ; vide tant qu'elle n'est pas connue (rien ne se lit
// ni ne s'écrit alors).
QString compteDe(const Session* session);

Memoire de(const QString& compte, const QString& conversationId);
void trancher(const QString& compte, const QString& conversationId, const QString& actionId,
              const QString& dernierMessageId);
void fermer(const QString& compte, const QString& conversationId, const QString& actionId);
// N'en garde, pour cette conversation, que les actions que le service sert
// encore ; rend ce qui reste.
Memoire garderSeulement(const QString& compte, const QString& conversationId, const QSet<QString>& servies);
// Se joint à ce que la session oublie à la déconnexion : les mémoires écrites
// sans compte (avant qu'elles n'en portent un) ne sont qu'au compte qui part.
void oublierAvecLaSession();

}  // namespace DecisionsDuFil
