#pragma once
// Le groupe « Informations » des réglages : une carte avec les liens légaux
// servis (chacun s'ouvre dans le navigateur), « Nous écrire » et son bouton de
// copie, puis la version installée. Le groupe ne lit rien lui-même : l'hôte
// lui donne les informations qu'il a, ou aucune.

#include "Core/VuesServies/InformationsLegales.h"

#include <QtWidgets/QWidget>

#include <optional>

class GroupeInformations final : public QWidget {
    Q_OBJECT
public:
    explicit GroupeInformations(std::optional<InformationsLegales> informations, QWidget* parent = nullptr);
    // Les rangées, dans l'ordre.
    const QList<QWidget*>& rangees() const { return rangees_; }

private:
    QList<QWidget*> rangees_;
};
