#pragma once
// L'écran « Personnalités » : « Aucune » puis les personnalités servies, la
// coche sur celle par défaut, « Nouvelle personnalité », et la feuille qui
// crée ou modifie. Le menu d'une rangée (clic droit, touche Menu, Maj+F10)
// offre « Modifier » et « Supprimer ».

#include "Core/Preferences/PersonnalitesModele.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class EcranPousse;
class FeuilleFormulaire;
class FeuilleLiee;
class Session;
template <typename V>
class ChargeDe;

// Une rangée de personnalité : la coche (sa place gardée), le nom, la description sur trois lignes au plus.
class RangeePersonnalite final : public QAbstractButton {
    Q_OBJECT
public:
    RangeePersonnalite(const Personality& p, bool parDefaut, QWidget* parent = nullptr);
    const Personality& personnalite() const { return personnalite_; }
    bool parDefaut() const { return parDefaut_; }
    // Le menu de la rangée, à ce point de l'écran.
    QWidget* ouvrirMenu(QPoint point);

signals:
    void modifier();
    void supprimer();

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Personality personnalite_;
    bool parDefaut_;
};

namespace EditionPersonnalite {
FeuilleFormulaire* creer(Session& session, std::optional<Personality> personnalite,
                         EditionPersonnaliteModele::Apres apres, QWidget* parent = nullptr);
EditionPersonnaliteModele* modeleDe(const QWidget* feuille);
}  // namespace EditionPersonnalite

class PersonnalitesView final : public QWidget {
    Q_OBJECT
public:
    explicit PersonnalitesView(Session& session, QWidget* parent = nullptr);
    PersonnalitesModele* modele() const { return modele_; }
    QList<RangeePersonnalite*> rangees() const;
    FeuilleLiee* feuilleCreation() const { return creation_; }
    FeuilleLiee* feuilleEdition() const { return edition_; }
    void ouvrirCreation() { creationOuverte_.definir(true); }
    void ouvrirEdition(const Personality& p) { editee_.definir(p); }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const API::ListePersonnalites& liste);

    Session& session_;
    PersonnalitesModele* modele_;
    EcranPousse* ecran_;
    ChargeDe<API::ListePersonnalites>* charge_;
    Liaison<bool> creationOuverte_{false};
    Liaison<std::optional<Personality>> editee_{std::nullopt};
    FeuilleLiee* creation_ = nullptr;
    FeuilleLiee* edition_ = nullptr;
};
