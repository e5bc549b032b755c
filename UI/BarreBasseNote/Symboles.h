#pragma once
// Nos propres pictogrammes pleins pour les symboles du dock : l'octogone et
// le triangle d'alerte, le cercle d'information, la lecture, la coche.

#include "Core/Apparence/ThemeServi.h"

#include <QtWidgets/QWidget>

namespace BarreBasseNote {

enum class Symbole { octogone, triangle, info, lecture, coche };

void dessinerSymbole(QPainter& p, Symbole s, const QRectF& cadre, const QColor& couleur);

class SymboleVue final : public QWidget {
    Q_OBJECT
public:
    SymboleVue(Symbole symbole, double taille, Role role, double largeur = 0, QWidget* parent = nullptr);
    void definir(Symbole symbole, Role role);
    Symbole symbole() const { return symbole_; }
    Role role() const { return role_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Symbole symbole_;
    double taille_;
    Role role_;
};

}  // namespace BarreBasseNote
