#pragma once
// La barre latérale de la fenêtre principale : l'en-tête de l'espace, la
// pastille d'enregistrement, le groupe des destinations (avec « Plus »,
// retenu dans "quorel.navigation.plus-ouvert"), puis, collé en bas, le pied :
// la cartouche de mise à jour, trois destinations de réglage et la rangée
// du compte. Elle lit et change la destination de la navigation.

#include "DestinationLaterale.h"

#include "Core/Modeles/Models/Profil.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <optional>

class Defauts;
class GroupeDesFils;
class GroupeDesProjets;
class ListesLaterales;
class NavigationLaterale;
class PictoVue;
class QScrollArea;
class QVBoxLayout;
class Session;
class Texte;

namespace Barre {
inline const QString clePlusOuvert = QStringLiteral("quorel.navigation.plus-ouvert");
inline const QString rafraichirNotes = QStringLiteral("quorel.rafraichirNotes");
// Les initiales du compte : prénom puis nom (non vides), sinon l'adresse, sinon "?" ; en capitales.
QString initiales(const std::optional<Profil>& profil);
// Le titre de la rangée du compte : le nom complet, sinon l'adresse, sinon "Mon profil".
QString titreDuCompte(const std::optional<Profil>& profil);
// L'initiale de l'espace, en capitale ("?" sans nom).
QString initialeDEspace(const std::optional<QString>& nom);
// Le fond d'une rangée : `navSurface` en plein quand elle est retenue, à 60 % sous le pointeur ;
// l'anneau du focus par-dessus quand le clavier l'y a mise.
void peindreFond(QWidget* vue, bool retenue, bool survolee);
// Le style et le clavier d'une rangée : la main, l'appui, Entrée comme Espace, l'anneau du focus.
void habillerRangee(QAbstractButton* rangee);
}  // namespace Barre

// Une rangée de navigation : pictogramme, libellé, fond retenu ou survolé.
class RangeeDeNavigation final : public QAbstractButton {
    Q_OBJECT
public:
    RangeeDeNavigation(const QString& libelle, Picto picto, bool attenuee, QWidget* parent = nullptr);
    void definirActive(bool active);
    bool active() const { return active_; }
    void definirPicto(Picto p);
    Picto picto() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    PictoVue* picto_;
    Texte* libelle_;
    bool active_ = false;
    bool survolee_ = false;
};

// Une rangée de deux lignes (48 points) entre une vue de tête et une vue de fin.
class RangeeDeuxEtages final : public QAbstractButton {
    Q_OBJECT
public:
    RangeeDeuxEtages(const QString& titre, const std::optional<QString>& sous, QWidget* tete, QWidget* fin,
                     QWidget* parent = nullptr);
    void definirActive(bool active);
    bool active() const { return active_; }
    Texte* titre() const { return titre_; }
    Texte* sous() const { return sous_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    Texte* titre_;
    Texte* sous_ = nullptr;
    bool active_ = false;
    bool survolee_ = false;
};

class BarreLaterale final : public QWidget {
    Q_OBJECT
public:
    // `recherche` : le texte de recherche de la vue principale (sans lui, la barre tient le sien).
    BarreLaterale(Session& session, NavigationLaterale& navigation, Defauts& defauts,
                  Liaison<QString>* recherche = nullptr, QWidget* parent = nullptr);

    // Les places que d'autres remplissent : la pastille d'enregistrement (sous
    // l'en-tête) et la cartouche de mise à jour (en tête du pied) ; la barre les
    // possède. Cachées, elles ne prennent aucune place, marges comprises.
    void poserPastille(QWidget* pastille);
    void poserCartouche(QWidget* cartouche);
    // Les groupes qui suivent celui des destinations (projets, conversations).
    void ajouterGroupe(QWidget* groupe);

    bool plusOuvert() const;
    bool plusDeplie() const;
    const std::optional<Profil>& profil() const { return profil_; }
    // La rangée de navigation de ce libellé, s'il y en a une.
    RangeeDeNavigation* rangee(const QString& libelle) const;
    RangeeDeNavigation* rangeePlus() const { return plus_; }
    // L'en-tête et la rangée du compte : une rangée quand elle est prête, sinon l'attente.
    QWidget* entete() const { return entete_; }
    QWidget* compte() const { return compte_; }
    QScrollArea* defilement() const { return defilement_; }
    ListesLaterales& listes() const { return *listes_; }
    GroupeDesFils* groupeDesFils() const { return fils_; }
    GroupeDesProjets* groupeDesProjets() const { return projets_; }
    Liaison<bool> espacesOuverts;
    Liaison<bool> creationProjet;

signals:
    // L'en-tête de l'espace a été pressé : la feuille des espaces doit s'ouvrir.
    void espacesDemandes();
    void profilCharge();

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* groupe(const std::optional<QString>& titre, const QList<QWidget*>& contenu);
    void choisir(const RangeeLaterale& r);
    void suivreLaDestination();
    void refaireEntete();
    void refaireCompte();
    void chargerLeProfil();
    void attacherLesFeuilles();

    QPointer<Session> session_;
    NavigationLaterale& navigation_;
    Defauts& defauts_;
    std::optional<Profil> profil_;
    bool profilDemande_ = false;
    bool listesDemandees_ = false;
    Liaison<QString> rechercheAMoi_;
    ListesLaterales* listes_;
    GroupeDesProjets* projets_;
    GroupeDesFils* fils_;
    QScrollArea* defilement_;
    QVBoxLayout* colonne_;
    QVBoxLayout* porteEntete_;
    // Leurs marges ne comptent que quand la pastille, la cartouche se montrent.
    QWidget* portePastille_;
    QWidget* porteCartouche_;
    QVBoxLayout* porteCompte_;
    QWidget* entete_ = nullptr;
    QWidget* compte_ = nullptr;
    QList<RangeeDeNavigation*> rangees_;
    QList<RangeeDeNavigation*> rangeesPlus_;
    RangeeDeNavigation* plus_ = nullptr;
    QWidget* lavis_;
};
