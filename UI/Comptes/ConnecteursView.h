#pragma once
// L'écran des connecteurs : les onglets servis, la liste des siens (une
// rangée par connecteur : pastille, nom, détail, origine, état ou bouton de
// connexion) ou le catalogue de ce qui s'ajoute ; une rangée pousse l'écran
// de son compte ou de ses serveurs, ou montre sa feuille d'information.
// Il dessine un `ConnecteursModele`.

#include "Core/Comptes/ConnecteursModele.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class BoutonCompact;
class EcranPousse;
class ModeleServeursMcp;
class Session;
template <typename V>
class ChargeDe;
template <typename T>
class PresentantUneValeur;

class ConnecteursView final : public QWidget {
    Q_OBJECT
public:
    explicit ConnecteursView(Session& session, QWidget* parent = nullptr);
    ConnecteursModele& modele() const { return *modele_; }
    // Le magasin des serveurs remis à la feuille d'ajout.
    ModeleServeursMcp& serveurs() const { return *serveurs_; }
    EcranPousse* ecran() const { return ecran_; }
    ChargeDe<VueConnecteurs>* charge() const { return charge_; }
    Segments* onglets() const { return onglets_; }
    // Les rangées de la liste montrée (boutons), dans l'ordre.
    const QList<QPointer<QAbstractButton>>& rangees() const { return rangees_; }
    // Le bouton de connexion d'une rangée montrée, par sa clé.
    BoutonCompact* boutonDe(const QString& cle) const;
    // L'écran poussé pour le détail en cours.
    QWidget* pousse() const { return pousse_; }
    PresentantUneValeur<VueLigneDeConnecteur>* feuilleDInformation() const { return information_; }
    PresentantUneValeur<AjoutDemande>* feuilleDAjout() const { return ajout_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void construireCadre();
    void remontrer();
    QWidget* contenu(const VueConnecteurs& vue);
    QWidget* liste(const VueConnecteurs& vue);
    QWidget* ligne(const VueLigneDeConnecteur& ligne);
    QWidget* statut(const VueLigneDeConnecteur& ligne);
    QList<QWidget*> catalogue(const VueConnecteurs& vue);
    QWidget* entree(const VueEntreeDeCatalogue& entree, const VueConnecteurs& vue);
    void pousser();
    void suivreEnCours();

    ConnecteursModele* modele_;
    ModeleServeursMcp* serveurs_;
    EcranPousse* ecran_ = nullptr;
    ChargeDe<VueConnecteurs>* charge_ = nullptr;
    QPointer<Segments> onglets_;
    QString aideMontree_;
    QList<QPointer<QAbstractButton>> rangees_;
    struct Connexion {
        VueLigneDeConnecteur ligne;
        QPointer<BoutonCompact> bouton;
    };
    QList<Connexion> boutons_;
    QPointer<QWidget> pousse_;
    Liaison<std::optional<VueLigneDeConnecteur>> informationMontree_;
    Liaison<std::optional<AjoutDemande>> ajoutMontre_;
    PresentantUneValeur<VueLigneDeConnecteur>* information_ = nullptr;
    PresentantUneValeur<AjoutDemande>* ajout_ = nullptr;
};
