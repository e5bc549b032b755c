#pragma once
// Le changement de débit d'un signal mono en flottants, qui garde son état
// d'un bloc à l'autre (libsoxr).

#include <cstddef>
#include <memory>
#include <vector>

namespace Plateforme {

class Reechantillonneur {
public:
    // Sans convertisseur possible, `valide()` est faux.
    Reechantillonneur(double debitEntree, double debitSortie);
    ~Reechantillonneur();
    Reechantillonneur(const Reechantillonneur&) = delete;
    Reechantillonneur& operator=(const Reechantillonneur&) = delete;

    bool valide() const { return etat_ != nullptr; }
    double debitEntree() const { return entree_; }
    double debitSortie() const { return sortie_; }

    // Ajoute à `sortie` ce que donne ce bloc (parfois rien : le filtre garde
    // sa latence) ; faux sur une erreur.
    bool convertir(const float* echantillons, std::size_t nombre, std::vector<float>& sortie);
    // La fin du signal : ce que le filtre retenait encore.
    bool vider(std::vector<float>& sortie);

private:
    struct Etat;
    double entree_;
    double sortie_;
    Etat* etat_ = nullptr;
};

}  // namespace Plateforme
