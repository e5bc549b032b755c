#pragma once
// Le rapport d'erreur d'un plantage : l'écran montré au moment du plantage (la
// mémoire du dernier écran, copiée une fois au lancement avant que rien ne
// l'écrase), le plantage à rapporter, et les règles du formulaire.

#include "Core/Defauts.h"
#include "Core/Modeles/Diagnostics/VueRapportDErreur.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

// Un écran de l'application : son genre ("accueil", "note", "fenetre-de-note"…,
// 1 à 40 caractères de a à z ou "-") et l'UUID de l'objet montré.
struct DernierEcran {
    QString genre;
    std::optional<QString> id;
    bool operator==(const DernierEcran&) const = default;
};

// Un plantage de la session précédente que l'on peut rapporter.
struct PlantageRapportable {
    std::optional<QString> reference;  // l'événement chez le service de rapports
    std::optional<QDateTime> survenu;
    std::optional<DernierEcran> ecran;

    // `reference`, ou "sans-reference".
    QString identite() const;

    bool operator==(const PlantageRapportable&) const = default;
};

namespace MemoireDEcran {

inline const QString cle = QStringLiteral("quorel.rapport.dernierEcran");

// Copie la mémoire laissée par la session précédente ; une fois au lancement,
// avant tout écran.
void preparer(Defauts& defauts);
// La copie du lancement ; absente avant `preparer` et après `oublier`.
const std::optional<DernierEcran>& auLancement();

// Lit une mémoire écrite ("genre|identifiant" ou "genre|").
std::optional<DernierEcran> lu(const std::optional<QString>& texte);

// Retient l'écran montré ; l'identifiant n'est écrit que s'il est un UUID.
void ecrire(Defauts& defauts, const QString& genre, const std::optional<QString>& id);
// À la déconnexion : la mémoire et la copie du lancement sont oubliées.
void oublier(Defauts& defauts);

}  // namespace MemoireDEcran

namespace RapportDErreur {

inline constexpr qsizetype genreMax = 40;

// Un genre d'écran valable : 1 à 40 caractères, chacun de a à z ou "-".
bool estUnGenre(const QString& genre);

// L'adresse du formulaire, avec le genre de l'écran planté quand il est valable.
QString cheminDeVue(const std::optional<DernierEcran>& ecran);

// Un UUID sous sa forme textuelle (8-4-4-4-12 chiffres hexadécimaux, toute casse).
bool estUnIdentifiant(const QString& texte);

// Le plus long début du texte d'au plus `max` points de code, coupé entre deux caractères.
QString borner(const QString& texte, qint64 max);

// Le texte sans blancs ni fins de ligne à ses bouts ; absent s'il n'en reste rien.
std::optional<QString> description(const QString& texte);

// Une ressource est choisie parmi celles du formulaire chargé, et aucun envoi n'est en cours.
bool peutEnvoyer(const std::optional<QString>& ressource, const std::optional<VueRapportDErreur>& vue, bool enCours);

// Le corps du rapport tel que le formulaire le remplit.
CorpsDeRapportDErreur corps(const PlantageRapportable& plantage, const VueRapportDErreur& vue, const QString& ressource,
                            const std::optional<QString>& frequence, const QString& texte);

// Le système (« Linux 6.1 ») et le modèle de la machine, lus à chaque appel.
QString systeme();
std::optional<QString> appareil();

// Le texte du système pour une version du noyau ("6.1.0-13-amd64" → « Linux 6.1 »).
QString systemePour(const QString& versionDuNoyau);
// Le modèle lu dans un fichier du micrologiciel : jusqu'au premier zéro ou saut de ligne, rogné.
std::optional<QString> appareilDepuis(const QByteArray& brut);

}  // namespace RapportDErreur
