#pragma once
// Le raccourci global pris après la première image : demander au bus si le
// portail des raccourcis est là, ou saisir la touche sur une connexion X11 à
// part, attend que la fenêtre soit peinte. Une installation demandée avant
// part alors vers le moyen de ce bureau, dont les signaux passent par ici.

#include "Plateforme/Bureau/RaccourciDuBureau.h"

#include <functional>
#include <memory>

class RaccourciApresLaPremiereImage final : public Plateforme::RaccourciDuBureau {
public:
    using Choix = std::function<std::unique_ptr<Plateforme::RaccourciDuBureau>()>;
    explicit RaccourciApresLaPremiereImage(Choix choix = &Plateforme::RaccourciDuBureau::pourCeBureau);
    ~RaccourciApresLaPremiereImage() override;
    void installer() override;
    // La première image faite : le moyen se choisit, et s'installe s'il a été demandé.
    void liberer();

private:
    Choix choix_;
    std::unique_ptr<Plateforme::RaccourciDuBureau> moyen_;
    bool libere_ = false;
    bool demande_ = false;
};
