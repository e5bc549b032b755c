#pragma once
// L'agenda servi (ses réunions et leurs participants), lu strictement, et le
// choix de la réunion en cours ou à proposer autour d'un instant.

#include "Core/Json/Json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct VueParticipant {
    std::optional<QString> nom;
    QString email;
    bool soi = false;
    bool operator==(const VueParticipant&) const = default;
};
QUOREL_JSON(VueParticipant, nom, email, soi)
QUOREL_JSON_EXTERNE(VueParticipant)

struct VueReunion {
    QString id;
    QString titre;
    QString debut;
    QString fin;
    std::optional<QString> jour;
    std::optional<QString> heures;
    std::optional<QString> lieu;
    std::optional<QString> organisateur;
    std::optional<QString> lienVisio;
    QList<VueParticipant> participants;
    bool estReunion = false;
    bool operator==(const VueReunion&) const = default;
};
QUOREL_JSON(VueReunion, id, titre, debut, fin, jour, heures, lieu, organisateur, lienVisio, participants, estReunion)
QUOREL_JSON_EXTERNE(VueReunion)

struct VueAgenda {
    std::optional<QString> source;
    std::optional<QString> compte;
    QList<VueReunion> reunions;
    std::optional<QString> erreur;
    bool operator==(const VueAgenda&) const = default;
};
QUOREL_JSON(VueAgenda, source, compte, reunions, erreur)
QUOREL_JSON_EXTERNE(VueAgenda)

namespace AgendaServi {

// Un instant écrit "2025-03-04T09:00:00Z" ou "…+01:00", avec ou sans fraction
// de seconde ; rien pour tout autre texte (un jour seul compris).
std::optional<QDateTime> instant(const QString& texte);

// La réunion dont le début est le plus proche de `a`, entre `avant` secondes
// avant et `apres` secondes après (bornes comprises) ; la première l'emporte à
// distance égale. Seules comptent les réunions dont le début se lit.
std::optional<VueReunion> choisir(const QList<VueReunion>& parmi, const QDateTime& a, double avant, double apres);

// Les noms lisibles des invités autres que soi, dans l'ordre, sans doublon.
QStringList invites(const VueReunion& reunion);

}  // namespace AgendaServi
