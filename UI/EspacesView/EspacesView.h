#pragma once
// La page « Mes espaces » : une rangée par espace (avatar, nom, rôle), l'actif
// marqué, la rangée du passage en cours avec son rouet ; « Nouvelle
// organisation » ouvre la feuille de création. Elle dessine un `EspacesModele`.

#include "Core/Reglages/EspacesModele.h"
#include "UI/Composants/Liaison.h"

#include <QtWidgets/QWidget>

class EcranPousse;
class FeuilleFormulaire;
class FeuilleLiee;
class Session;
template <typename V>
class ChargeDe;

namespace NouvelEspaceSheet {
FeuilleFormulaire* creer(Session& session, NouvelEspaceModele::Cree cree, QWidget* parent = nullptr);
NouvelEspaceModele* modeleDe(const QWidget* feuille);
}  // namespace NouvelEspaceSheet

class EspacesView final : public QWidget {
    Q_OBJECT
public:
    explicit EspacesView(Session& session, QWidget* parent = nullptr);

    EspacesModele& modele() const { return *modele_; }
    ChargeDe<Espaces>* charge() const { return charge_; }
    const QList<QWidget*>& rangees() const { return rangees_; }
    FeuilleLiee* creation() const { return feuille_; }
    void ouvrirCreation() { creation_.definir(true); }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const Espaces& espaces);

    Session& session_;
    EspacesModele* modele_;
    ChargeDe<Espaces>* charge_;
    EcranPousse* ecran_;
    QList<QWidget*> rangees_;
    Liaison<bool> creation_{false};
    FeuilleLiee* feuille_;
    bool apparu_ = false;
};
