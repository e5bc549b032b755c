#pragma once
// Les sourdines de l'utilisateur (les applications pour lesquelles rien
// n'est proposé ni capté), rangées dans les réglages locaux en JSON sous
// "quorel.veille.sourdines", avec un cache partagé. Chaque changement est
// annoncé par la notification "quorel.veille.sourdinesChangees".
// Fil principal seulement.

#include "Core/Captation/Constat.h"

#include <QtCore/QString>

#include <optional>

namespace Captation {

class MagasinSourdines final {
public:
    static const QString cle;           // "quorel.veille.sourdines"
    static const QString cleAncienne;   // "quorel.veille.applicationsMuettes"
    static const QString notification;  // "quorel.veille.sourdinesChangees"

    // Le cache, rempli par la première lecture.
    static EtatSourdines sourdines();
    // Met en cache, écrit (même sans changement) et annonce ce qui a changé.
    static void poser(const EtatSourdines& etat);

    // Lit les réglages : un document illisible ne fait taire aucune
    // application ; sans document, l'ancienne liste de noms est convertie,
    // écrite, puis effacée une fois l'écriture faite.
    static EtatSourdines lireSourdines();
    static bool ecrire(const EtatSourdines& etat);

    static const std::optional<EtatSourdines>& sourdinesLues();
    // Les tests repartent d'un cache vide.
    static void oublierCache();
};

}  // namespace Captation
