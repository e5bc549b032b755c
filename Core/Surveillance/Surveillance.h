#pragma once
// Ce que le programme décide du client des rapports de plantage : ses
// réglages, la piste des écrans, les miettes qu'il laisse passer et le
// nettoyage de chaque événement avant qu'il parte (ni requête, ni
// utilisateur, ni empreinte de l'appareil, ni adresse d'objet).

#include "Plateforme/Rapports/ClientDeRapports.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace Surveillance {

// Démarre le client du processus (une fois, sur le fil principal, avant toute fenêtre).
void demarrer();
void demarrer(Plateforme::ClientDeRapports& client, const QString& adresse);
// L'adresse des rapports, réglage de la construction ("" : rien n'est envoyé).
QString adresseDesRapports();

// Une miette de navigation vers cet écran.
void pisteDEcran(const QString& ecran);

const QSet<QString>& pistesSures();
const QSet<QChar>& debutsDObjet();

std::optional<Plateforme::Miette> filtrerMiette(Plateforme::Miette miette);
// Le crochet du lancement précédent : un plantage va à `PlantagePrecedent`.
void crochetPrecedent(Plateforme::FinPrecedente fin, std::optional<Plateforme::EvenementRapporte> evenement);
Plateforme::EvenementRapporte filtrerEvenement(Plateforme::EvenementRapporte evenement);

// La première ligne d'un texte d'exception, bornée, sans description d'objet.
std::optional<QString> motifBorne(const std::optional<QString>& texte);
// "NomDeClasse" ou "NomDeClasse, 1200 × 800" pour la description d'objet qui
// ouvre `reste` ; l'adresse n'est jamais gardée.
std::optional<QString> objetDesigne(QStringView reste);

inline constexpr qsizetype borneDuMotif = 300;

}  // namespace Surveillance
