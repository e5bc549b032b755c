#pragma once
// Les règles pures des écrans MCP : le comportement d'un outil (autoriser,
// demander, bloquer) changé en le plus petit réglage, par outil ou par
// groupe ; le brouillon des outils lus avant l'enregistrement ; et les règles
// du formulaire d'un serveur (champ manquant, identifiants du mode).

#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace ServeursMcp {

// Réglable, et d'une définition connue (empreinte non vide).
bool reglable(const VueOutil& outil);

std::optional<ReglageDOutil> reglagePourComportement(const VueOutil& outil, const QString& comportement);
QList<ReglageDOutil> reglagesPourGroupe(const QList<VueOutil>& outils, const QString& groupe,
                                        const QString& comportement);
std::optional<QString> comportementDuGroupe(const QList<VueOutil>& outils, const QString& groupe);
// « 3 outils réglés sur « Demander ». » ; rien sous 1.
std::optional<QString> messageDeGroupe(const QString& libelle, int nombre);
QString resumeDuBrouillon(const QList<VueOutil>& outils, const QList<VueComportement>& comportements);
QList<VueOutil> appliquerAuBrouillon(QList<VueOutil> outils, const QList<ReglageDOutil>& reglages);
QList<OutilVu> outilsDeCreation(const QList<VueOutil>& outils);

const QList<VueComportement>& comportementsDeRepli();
const QList<VueGroupe>& groupesDeRepli();

// La clé du premier champ requis encore vide ; un secret fait d'espaces est rempli.
std::optional<QString> champManquant(const VueMode& mode, const SaisieDeMode& saisie, bool clientRequis);
// Les identifiants du mode seulement, sans valeur vide, tels que tapés.
SaisieDeMode saisieDuMode(const std::optional<VueMode>& mode, const SaisieDeMode& saisie);

}  // namespace ServeursMcp
