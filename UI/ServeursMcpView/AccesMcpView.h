#pragma once
// La page de l'accès des clients d'IA extérieurs : l'adresse du serveur,
// l'adresse à clé (ou son absence) avec sa régénération confirmée, et leurs
// copies ; ou l'accès fermé par l'organisation. Elle dessine `AccesMcpModele`.

#include "Core/ServeursMcp/AccesMcpModele.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class EcranPousse;
class FeuilleLiee;
template <typename V>
class ChargeDe;

class AccesMcpView final : public QWidget {
    Q_OBJECT
public:
    explicit AccesMcpView(Session& session, QWidget* parent = nullptr);
    AccesMcpModele& modele() const { return *modele_; }
    BoutonDiscret* copierServeur() const { return copierServeur_; }
    BoutonDiscret* copierCle() const { return copierCle_; }
    BoutonDiscret* regenerer() const { return regenerer_; }
    Liaison<bool>& confirmerRegeneration() { return confirmer_; }
    FeuilleLiee* confirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const AccesMcp& acces);
    QWidget* adresse(const QString& texte, bool cle);
    BoutonDiscret* boutonRegenerer();
    void suivreRegeneration();

    AccesMcpModele* modele_;
    EcranPousse* cadre_;
    ChargeDe<AccesMcp>* charge_;
    QPointer<BoutonDiscret> copierServeur_;
    QPointer<BoutonDiscret> copierCle_;
    QPointer<BoutonDiscret> regenerer_;
    Liaison<bool> confirmer_;
    FeuilleLiee* confirmation_ = nullptr;
    bool montre_ = false;
};
