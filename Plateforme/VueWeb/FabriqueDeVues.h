#pragma once
// Les vues web qui partagent un profil privé : un profil neuf par génération
// (à chaque déconnexion), gardé tant qu'une de ses vues vit. Le moteur a sa
// fabrique (VueWebMoteur.h) ; la doublure fait des vues en mémoire et note
// le profil de chacune.

#include "Plateforme/VueWeb/VueWeb.h"

#include <memory>

namespace Plateforme {

class ProfilWeb {
public:
    virtual ~ProfilWeb() = default;
};

class FabriqueDeVues {
public:
    virtual ~FabriqueDeVues() = default;
    virtual std::shared_ptr<ProfilWeb> nouveauProfil() = 0;
    // Une vue dans ce profil ; l'appelant en devient le propriétaire.
    virtual VueWeb* nouvelleVue(const std::shared_ptr<ProfilWeb>& profil) = 0;
};

class FabriqueDeVuesEnMemoire final : public FabriqueDeVues {
public:
    std::shared_ptr<ProfilWeb> nouveauProfil() override {
        auto p = std::make_shared<ProfilWeb>();
        profils.append(p);
        return p;
    }
    // La vue garde son profil jusqu'à sa destruction, comme celle du moteur.
    VueWeb* nouvelleVue(const std::shared_ptr<ProfilWeb>& profil) override {
        auto* v = new VueWebEnMemoire;
        vues.append({v, profil});
        auto garde = std::make_shared<std::shared_ptr<ProfilWeb>>(profil);
        QObject::connect(v, &QObject::destroyed, [garde] { garde->reset(); });
        return v;
    }

    QList<std::weak_ptr<ProfilWeb>> profils;
    QList<QPair<QPointer<VueWebEnMemoire>, std::weak_ptr<ProfilWeb>>> vues;
};

}  // namespace Plateforme
