#pragma once
// La page « Mesure d'usage » des réglages, écran poussé : l'explication du
// service, l'interrupteur (éteint pendant un envoi), la ligne d'erreur d'un
// changement refusé, et le lien vers la politique. Elle dessine un
// `MesureDUsageModele`.

#include "Core/Reglages/MesureDUsageModele.h"

#include <QtWidgets/QWidget>

class EcranPousse;
class LigneBascule;
class Session;
template <typename V>
class ChargeDe;

class MesureDUsageView final : public QWidget {
    Q_OBJECT
public:
    explicit MesureDUsageView(Session& session, QWidget* parent = nullptr);

    MesureDUsageModele& modele() const { return *modele_; }
    ChargeDe<VueMesureDUsage>* charge() const { return charge_; }
    // La rangée de l'interrupteur du réglage montré ; aucune avant lui.
    LigneBascule* bascule() const { return bascule_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const VueMesureDUsage& vue);

    MesureDUsageModele* modele_;
    ChargeDe<VueMesureDUsage>* charge_;
    EcranPousse* ecran_;
    LigneBascule* bascule_ = nullptr;
    bool apparu_ = false;
};
