#pragma once
// Une connexion par fournisseur, jusqu'au cookie de session : paire de preuve,
// adresse de départ ouverte dans le navigateur, lecture du retour, échange du
// sceau contre la session. La suite (lecture du démarrage) revient à la session.

#include "Core/ConnexionSociale/FournisseurDeConnexion.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class API;
class AuthentificationWeb;

struct IssueConnexionSociale {
    bool etablie = false;  // le service a posé le cookie de session
    QString erreur;        // le texte à montrer ; vide après une annulation ou un succès
    bool operator==(const IssueConnexionSociale&) const = default;
};

QCoro::Task<IssueConnexionSociale> connexionSociale(API& api, AuthentificationWeb& web, QObject* proprietaire,
                                                    FournisseurDeConnexion fournisseur);
