#pragma once
// La pastille carrée d'un connecteur : son icône servie sur son fond servi,
// sinon son initiale sur le fond des champs ; un filet dans la forme. Elle
// est cachée à l'accessibilité (la rangée porte le nom).

#include "Core/Modeles/VuesServies/VueConnecteurs.h"

#include <QtWidgets/QWidget>

#include <optional>

class PastilleDeConnecteur final : public QWidget {
    Q_OBJECT
public:
    PastilleDeConnecteur(std::optional<QString> icone, QString initiale, std::optional<IconesDeConnecteurs> icones,
                         double cote, QWidget* parent = nullptr);
    // Le dessin servi quand il se montre : une icône trouvée et un fond lisible.
    bool montreLIcone() const { return icone_.has_value() && fond_.has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString initiale_;
    std::optional<IconesDeConnecteurs::Icone> icone_;
    std::optional<Connecteurs::Couleur> fond_;
    double boite_ = 24;
    double cote_;
};
