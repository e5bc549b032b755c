/*
 * Declares a waiting indicator whose state is a phase, a pending tick and a set of pixmaps drawn
 * on demand. The phase picks the pixmap, and the key beside them tells whether they still match
 * the widget.
 */
#pragma once
// L'indicateur d'attente : huit rayons qui tournent, teintés (par défaut
// l'encre atténuée), à l'échelle taille / 16.

#include "Plateforme/Horloge.h"
#include "UI/Theme.h"

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <optional>

class Rouet final : public QWidget {
    Q_OBJECT
public:
    explicit Rouet(double taille, std::optional<Theme::Nuance> couleur = std::nullopt, QWidget* parent = nullptr);
    void definirCouleur(std::optional<Theme::Nuance> c);
    QColor couleurEffective() const;
    double echelle() const { return taille_ / 16; }
    int phase() const { return phase_; }
    QSize sizeHint() const override;

    // Static, so another widget can paint the ring with its own painter and phase.
    static void dessiner(QPainter& p, const QRectF& cadre, const QColor& couleur, int phase);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void tourner();
    double taille_;
    std::optional<Theme::Nuance> couleur_;
    // Stays within 0 to 7, as it indexes images_.
    int phase_ = 0;
    // Empty while the widget is hidden.
    std::unique_ptr<Plateforme::Echeance> tour_;
    struct Images {
        QSize taille;
        QRgb couleur = 0;
        qreal echelle = 0;
        bool operator==(const Images&) const = default;
    };
    Images imagesPour_;
    std::array<QPixmap, 8> images_;
};
