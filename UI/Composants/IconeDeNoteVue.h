#pragma once
// L'icône d'une note : un émoji, ou une icône du catalogue servi ("quorel:"
// et sa clé) dessinée de ses couches, sur sa tuile de papier en sombre et à
// travers le grain.

#include "Core/Apparence/IconesQuorel.h"

#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>

#include <optional>

class QPainter;

class IconeQuorelDessinee final : public QWidget {
    Q_OBJECT
public:
    IconeQuorelDessinee(IconesQuorel::Icone icone, IconesQuorel icones, QImage grain, double taille, bool libelle,
                        QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Une couche prête à peindre : rempli, sinon tracé, sinon rien.
    struct Trace {
        QPainterPath chemin;
        std::optional<QColor> remplissage;
        std::optional<QPen> trait;
        double opacite = 1;
        bool multiplier = false;
    };
    // Les couches mises à l'échelle d'un carré de côté `cote` (depuis l'origine).
    static QList<Trace> traces(const IconesQuorel::Icone& icone, double boite, double cote);
    // La zone du dessin dans le cadre de l'icône : en retrait de marge × taille en sombre.
    static QRectF zoneDuDessin(const IconesQuorel& icones, double taille, bool sombre);
    static void dessiner(QPainter& p, const IconesQuorel::Icone& icone, const IconesQuorel& icones, const QImage& grain,
                         QPointF origine, double taille, bool sombre, double densite);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    IconesQuorel::Icone icone_;
    IconesQuorel icones_;
    QImage grain_;
    double taille_;
};

class IconeDeNoteVue final : public QWidget {
    Q_OBJECT
public:
    enum class Genre { rien, emoji, icone, attente };

    IconeDeNoteVue(std::optional<QString> valeur, double taille, std::optional<double> police = std::nullopt,
                   QWidget* parent = nullptr);
    void definirValeur(std::optional<QString> valeur);
    // Ce que la vue montre en ce moment (l'attente : un carré transparent).
    Genre genre() const;
    double tailleEmoji() const { return police_.value_or(0.875 * taille_); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void majTaille();
    std::optional<QString> valeur_;
    double taille_;
    std::optional<double> police_;
};
