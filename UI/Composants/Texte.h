#pragma once
// Un texte simple (jamais interprété comme du HTML) dont la couleur est un
// rôle de la palette, résolu à chaque dessin : il suit le thème et l'aspect.

#include "Core/Apparence/Apparence.h"

#include <QtWidgets/QLabel>

class Texte final : public QLabel {
    Q_OBJECT
public:
    Texte(const QString& texte, const QFont& police, Role role, QWidget* parent = nullptr);
    // Une couleur composée (mélange de rôles), elle aussi résolue à chaque dessin.
    Texte(const QString& texte, const QFont& police, CouleurDynamique couleur, QWidget* parent = nullptr);
    void definirRole(Role role);
    void definirOpacite(double opacite);
    QColor couleur() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CouleurDynamique couleur_;
    double opacite_ = 1;
};
