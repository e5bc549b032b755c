#pragma once
// L'écran des comptes connectés : une carte par compte (état, explication,
// capacités, message, boutons), ses notes de pied, la confirmation d'une
// déconnexion. Il dessine un `ComptesModele`.

#include "Core/Comptes/ComptesModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoutonDiscret;
class BoutonPrincipal;
class EcranPousse;
class Session;
template <typename V>
class ChargeDe;
template <typename T>
class PresentantUneValeur;

class ComptesView final : public QWidget {
    Q_OBJECT
public:
    ComptesView(Session& session, std::optional<QString> seul = std::nullopt,
                std::optional<QString> titre = std::nullopt, std::optional<QString> information = std::nullopt,
                QWidget* parent = nullptr);
    ComptesModele& modele() const { return *modele_; }
    EcranPousse* ecran() const { return ecran_; }
    ChargeDe<VueComptes>* charge() const { return charge_; }
    // Les boutons de chaque carte montrée, par `appId`.
    BoutonPrincipal* boutonPrincipal(const QString& appId) const;
    BoutonDiscret* boutonDeconnecter(const QString& appId) const;
    // Le compte dont la déconnexion attend la confirmation.
    Liaison<std::optional<VueCompte>>& aDeconnecter() { return aDeconnecter_; }
    PresentantUneValeur<VueCompte>* confirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void construireCadre();
    QWidget* contenu(const VueComptes& vue);
    QWidget* carte(const VueCompte& compte);
    void suivreEnCours();

    ComptesModele* modele_;
    EcranPousse* ecran_ = nullptr;
    ChargeDe<VueComptes>* charge_ = nullptr;
    QString aideMontree_;
    bool enFeuille_ = false;
    bool montre_ = false;
    struct Boutons {
        QString appId;
        QPointer<BoutonPrincipal> principal;
        QPointer<BoutonDiscret> deconnecter;
    };
    QList<Boutons> boutons_;
    Liaison<std::optional<VueCompte>> aDeconnecter_;
    PresentantUneValeur<VueCompte>* confirmation_ = nullptr;
};
