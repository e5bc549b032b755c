#pragma once
// Le fil de défilement : une barre verticale sans flèches ni rainure peinte,
// dont seule la poignée, grise et translucide, se dessine. Un style partagé
// par toutes les barres qui le portent, par-dessus celui du bureau : une
// feuille de style sur chaque barre coûtait à la pose et à chaque dessin.

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QProxyStyle>

class StyleDuFil final : public QProxyStyle {
public:
    struct Forme {
        int largeur = 8;       // de la barre posée le long de sa zone
        QMargins marges;       // entre le bord de la barre et la course de la poignée
        int rayon = 3;         // des coins de la poignée
        int longueurMin = 28;  // de la poignée
        QColor couleur;
    };

    explicit StyleDuFil(Forme forme);

    // Celui des vues, et celui des menus (plus étroit, coins plus serrés).
    static StyleDuFil& desVues();
    static StyleDuFil& desMenus();

    const Forme& forme() const { return forme_; }

    // Le fond de la barre est transparent : rien ne s'y peint, même quand on la rend seule.
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    int pixelMetric(PixelMetric metrique, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& taille,
                           const QWidget* widget) const override;
    QRect subControlRect(ComplexControl controle, const QStyleOptionComplex* option, SubControl partie,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl controle, const QStyleOptionComplex* option, QPainter* peintre,
                            const QWidget* widget = nullptr) const override;

private:
    Forme forme_;
};
