#pragma once
// L'écran « Réglages » : la carte du profil, la carte d'empreinte, la carte
// des réglages de l'assistant, celle du compte, la carte de souveraineté et
// le groupe « Informations ». Il dessine un `ReglagesModele` et pousse ses
// pages sur la pile où il se tient, jamais en feuille.

#include "Core/Reglages/ReglagesModele.h"
#include "UI/ReglagesView/InterrupteursLocaux.h"
#include "UI/UsageView/UsageView.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class EcranRacineFlottant;
class PileRacine;
class Session;
template <typename V>
class ChargeDe;

// La carte « Empreinte » : le mois en trois chiffres et l'équivalent en voiture. Toute la carte est un bouton.
class CarteEmpreinte final : public BoutonBase {
    Q_OBJECT
public:
    CarteEmpreinte(std::optional<UsagePersonnel> usage, std::function<void()> action, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

class ReglagesView final : public QWidget {
    Q_OBJECT
public:
    // `depuisPlus` : ouvert de l'onglet « Plus » ; les pages poussées y sortent de la colonne de détail.
    explicit ReglagesView(Session& session, bool depuisPlus = false, QWidget* parent = nullptr);

    ReglagesModele* modele() const { return modele_; }
    InterrupteursLocaux* locaux() const { return locaux_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    // La page poussée et sa destination, tant qu'elle est sur la pile.
    QWidget* pousse() const { return pousse_; }
    std::optional<DestinationReglage> destination() const;
    void ouvrir(DestinationReglage d);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QWidget* contenu(const DonneesReglages& d);
    QWidget* carteProfil(const Profil& profil);
    QWidget* carteDesReglages();
    QWidget* carteDuCompte();
    QWidget* carteSouverainete();
    // Le bloc des réunions : la visio et les applications tues, tant que les propositions sont actives.
    void remplirBlocReunions(QWidget* bloc);
    QWidget* page(DestinationReglage d);
    void redessiner();

    Session& session_;
    bool depuisPlus_;
    ReglagesModele* modele_;
    InterrupteursLocaux* locaux_;
    ChargeDe<DonneesReglages>* charge_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    QPointer<QWidget> pousse_;
    DestinationReglage destination_ = DestinationReglage::profil;
};
