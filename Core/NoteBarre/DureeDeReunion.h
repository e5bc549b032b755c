#pragma once
// La durée enregistrée d'une réunion, la même partout où elle se montre : ce
// que le service en compte, plus une séance déposée d'ici qu'il ne compte pas
// encore (son traitement dure), plus la séance qui s'enregistre. Une réunion
// reprise additionne ainsi ses séances, pendant l'enregistrement comme après l'arrêt.

#include <optional>

namespace NoteBarre {

// Une réunion comptée : sa durée en secondes et le nombre de ses séances.
struct CompteDeReunion {
    double duree = 0;
    int seances = 0;
    bool operator==(const CompteDeReunion&) const = default;
};

// Le compte tenu pour vrai : celui du service, sauf quand celui d'un dépôt
// d'ici tient plus de séances (le service ne l'a pas encore compté). Une durée
// hors des nombres finis positifs compte pour zéro.
CompteDeReunion compteConnu(const CompteDeReunion& servi, const std::optional<CompteDeReunion>& depose);
// Le compte après le dépôt d'une séance de `seance` secondes.
CompteDeReunion apresLaSeance(const CompteDeReunion& avant, double seance);
// La durée d'une réunion qui s'enregistre : le compte connu et la séance en cours.
double dureeEnDirect(const CompteDeReunion& connu, double seance);

}  // namespace NoteBarre
