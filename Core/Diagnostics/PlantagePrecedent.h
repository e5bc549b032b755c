#pragma once
// Le plantage de la session précédente, tenu pour la fenêtre principale : il
// est là depuis que le client des rapports l'a signalé jusqu'à la fermeture du
// formulaire de rapport. Lu et écrit sur le fil principal seulement.

#include "Core/Diagnostics/RapportDErreur.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class PlantagePrecedent final : public QObject {
    Q_OBJECT

public:
    // L'instance partagée, créée au premier usage (sur le fil principal).
    static PlantagePrecedent& partage();

    const std::optional<PlantageRapportable>& plantage() const { return plantage_; }
    // Le formulaire, en se fermant, le remet à rien.
    void setPlantage(std::optional<PlantageRapportable> plantage);

    // Depuis n'importe quel fil : au prochain tour du fil principal, le
    // plantage trouvé devient celui du partage, avec la copie de l'écran prise
    // au lancement. Rend la main aussitôt.
    static void trouve(std::optional<QString> reference, std::optional<QDateTime> survenu);

signals:
    void plantageChange();

private:
    PlantagePrecedent() = default;
    std::optional<PlantageRapportable> plantage_;
};
