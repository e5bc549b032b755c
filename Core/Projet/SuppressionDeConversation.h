#pragma once
// La suppression d'une conversation depuis un projet : elle quitte aussitôt
// la liste de la session ; un échec (pas une annulation) se dit en message
// et l'y remet à sa place. Rien ne tient à une vue : la suppression partie finit.

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class Session;

namespace Projets {
// Vrai quand le serveur a supprimé la conversation.
QCoro::Task<bool> supprimerConversation(QPointer<Session> session, QString id);
}  // namespace Projets
