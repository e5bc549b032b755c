#pragma once
// Le formulaire de rapport d'un plantage (sur `RapportDErreurModele`,
// Core/Reglages), la rangée et la liste de choix des formulaires de rapport.

#include "Core/Diagnostics/RapportDErreur.h"

#include <QtWidgets/QAbstractButton>

#include <functional>

#include <optional>
#include <utility>

class API;
class FeuilleFormulaire;
class GroupeDeFeuille;
class RadioDeFeuille;
class RapportDErreurModele;

// Une rangée de choix : la radio, le libellé, le lavis quand elle est choisie.
class LigneDeRapport final : public QAbstractButton {
    Q_OBJECT
public:
    LigneDeRapport(QString id, QString libelle, bool choisi, std::function<void()> action, QWidget* parent = nullptr);
    const QString& id() const { return id_; }
    bool choisi() const { return isChecked(); }
    void definirChoisi(bool choisi);
    QSize sizeHint() const override;

protected:
    // Le choix vient du formulaire, jamais d'une bascule.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override;

private:
    QString id_;
    RadioDeFeuille* radio_;
};

namespace RapportDErreurSheet {

// Une question et ses choix (id, libellé) en carte : une rangée par choix,
// nommée `prefixe` + id, un séparateur entre deux ; `toucher` reçoit l'id de
// la rangée touchée.
GroupeDeFeuille* listeDeChoix(const QString& question, const QList<std::pair<QString, QString>>& choix,
                              const std::optional<QString>& choisi, const QString& prefixe,
                              std::function<void(const QString&)> toucher);
// Coche la rangée du choix et décoche les autres, sur place : les rangées
// restent, la touchée garde le clavier et chacune sa place dans l'ordre de
// tabulation.
void marquerLeChoix(QWidget* liste, const std::optional<QString>& choisi);

// La feuille du formulaire ; `clore` est appelé quand elle se ferme ou que le rapport est parti.
FeuilleFormulaire* feuille(API* api, PlantageRapportable plantage, std::function<void()> clore,
                           QWidget* parent = nullptr);
RapportDErreurModele* modeleDe(const QWidget* feuille);

}  // namespace RapportDErreurSheet
