#pragma once
// La ligne « Ajouter une propriété » au pied du bloc et son volet : la liste
// des propriétés disponibles avec sa recherche, puis les genres d'un nom tapé.

#include "Core/PageNote/AjoutDePropriete.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/VoletDeMenu.h"

#include <functional>

class MenuAjoutPropriete final : public VoletDeMenu {
    Q_OBJECT
public:
    struct Entrees {
        QList<ProprieteDisponible> disponibles;
        QList<GenreDePropriete> genres;
        std::function<void(const ProprieteDisponible&)> choisir;
        std::function<void(const QString& nom, const QString& genre)> creer;
        std::function<void()> nouvelle;
        std::function<void(bool)> surOuverture;
    };
    explicit MenuAjoutPropriete(Entrees entrees, QWidget* parent = nullptr);
    // Le modèle et le panneau du volet ouvert, absents volet fermé.
    AjoutDeProprieteModele* modele() const { return modele_; }
    PanneauDeMenu* panneau() const { return panneau_; }

private:
    QWidget* construire(VoletDeMenu::Fermer fermer);
    Entrees entrees_;
    QPointer<AjoutDeProprieteModele> modele_;
    QPointer<PanneauDeMenu> panneau_;
};
