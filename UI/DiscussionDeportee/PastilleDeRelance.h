#pragma once
// Les pastilles du panneau d'une note : la relance sous la dernière réponse
// (un titre dans une capsule bordée, 32 points de haut, le champ au survol) et
// le bouton d'une recette de la rangée (un pictogramme et un libellé atténués).

#include "Core/Apparence/Picto.h"
#include "UI/Composants/Boutons.h"

#include <functional>

class PastilleDeRelance final : public BoutonBase {
    Q_OBJECT
public:
    static constexpr int hauteur = 32;
    PastilleDeRelance(QString titre, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
};

class BoutonDeRecette final : public BoutonBase {
    Q_OBJECT
public:
    BoutonDeRecette(Picto picto, QString libelle, QString bulle, std::function<void()> action,
                    QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
};
