#pragma once
// La carte de la recette lancée par une question : replié, une ligne (le
// pictogramme et le titre) ; quand la recette a un corps (sa consigne, ou la
// phrase servie qui dit qu'il n'y en a pas), la ligne est un bouton qui déplie
// ce corps (la consigne en Markdown, dans un défilement de hauteur bornée),
// suivi de la mention servie. La variante (écran ou panneau) change les tailles.

#include "Core/Modeles/RecetteDeMessage/RecetteDeMessage.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QScrollArea;
class QSpacerItem;
class ChevronDeCarte;
class VueMarkdown;

// Où le fil se montre : l'écran de discussion ou le panneau à côté d'une note.
enum class VarianteDuFil { ecran, panneau };

class CarteDeRecette final : public QWidget {
    Q_OBJECT
public:
    struct Tailles {
        int espacement, margeEnteteH, margeEnteteV;
        double titre;
        int margeCorpsH, margeCorpsV;
        double absence, consigne;
        int plafondConsigne;
    };
    static Tailles tailles(VarianteDuFil variante);
    static constexpr int dureeDuPli = 150;

    // `colonne` : la largeur de la rangée de la question (0 : pas encore mesurée).
    CarteDeRecette(RecetteDeMessage recette, VarianteDuFil variante, double colonne, QWidget* parent = nullptr);

    bool depliee() const { return depliee_; }
    void definirColonne(double colonne);
    // Le bouton de l'en-tête, quand la recette a un corps.
    QAbstractButton* bouton() const { return bouton_; }
    // La hauteur du défilement de la consigne (0 : pas de consigne montrée).
    int hauteurDeLaConsigne() const;
    // L'état annoncé du bouton.
    QString etatAnnonce() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void basculer();
    void poser();
    RecetteDeMessage recette_;
    VarianteDuFil variante_;
    double colonne_;
    bool depliee_ = false;
    QSpacerItem* ressort_ = nullptr;
    QAbstractButton* bouton_ = nullptr;
    ChevronDeCarte* chevron_ = nullptr;
    QWidget* corps_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    VueMarkdown* consigne_ = nullptr;
};
