#pragma once
// La page « Prestataires d'IA » des réglages, écran poussé : l'accord tel que
// le service le décrit (titre, introduction, prestataires, notes, date de
// l'accord, politique), « Réessayer » quand le service est indisponible, et
// « Retirer mon accord » après confirmation. Elle dessine un
// `PrestatairesIAModele`.

#include "Core/Reglages/PrestatairesIAModele.h"
#include "UI/Composants/Liaison.h"

#include <QtWidgets/QWidget>

class BoutonDiscret;
class EcranPousse;
class FeuilleLiee;
class Session;
template <typename V>
class ChargeDe;

class PrestatairesIAView final : public QWidget {
    Q_OBJECT
public:
    explicit PrestatairesIAView(Session& session, QWidget* parent = nullptr);

    PrestatairesIAModele& modele() const { return *modele_; }
    ChargeDe<VueAccordIA>* charge() const { return charge_; }
    FeuilleLiee* confirmation() const { return feuille_; }
    void demanderLeRetrait() { demande_.definir(true); }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const VueAccordIA& vue);

    PrestatairesIAModele* modele_;
    ChargeDe<VueAccordIA>* charge_;
    EcranPousse* ecran_;
    Liaison<bool> demande_{false};
    FeuilleLiee* feuille_;
    bool apparu_ = false;
};
