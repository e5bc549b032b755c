#pragma once
// L'onglet « Plus » de la disposition compacte : une carte de sept rangées,
// chacune pousse son écran sur la pile de l'onglet, et le bouton flottant
// « Nouvelle discussion ». Il sert aussi les réglages ou les connecteurs
// qu'une communication demande (`Session::reglageDemande`).

#include "Core/Apparence/Picto.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class EcranRacineFlottant;
class PileDeNavigation;
class PileRacine;
class Session;

namespace Plus {
enum class Ligne { recherche, anonymiser, recettes, fichiers, academie, connecteurs, reglages };
QList<Ligne> toutes();
QString titre(Ligne l);
QString sousTitre(Ligne l);
Picto picto(Ligne l);
}  // namespace Plus

// Une rangée : pictogramme, titre et sous-titre, chevron ; un seul élément, un bouton.
class RangeeDePlus final : public BoutonBase {
    Q_OBJECT
public:
    explicit RangeeDePlus(Plus::Ligne ligne, QWidget* parent = nullptr);
    Plus::Ligne ligne() const { return ligne_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Plus::Ligne ligne_;
};

class PlusView final : public QWidget {
    Q_OBJECT
public:
    explicit PlusView(Session& session, QWidget* parent = nullptr);
    const QList<RangeeDePlus*>& rangees() const { return rangees_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    PileRacine* pile() const { return pile_; }
    // L'écran poussé par une rangée ou par « Nouvelle discussion », tant qu'il est là.
    std::optional<Plus::Ligne> destination() const { return destination_; }
    bool nouvelle() const { return nouvelle_; }
    QWidget* pousse() const { return pousse_; }
    void ouvrir(Plus::Ligne ligne);
    void ouvrirNouvelleDiscussion();

protected:
    void showEvent(QShowEvent*) override;

private:
    void pousser(QWidget* ecran);
    void servirLaDemande();
    QPointer<Session> session_;
    EcranRacineFlottant* ecran_;
    PileRacine* pile_;
    QList<RangeeDePlus*> rangees_;
    std::optional<Plus::Ligne> destination_;
    bool nouvelle_ = false;
    QPointer<QWidget> pousse_;
    QPointer<PileDeNavigation> suivie_;
    int base_ = 0;
};
