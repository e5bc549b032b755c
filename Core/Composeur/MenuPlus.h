#pragma once
// Le menu « + » du composeur, tiré des réglages du fil et de la session :
// ajouter une image, joindre un document, puis les feuilles du modèle (ou du
// niveau), des bases, des connecteurs, des boîtes et du compte, chacune avec
// le nombre de cochées sur le nombre offert.

#include "Core/Apparence/Picto.h"
#include "Core/Composeur/FeuilleDuComposeur.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

class Session;
struct ReglagesDeSaisie;

struct MenuPlus {
    struct Compte {
        QString libelle;
        qsizetype coches = 0;
        qsizetype offerts = 0;
    };
    std::optional<QString> reflexion;  // sans niveaux servis, absent
    std::pair<qsizetype, qsizetype> bases;
    std::pair<qsizetype, qsizetype> connexions;
    std::pair<qsizetype, qsizetype> boites;
    std::optional<Compte> compte;

    // `niveau` : l'id du niveau en vigueur pour le fil (celui des réglages,
    // du fil ou le défaut).
    static MenuPlus depuis(const ReglagesDeSaisie& reglages, const Session& session, qint64 niveau);

    struct Ligne {
        enum class Action { image, document, feuille };
        Picto picto;
        QString titre;
        std::optional<QString> detail;
        bool chevron = false;
        Action action = Action::image;
        FeuilleDuComposeur feuille = FeuilleDuComposeur::modele;
        bool separateurAvant = false;
        bool operator==(const Ligne&) const = default;
    };
    // Les rangées montrées, dans l'ordre.
    QList<Ligne> lignes() const;

    static QString nombre(std::pair<qsizetype, qsizetype> n);
};
