#pragma once
// Une rangée des propriétés d'une note : le cadre `LigneDeProprietes` et sa
// valeur selon le genre (case, personnes, étiquettes, une valeur, « Vide »),
// ou l'éditeur de la valeur quand la rangée est en édition. Chaque
// changement part par `envoyer`, que donne le bloc.

#include "Core/PageNote/EditeurDeValeur.h"
#include "Core/PageNote/LignePropriete.h"
#include "Core/PageNote/ProprietesDeNote.h"
#include "Core/PageNote/SaisiesDePropriete.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class API;
class CaseQuorel;
class LotsDeFichiers;
class LigneDeProprietes;
class PanneauDeMenu;
class QAbstractButton;
class QTextEdit;
class QDateEdit;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class Rouet;

// Un panneau qui flotte sous `ancre`, au-dessus de ce qui suit : enfant de la fenêtre et levé
// au-dessus de ses voisins, il ne prend que les clics tombés sur lui, suit l'ancre quand elle
// ou ses parents bougent, se cache avec elle et s'en va avec elle. `haut` : son écart au
// haut de l'ancre.
class PanneauSousLaValeur final : public QObject {
    Q_OBJECT
public:
    PanneauSousLaValeur(QWidget* ancre, QWidget* panneau, std::function<int()> haut);
    ~PanneauSousLaValeur() override;
    void montrer(bool voulu);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void poser();
    void suivreLesParents();
    QWidget* ancre_;
    QPointer<QWidget> panneau_;
    std::function<int()> haut_;
    QList<QPointer<QWidget>> suivis_;
    bool voulu_ = false;
};

// Le champ de l'éditeur d'une valeur et son panneau de suggestions, qui flotte sous lui.
class EditeurDeValeur final : public QWidget {
    Q_OBJECT
public:
    explicit EditeurDeValeur(EditeurDeValeurModele* modele, QWidget* parent = nullptr);
    static constexpr int delaiDuFocusMs = 60;
    EditeurDeValeurModele* modele() const { return modele_; }
    // Le champ d'une ligne, absent pour un texte long ; celui d'un texte long (2 à 8 lignes), absent sinon.
    QLineEdit* champ() const { return champ_; }
    QTextEdit* champMultiligne() const { return multiligne_; }
    static constexpr int lignesMin = 2;
    static constexpr int lignesMax = 8;
    PanneauDeMenu* panneau() const { return panneau_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent*) override;

private:
    void actualiser();
    void ajusterLesLignes();
    EditeurDeValeurModele* modele_;
    QLineEdit* champ_ = nullptr;
    QTextEdit* multiligne_ = nullptr;
    QWidget* saisie_ = nullptr;
    std::unique_ptr<Plateforme::Echeance> focusDiffere_;
    Rouet* rouet_;
    PanneauDeMenu* panneau_ = nullptr;
    PanneauSousLaValeur* flottant_ = nullptr;
    QHBoxLayout* ligne_ = nullptr;
    QWidget* pastilles_;
};

// Le choix parmi les valeurs permises : les valeurs en pastilles, le menu des choix qui flotte dessous.
class SaisieDeChoix final : public QWidget {
    Q_OBJECT
public:
    explicit SaisieDeChoix(SaisieDeChoixModele* modele, QWidget* parent = nullptr);
    SaisieDeChoixModele* modele() const { return modele_; }
    PanneauDeMenu* panneau() const { return panneau_; }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void actualiser();
    SaisieDeChoixModele* modele_;
    PanneauDeMenu* panneau_;
    PanneauSousLaValeur* flottant_;
    Rouet* rouet_;
};

// Le jour d'une date : le calendrier compact en français, « OK », « Effacer » (avec une valeur), « Annuler ».
class SaisieDate final : public QWidget {
    Q_OBJECT
public:
    explicit SaisieDate(SaisieDateModele* modele, QWidget* parent = nullptr);
    SaisieDateModele* modele() const { return modele_; }
    QDateEdit* calendrier() const { return calendrier_; }
    QAbstractButton* ok() const { return ok_; }
    QAbstractButton* effacer() const { return effacer_; }
    QAbstractButton* annuler() const { return annuler_; }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    SaisieDateModele* modele_;
    QDateEdit* calendrier_;
    Rouet* rouet_;
    QAbstractButton* ok_;
    QAbstractButton* effacer_ = nullptr;
    QAbstractButton* annuler_;
};

// Le repli d'un texte long (et de la description d'une réunion) : 0,2 s qui ralentissent.
constexpr int dureeDuRepliMs = 200;

class LigneProprieteVue final : public QWidget {
    Q_OBJECT
public:
    using Envoyer = EditeurDeValeurModele::Envoyer;

    // `lots` : les fichiers en cours d'envoi du bloc, qui survivent à la rangée.
    LigneProprieteVue(API* api, ProprieteDeNote propriete, bool ecrire, bool edition,
                      std::optional<Proprietes::GestesDuLibelle> gestes, std::function<void()> commencer,
                      std::function<void()> finir, Envoyer envoyer, QWidget* parent = nullptr,
                      LotsDeFichiers* lots = nullptr);

    // La vue des documents d'une propriété « fichier », posée par le module des
    // notes ; sans elle (ou quand elle ne rend rien), la valeur se montre comme une autre.
    using FabriqueDeFichiers = std::function<QWidget*(API* api, const ProprieteDeNote& propriete, bool ecrire,
                                                      Envoyer envoyer, LotsDeFichiers* lots)>;
    static void definirFabriqueDeFichiers(FabriqueDeFichiers fabrique);
    // Les documents (genre « fichier »), absents sinon.
    QWidget* fichiers() const { return fichiers_; }

    const ProprieteDeNote& propriete() const { return propriete_; }
    LigneDeProprietes* cadre() const { return cadre_; }
    LignePropriete::Vue vue() const { return vue_; }
    // La case (genre "boolean"), l'éditeur (en édition), absents sinon.
    CaseQuorel* caseACocher() const { return case_; }
    EditeurDeValeur* editeur() const { return editeur_; }
    SaisieDeChoix* saisieDeChoix() const { return saisieDeChoix_; }
    SaisieDate* saisieDate() const { return saisieDate_; }
    // La valeur cliquable qui ouvre l'éditeur, absente sans écriture.
    QWidget* declencheur() const { return declencheur_; }
    // Le bouton qui déplie ou replie un texte long, absent sinon.
    QAbstractButton* bascule() const { return bascule_; }

private:
    QWidget* contenu();
    QWidget* vide();
    QWidget* pastilles(bool personnes);
    QWidget* unique();
    QWidget* texteLong(const ValeurPropriete& v);
    QWidget* declencheurSur(QWidget* vue, const QString& infobulle);
    API* api_;
    ProprieteDeNote propriete_;
    bool ecrire_;
    bool edition_;
    std::function<void()> commencer_;
    std::function<void()> finir_;
    Envoyer envoyer_;
    LotsDeFichiers* lots_;
    LignePropriete::Vue vue_;
    LigneDeProprietes* cadre_ = nullptr;
    CaseQuorel* case_ = nullptr;
    EditeurDeValeur* editeur_ = nullptr;
    SaisieDeChoix* saisieDeChoix_ = nullptr;
    SaisieDate* saisieDate_ = nullptr;
    QWidget* declencheur_ = nullptr;
    QWidget* fichiers_ = nullptr;
    bool envoi_ = false;
    bool tous_ = false;
    bool deplie_ = false;
    QAbstractButton* bascule_ = nullptr;
};
