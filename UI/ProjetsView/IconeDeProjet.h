#pragma once
// L'icône carrée d'un projet : un carré arrondi au lavis de sa couleur, bordé
// d'elle, avec au milieu le pictogramme de son icône ou l'initiale de son nom.

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

struct Projet;

class IconeDeProjet : public QWidget {
    Q_OBJECT
public:
    // À partir de 52 points de côté, les coins passent de 13 à 18 points.
    static constexpr double kGrandCote = 52;

    IconeDeProjet(std::optional<QString> icone, std::optional<QString> couleur, QString nom, double cote,
                  std::optional<double> rayon = std::nullopt, QWidget* parent = nullptr);

    double cote() const { return cote_; }
    // Le rayon donné, sinon celui de la taille.
    double rayon() const;
    // Le texte dessiné au milieu.
    const QString& glyphe() const { return glyphe_; }
    // La couleur du projet quand son code est une couleur.
    const std::optional<QColor>& couleur() const { return couleur_; }
    // Le fond (la couleur à 0,14, sinon le lavis) et le bord (la couleur à 0,35, sinon transparent).
    QColor fond() const;
    QColor bord() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<QColor> couleur_;
    QString glyphe_;
    double cote_;
    std::optional<double> rayon_;
};

// La vignette d'un projet : son icône carrée, de sa couleur, de son icône et de son nom.
class VignetteProjet final : public IconeDeProjet {
    Q_OBJECT
public:
    VignetteProjet(const Projet& projet, double cote, QWidget* parent = nullptr);
};
