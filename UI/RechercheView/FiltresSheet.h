#pragma once
// La feuille des filtres de la recherche de documents : les facettes à
// valeurs, en deux groupes, chacune déployable pour cocher ses valeurs. Les
// choix changent tout de suite ; la recherche ne part qu'à la fermeture,
// quelle qu'elle soit, par `apres`.

#include "UI/Cadres/FeuilleQuorel.h"

#include <functional>

class FiltresDeRecherche;
template <typename Valeur>
class ChargeDe;
struct FacettesRecherche;

class FiltresSheet final : public FeuilleQuorel {
    Q_OBJECT
public:
    FiltresSheet(FiltresDeRecherche* filtres, std::function<void()> apres, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void actualiser();
    QWidget* contenuDe(const FacettesRecherche& f);

    FiltresDeRecherche* filtres_;
    std::function<void()> apres_;
    ChargeDe<FacettesRecherche>* charge_;
    bool ouverte_ = false;
};
