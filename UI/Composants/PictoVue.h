#pragma once
// Un pictogramme tracé au trait (2 unités de la grille de 24, bouts et
// jointures ronds), dans une couleur donnée ou l'encre du thème.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"

#include <QtGui/QColor>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <optional>

class PictoVue final : public QWidget {
    Q_OBJECT
public:
    PictoVue(Picto picto, double taille, std::optional<QColor> couleur = std::nullopt,
             std::optional<QString> libelle = std::nullopt, QWidget* parent = nullptr);

    void definirPicto(Picto p);
    void definirCouleur(std::optional<QColor> c);
    // Une couleur tirée d'un rôle de la palette au moment du dessin.
    void definirRole(Role role, double opacite = 1);
    Picto picto() const { return picto_; }
    QSize sizeHint() const override;

    // Le tracé d'un pictogramme dans un carré de côté `taille` posé en `origine`.
    static void dessiner(QPainter& p, Picto picto, QPointF origine, double taille, const QColor& couleur,
                         double trait = 2);
    // Ce que peint une PictoVue de ce cadre, dans `p` ouvert sur son coin : un
    // widget qui pose le pictogramme sans en avoir un enfant.
    static void peindre(QPainter& p, Picto picto, double taille, QSize cadre, const QColor& couleur);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    double taille_;
    std::optional<QColor> couleur_;
    std::optional<Role> role_;
    double opacite_ = 1;
};

namespace PictoImage {
// L'image modèle d'un pictogramme (noir, que les menus teintent), gardée par
// pictogramme, taille entière et trait.
QIcon gabarit(Picto picto, double taille, double trait);
QString cle(Picto picto, double taille, double trait);
int tailleDuCache();
}  // namespace PictoImage
