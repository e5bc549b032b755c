#pragma once
// L'écran d'accueil : le salut et l'image de l'heure, la bannière des
// communications de la place "accueil", les dernières notes, les
// discussions et les projets de l'accueil servi. Dans la colonne de détail,
// les boutons « Nouvelle discussion » et « Nouvelle note » ; en disposition
// compacte, « Rechercher » et ce que l'écran pousse sur sa propre pile.
// Il dessine un `AccueilModele`, qui lit l'accueil tant qu'il est montré.

#include "Core/Accueil/AccueilModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include "UI/Annonce/BanniereDeCommunication.h"
class BoutonFlottantAMenu;
#include "UI/AccueilView/PiecesDAccueil.h"
class ChampFlottant;
class EcranRacineFlottant;
class FeuilleLiee;
class PileRacine;
#include "UI/AccueilView/SectionAVenir.h"
class Session;
template <typename V>
class ChargeDe;

class AccueilView final : public QWidget {
    Q_OBJECT
public:
    // `nouvelleNote` : l'intention « nouvelle note » du programme, sa fenêtre principale devant.
    AccueilView(Session& session, std::function<void()> nouvelleNote, QWidget* parent = nullptr);
    ~AccueilView() override;

    // La colonne de la grande disposition, marges comprises.
    static constexpr double largeurDeLaColonne = 880;

    AccueilModele& modele() const { return *modele_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    ChargeDe<VueAccueil>* charge() const { return charge_; }
    BanniereDeCommunication* banniere() const { return banniere_; }
    ChampFlottant* champ() const { return champ_; }
    // Le champ en carte de la disposition compacte, tant qu'elle est montrée.
    ChampEnCarte* champEnCarte() const { return champEnCarte_; }
    // L'ornement de l'en-tête compact (l'image de l'heure), caché sans image.
    QWidget* ornement() const { return ornement_; }
    SectionAVenir* aVenir() const { return section_; }
    // L'écran poussé par l'accueil, tant qu'il l'est.
    QWidget* pousse() const { return pousse_; }
    // La feuille « Nouveau projet », tant qu'elle est ouverte.
    FeuilleLiee* creation() const { return feuille_; }
    void ouvrirCreation() { creationProjet_.definir(true); }
    // La feuille « Préférences de l'agenda », tant qu'elle est ouverte.
    FeuilleLiee* preferences() const { return feuillePreferences_; }
    void ouvrirLesPreferences() { preferencesOuvertes_.definir(true); }
    // Le menu « Créer » de la disposition compacte.
    BoutonFlottantAMenu* menuCreer() const { return creer_; }
    // Crée une recette et l'ouvre ; une seule à la fois.
    void nouvelleRecette();
    bool creationDeRecette() const { return creationDeRecette_; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* page(const VueAccueil& vue);
    QWidget* sections(const VueAccueil& vue);
    QWidget* contexte(const VueAccueil& vue, QWidget* parent);
    void poserLesMarges(bool enDetail);
    // Grande disposition : le bord droit de la page s'écarte de la carte d'annonce posée dans le coin.
    void suivreLaCarte();
    // Le titre et l'ornement compacts d'après l'état lu.
    void suivreLEtat();
    void suivreLaPile();
    // Refait la section « À venir » (le geste en cours, la page lue).
    void refaireAVenir();

    Session& session_;
    AccueilModele* modele_;
    EcranRacineFlottant* ecran_ = nullptr;
    PileRacine* pile_ = nullptr;
    ChargeDe<VueAccueil>* charge_ = nullptr;
    QPointer<BanniereDeCommunication> banniere_;
    ChampFlottant* champ_ = nullptr;
    QPointer<ChampEnCarte> champEnCarte_;
    QWidget* ornement_ = nullptr;
    QPointer<QWidget> marges_;
    int ecartDeLaCarte_ = 0;
    // La disposition de la page ou du squelette posés.
    std::optional<bool> dispositionMontree_;
    QPointer<QWidget> porteAVenir_;
    QPointer<SectionAVenir> section_;
    QPointer<QWidget> pousse_;
    Liaison<bool> creationProjet_{false};
    FeuilleLiee* feuille_ = nullptr;
    Liaison<bool> preferencesOuvertes_{false};
    bool connecteursApresLaFeuille_ = false;
    FeuilleLiee* feuillePreferences_ = nullptr;
    QWidget* porteCreer_ = nullptr;
    BoutonFlottantAMenu* creer_ = nullptr;
    bool creationDeRecette_ = false;
    void feuilleDesPreferencesFermee();
};
