#pragma once
// Le formulaire de rapport d'un plantage (sur `RapportDErreurModele`,
// Core/Reglages) et la rangée de choix des formulaires de rapport.

#include "Core/Diagnostics/RapportDErreur.h"

#include <QtWidgets/QAbstractButton>

#include <functional>

class API;
class FeuilleFormulaire;
class RadioDeFeuille;
class RapportDErreurModele;

// Une rangée de choix : la radio, le libellé, le lavis quand elle est choisie.
class LigneDeRapport final : public QAbstractButton {
    Q_OBJECT
public:
    LigneDeRapport(QString libelle, bool choisi, std::function<void()> action, QWidget* parent = nullptr);
    bool choisi() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    // Le choix vient du formulaire, jamais d'une bascule.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override;
};

namespace RapportDErreurSheet {

// La feuille du formulaire ; `clore` est appelé quand elle se ferme ou que le rapport est parti.
FeuilleFormulaire* feuille(API* api, PlantageRapportable plantage, std::function<void()> clore,
                           QWidget* parent = nullptr);
RapportDErreurModele* modeleDe(const QWidget* feuille);

}  // namespace RapportDErreurSheet
