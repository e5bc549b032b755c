#pragma once
// L'écran des serveurs MCP : sous le cadre d'un écran poussé, le chargement,
// puis la note de pied, une carte par serveur (ou la carte vide), le bouton
// d'ajout ; le refus de l'organisation et les serveurs inertes quand elle
// n'autorise pas les connecteurs personnels. Il dessine `EcranServeursMcp`.

#include "Core/Apparence/ElementMenu.h"
#include "Core/ServeursMcp/EcranServeursMcp.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class EcranPousse;
class FeuilleLiee;
class Session;
template <typename V>
class ChargeDe;
template <typename T>
class PresentantUneValeur;

class ServeursMcpView final : public QWidget {
    Q_OBJECT
public:
    ServeursMcpView(Session& session, std::optional<QString> seul = std::nullopt,
                    std::optional<QString> titre = std::nullopt, QWidget* parent = nullptr);
    EcranServeursMcp& ecran() const { return *ecran_; }
    EcranPousse* cadre() const { return cadre_; }
    ChargeDe<VueMesServeurs>* charge() const { return charge_; }

    // Les boutons d'une carte montrée, par identifiant de serveur.
    BoutonCompact* boutonPrincipal(const QString& id) const;
    BoutonPlusDActions* boutonActions(const QString& id) const;
    BoutonCompact* boutonAjouter() const { return ajouter_; }
    // Le menu « Actions du connecteur » d'un serveur.
    ElementsMenu elementsDuMenu(const VueMonServeur& serveur);

    Liaison<std::optional<RetraitDemande>>& aRetirer() { return aRetirer_; }
    Liaison<std::optional<ServeurVise>>& outilsDe() { return outilsDe_; }
    Liaison<std::optional<ServeurVise>>& aModifier() { return aModifier_; }
    Liaison<bool>& ajout() { return ajout_; }
    PresentantUneValeur<RetraitDemande>* confirmation() const { return confirmation_; }
    FeuilleLiee* feuilleDAjout() const { return feuilleDAjout_; }
    PresentantUneValeur<ServeurVise>* modification() const { return modification_; }
    PresentantUneValeur<ServeurVise>* feuilleDesOutils() const { return outils_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const VueMesServeurs& vue);
    QWidget* carte(const VueMonServeur& serveur);
    QWidget* carteInerte(const VueServeurInerte& serveur);
    void suivreOccupe();

    EcranServeursMcp* ecran_;
    EcranPousse* cadre_ = nullptr;
    ChargeDe<VueMesServeurs>* charge_ = nullptr;
    bool montre_ = false;
    struct Boutons {
        QString id;
        bool inerte = false;
        QPointer<BoutonCompact> principal;
        QPointer<BoutonPlusDActions> actions;
    };
    QList<Boutons> boutons_;
    QPointer<BoutonCompact> ajouter_;
    Liaison<std::optional<RetraitDemande>> aRetirer_;
    Liaison<std::optional<ServeurVise>> outilsDe_;
    Liaison<std::optional<ServeurVise>> aModifier_;
    Liaison<bool> ajout_;
    PresentantUneValeur<RetraitDemande>* confirmation_ = nullptr;
    FeuilleLiee* feuilleDAjout_ = nullptr;
    PresentantUneValeur<ServeurVise>* modification_ = nullptr;
    PresentantUneValeur<ServeurVise>* outils_ = nullptr;
};
