#pragma once
// Ajouter une réponse à la note d'un fil : ses renvois aux bases de
// connaissance deviennent les titres des documents cités, puis le texte
// s'ajoute à la fin de la note par le service. La demande appartient à qui la
// porte (la session) : elle va au bout même si l'écran s'en va.

#include "Core/Modeles/Models/Message.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
struct NoteDetail;

namespace AjoutALaNote {
inline const QString ajoute = QStringLiteral("Ajouté à la note.");

// Le texte pour la note : « titre » à la place de chaque renvoi cité, rien
// pour un renvoi inconnu ou sans titre, les espaces remises en ordre.
QString texte(const QString& reponse, const QList<Citation>& citations);

// Ce que la page de la note donne : le jeton de son bail, et la note rendue
// par le service quand elle la reprend (sans : la note est annoncée modifiée).
struct Porte {
    std::optional<QString> jeton;
    std::function<void(const NoteDetail&)> integrer;
};

// Ajoute la réponse à la fin de la note. Rien pour un texte vide ; un message
// passager dit le succès ou l'échec (aucun pour une annulation).
QCoro::Task<> ajouter(API& api, QObject* proprietaire, QString note, QString reponse, QList<Citation> citations,
                      std::optional<Porte> porte);
}  // namespace AjoutALaNote
