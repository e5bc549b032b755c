#pragma once
// Le volet des options de la synthèse attaché à un contrôle : tant que
// `ouvert` est vrai, un volet du modèle et des sources (`ChoixSynthese`, 420
// points de large) contre le bord `fleche` du contrôle ; son entrée
// « Personnaliser la synthèse » le ferme, et la feuille de la consigne
// s'ouvre 0,25 s après : jamais les deux ensemble.

#include "UI/Composants/Liaison.h"
#include "UI/Synthese/ContexteSynthese.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <optional>
#include <utility>

class ChoixSynthese;
class FeuilleLiee;
class GesteSynthese;
#include <QtWidgets/QWidget>
namespace Plateforme {
class Echeance;
}

class OptionsDeSynthese final : public QObject {
    Q_OBJECT
public:
    static constexpr int largeur = 420;
    static constexpr int delaiConsigneMs = 250;

    OptionsDeSynthese(QWidget* controle, Liaison<bool>& ouvert, GesteSynthese& geste, Qt::Edge fleche,
                      ContexteSynthese contexte);
    ~OptionsDeSynthese() override;

    QWidget* volet() const { return volet_; }
    ChoixSynthese* choix() const;
    // La flèche du volet ouvert : en haut (le volet sous le contrôle) ou en
    // bas, et sa pointe depuis le bord gauche du volet.
    std::optional<std::pair<bool, int>> fleche() const;
    Liaison<bool>& consigneOuverte() { return consigneOuverte_; }
    bool consigneDemandee() const { return consigneDemandee_; }

private:
    void suivre();
    void ouvrirLeVolet();
    QPointer<QWidget> controle_;
    Liaison<bool>& ouvert_;
    QPointer<GesteSynthese> geste_;
    Qt::Edge fleche_;
    ContexteSynthese contexte_;
    bool consigneDemandee_ = false;
    Liaison<bool> consigneOuverte_{false};
    // Les liaisons du choix, tenues au pas du geste.
    Liaison<std::optional<QString>> modele_;
    Liaison<QString> sources_;
    QPointer<QWidget> volet_;
    std::unique_ptr<Plateforme::Echeance> consigneBientot_;
    FeuilleLiee* feuille_ = nullptr;
};
