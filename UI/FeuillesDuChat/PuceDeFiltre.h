#pragma once
// Une puce de filtre : une capsule de 36 points qui bascule le booléen de son
// hôte ; pleine d'encre quand elle est active, lue « choisie » par l'accessibilité.

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

class PuceDeFiltre final : public BoutonBase {
    Q_OBJECT
public:
    PuceDeFiltre(QString titre, Liaison<bool>& actif, QWidget* parent = nullptr);
    bool actif() const { return actif_.valeur(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Liaison<bool>& actif_;
};
