#pragma once
// Les pastilles du panneau d'une note : la relance sous la dernière réponse
// (un titre dans une capsule bordée, 32 points de haut, le champ au survol) et
// le bouton d'une recette de la rangée (un pictogramme et un libellé atténués),
// et le bouton de l'en-tête (un pictogramme de 17 dans un carré de 32, le lavis
// au survol).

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

class BoutonDePanneau final : public BoutonBase {
    Q_OBJECT
public:
    BoutonDePanneau(Picto picto, const QString& libelle, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    Picto picto_;
};
