#pragma once
// La reprise d'un document produit dans une nouvelle discussion : le service
// crée la discussion autour du fichier ; la liste des discussions est relue,
// puis le brouillon est posé, la discussion demandée à la fenêtre et la
// phrase servie dite, dans cet ordre. Le travail appartient à la session.

#include "Core/Modeles/Models/GeneratedFile.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

class Session;

namespace RepriseDeFichier {
// Ne lève rien : tout se dit par la session et les messages passagers.
QCoro::Task<> lancer(GeneratedFile fichier, QPointer<Session> session);
}  // namespace RepriseDeFichier
