#pragma once
// Ce que partagent les cartes du fil (recette, sources, passage à copier,
// fichier) : leur fond, et le bouton dont le contenu est sa disposition
// (l'en-tête d'une carte, une rangée qui s'ouvre), qui ne dessine que
// l'anneau du focus clavier.

#include "UI/Composants/Boutons.h"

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
