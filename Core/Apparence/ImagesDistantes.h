#pragma once
// Le téléchargement d'une image servie. Une adresse d'image peut nommer
// n'importe quel hôte : seules celles du service lui-même (même schéma, hôte
// et port que la base du client) passent par le client, avec ses en-têtes
// fixes et le cookie de session ; les autres partent nues (aucun en-tête du
// client, aucun cookie), et leur réponse ne touche jamais à la session.

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

class API;

namespace ImagesDistantes {

// Même origine (schéma, hôte sans casse, port effectif).
bool memeOrigine(const QUrl& a, const QUrl& b);

// Le corps d'une réponse 2xx. Lève APIError (http, transport) ou
// Annulation::Annulee quand `proprietaire` disparaît (le transfert s'arrête).
QCoro::Task<QByteArray> telecharger(API* api, QObject* proprietaire, QString adresse);

}  // namespace ImagesDistantes
