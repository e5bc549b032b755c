#pragma once
// Les marques de l'application (symbole, pastille, logotype) et
// l'enregistrement de sa police des titres.

#include "Core/Apparence/Marque.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace Marque {
// Enregistre une fois par processus la police des titres et retient le nom
// de sa graisse 800 ; un second appel ne fait rien.
void enregistrerPolices();
// Commence cet enregistrement sur un autre fil, l'application Qt faite ; la
// première demande de la face l'attend s'il n'a pas fini.
void enregistrerPolicesACote();
// Pour les tests : l'enregistrement a-t-il eu lieu ?
bool policeEnregistree();
// Le nom de la face des titres, la police enregistrée à la première demande.
const QString& faceDesTitres();
}  // namespace Marque

class SymboleQuorel final : public QWidget {
    Q_OBJECT
public:
    SymboleQuorel(double hauteur, std::optional<bool> surBandeSombre = std::nullopt, QWidget* parent = nullptr);
    // Le nom de l'image montrée ("symbole-blanc" ou "symbole-noir").
    QString image() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double hauteur_;
    std::optional<bool> surBandeSombre_;
};

class PastilleQuorel final : public QWidget {
    Q_OBJECT
public:
    explicit PastilleQuorel(double cote, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    static constexpr double rayon = 9;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double cote_;
};

// Le symbole suivi du nom « Quorel » dans la face des titres.
class LogotypeQuorel final : public QWidget {
    Q_OBJECT
public:
    explicit LogotypeQuorel(double hauteur, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double hauteur_;
};
