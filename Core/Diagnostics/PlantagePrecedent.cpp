#include "Core/Diagnostics/PlantagePrecedent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

PlantagePrecedent& PlantagePrecedent::partage() {
    static PlantagePrecedent* const instance = new PlantagePrecedent;
    return *instance;
}

void PlantagePrecedent::setPlantage(std::optional<PlantageRapportable> plantage) {
    if (plantage_ == plantage)
        return;
    plantage_ = std::move(plantage);
    emit plantageChange();
}

void PlantagePrecedent::trouve(std::optional<QString> reference, std::optional<QDateTime> survenu) {
    // L'application vit sur le fil principal : on y passe avant de toucher au partage.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [reference = std::move(reference), survenu = std::move(survenu)] {
            partage().setPlantage(PlantageRapportable{reference, survenu, MemoireDEcran::auLancement()});
        },
        Qt::QueuedConnection);
}
