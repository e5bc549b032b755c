#pragma once
// La réunion d'agenda d'une note : la demande qui nomme une réunion servie ou
// décrit un événement de l'appareil, son rattachement à une note et son
// détachement. La même demande est l'`evenement` d'une note créée.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// L'instantané d'un événement des agendas de l'appareil.
struct API::EvenementAppareil {
    struct Personne {
        std::optional<QString> nom;
        std::optional<QString> email;
        std::optional<QString> reponse;
        bool soi = false;
        bool organisateur = false;
        bool operator==(const Personne&) const = default;
    };

    QString id;
    QString titre;
    QString debut;
    QString fin;
    std::optional<QString> lieu;
    std::optional<QString> lienVisio;
    std::optional<QString> lien;
    std::optional<Personne> organisateur;
    QList<Personne> participants;
    std::optional<QString> description;
    bool operator==(const EvenementAppareil&) const = default;
};
QUOREL_JSON(API::EvenementAppareil::Personne, nom, email, reponse, soi, organisateur)
QUOREL_JSON_EXTERNE(API::EvenementAppareil::Personne)
QUOREL_JSON(API::EvenementAppareil, id, titre, debut, fin, lieu, lienVisio, lien, organisateur, participants,
            description)
QUOREL_JSON_EXTERNE(API::EvenementAppareil)

// "appareil" avec son `evenement`, ou la source de l'agenda servi avec l'`id` de la réunion.
struct API::DemandeReunion {
    QString source;
    std::optional<QString> id;
    std::optional<EvenementAppareil> evenement;
    bool operator==(const DemandeReunion&) const = default;
};
QUOREL_JSON(API::DemandeReunion, source, id, evenement)
QUOREL_JSON_EXTERNE(API::DemandeReunion)
