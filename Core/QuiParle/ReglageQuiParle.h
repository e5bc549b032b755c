#pragma once
// Ce que l'identification des voix garde sur la machine : le niveau d'accès,
// le compte de l'accord, les règles et mots servis en cache (fichiers du
// dossier des données) et la disponibilité de l'option, mémorisée.

#include "Core/QuiParle/OptionQuiParle.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace ReglageQuiParle {

inline constexpr qsizetype MAX_REGLES = 65536;
inline constexpr qsizetype MAX_MOTS = 131072;

bool disponible();
Lecteur::NiveauDAcces niveau();
void retenirLeNiveau(Lecteur::NiveauDAcces niveau);
std::optional<QByteArray> reglesEnCache();
std::optional<QByteArray> motsEnCache();
void garderLesRegles(const QByteArray& regles);
void garderLesMots(const std::optional<QByteArray>& mots);
bool attendLeCompte();
void retenirLeTitulaire(const std::optional<QString>& empreinte);
void garderPourLeRetour(const std::optional<QString>& empreinte);
QString empreinte(const QString& compte);
void oublierLeCompte();
std::optional<QString> titreADeposer(const std::optional<QString>& titre);
std::optional<OptionQuiParle::Proposition> proposition(const EtatQuiParle& etat, const QStringList& suivies);
// Sessions au niveau « mesure » ouvertes depuis le lancement (fil principal).
qint64& seancesEnMesureOuvertes();

// Les tests posent leur dossier ; vide : le dossier des données de l'application.
void utiliserLeDossier(const QString& dossier);

}  // namespace ReglageQuiParle
