#pragma once
// Les fonds de page : le lavis du thème (le voile servi pour la page ou la
// barre latérale, dans l'aspect du moment), le fond de page qui le pose sur
// la couleur de fond, et le fond à motif d'un projet.

#include "Core/Apparence/Apparence.h"
#include "Core/Apparence/ThemeServi.h"

#include <QtGui/QPainterPath>

#include <QtWidgets/QWidget>

#include <optional>

class LavisDuTheme final : public QWidget {
    Q_OBJECT
public:
    using RoleVoile = std::optional<Voile> Voiles::*;
    explicit LavisDuTheme(RoleVoile role, QWidget* parent = nullptr);

    // Le voile à dessiner pour cet aspect, absent quand il n'y en a pas ou qu'il n'a pas d'arrêt.
    static std::optional<Voile> voile(const ThemeServi& famille, Aspect aspect, RoleVoile role);
    // La hauteur d'un voile radial (`hauteur` × `ry` ÷ `rx`, ou `hauteur` quand `rx` est nul).
    static double hauteurRadiale(const Voile& v);
    // Les points unitaires de départ et d'arrivée d'un voile linéaire.
    static std::pair<QPointF, QPointF> pointsLineaires(double angle);
    static void dessiner(QPainter& p, const QRectF& zone, const Voile& v);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    RoleVoile role_;
};

// Un conteneur peint de la couleur de fond et du lavis de la page.
class FondDePage final : public QWidget {
    Q_OBJECT
public:
    explicit FondDePage(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

class FondProjet final : public QWidget {
    Q_OBJECT
public:
    explicit FondProjet(std::optional<QColor> couleur, QWidget* parent = nullptr);
    // La teinte change quand la fiche du projet arrive.
    void definirCouleur(std::optional<QColor> couleur);
    // Les origines des tuiles de 120 points, une tuile au-delà de la zone visible.
    static QList<QPointF> origines(double largeur, double hauteur);
    static QPainterPath motif();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QColor> couleur_;
};
