#pragma once
// Ce que partagent les cartes du fil (recette, sources, passage à copier,
// fichier) : leur fond, et le bouton dont le contenu est sa disposition
// (l'en-tête d'une carte, une rangée qui s'ouvre), qui ne dessine que
// l'anneau du focus clavier.

#include "Core/Apparence/Picto.h"
#include "Core/Apparence/ThemeServi.h"
#include "UI/Composants/Boutons.h"

class Animateur;
class QWidget;

namespace CarteDuFil {
inline constexpr double rayon = 14;
// Le rôle `carte` dans un rectangle arrondi, bordé d'un point de `bordure`.
void dessiner(QWidget* vue);
}  // namespace CarteDuFil

class BoutonDeContenu final : public BoutonBase {
    Q_OBJECT
public:
    explicit BoutonDeContenu(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le pli d'une carte : sa hauteur glisse en 0,15 s (sortie) vers sa hauteur
// naturelle ; la partie qui part reste, coupée par la carte, jusqu'au bout.
// D'un coup sous le mouvement réduit ou pour une carte qu'on ne voit pas.
namespace PliDeCarte {
inline constexpr int duree = 150;
void basculer(QWidget* carte, QWidget* corps, bool montre);
bool enCours(const QWidget* carte);
}  // namespace PliDeCarte

// Le chevron d'une carte, qui tourne vers son angle (degrés, sens horaire) au
// pas du pli ; d'un coup sous le mouvement réduit.
class ChevronDeCarte final : public QWidget {
    Q_OBJECT
public:
    ChevronDeCarte(Picto picto, double taille, Role role, QWidget* parent = nullptr);
    void tourner(double angle);
    double angle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    double taille_;
    Role role_;
    Animateur* angle_;
};
