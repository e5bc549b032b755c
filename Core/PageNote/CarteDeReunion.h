#pragma once
// La carte de la réunion rattachée, sans son dessin : le texte de sa ligne de
// tête, ses rangées dépliées (origine et lien, lieu, visio, organisateur,
// participants, description) et la règle d'une description longue.

#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <QtCore/QUrl>

#include <optional>

namespace CarteDeReunion {

// Au-delà, une description se replie sur six lignes derrière « Afficher tout ».
constexpr int caracteresDeDescription = 180;
constexpr int lignesDeDescription = 6;

// Le titre et le moment présents et non vides, joints par " · ".
QString texteDeTete(const VueEvenementDeNote& e);
// Le nom accessible de la bascule et sa valeur.
QString nomAccessible(const VueEvenementDeNote& e);
QString valeurAccessible(bool ouverte);

// Une adresse qu'on peut ouvrir au-dehors (http ou https seulement).
std::optional<QUrl> adresse(const std::optional<QString>& texte);

struct Origine {
    std::optional<QString> texte;  // l'origine, non vide
    std::optional<QUrl> lien;      // « Ouvrir dans l'agenda »
    bool separateur = false;       // "·" entre les deux
};
std::optional<Origine> origine(const VueEvenementDeNote& e);

struct Organisateur {
    QString nom;
    QString infobulle;
};

struct Details {
    std::optional<Origine> origine;
    std::optional<QString> lieu;
    std::optional<QUrl> visio;
    QString texteVisio;
    std::optional<Organisateur> organisateur;
    std::optional<QString> participants;
    std::optional<QString> description;
};
Details details(const VueEvenementDeNote& e);

// Plus de 180 caractères, ou plus de six morceaux entre les fins de ligne (vides compris).
bool descriptionLongue(const QString& description);

}  // namespace CarteDeReunion
