#pragma once
// La feuille d'une propriété à l'écran : le nom (renommer, créer), la grille
// des genres servis (changer le genre, créer), le bouton prêt selon le
// modèle ; et la tuile d'un genre.

#include "Core/PageNote/FeuillePropriete.h"
#include "UI/Composants/Boutons.h"

class FeuilleFormulaire;
class QWidget;

// Une tuile de la grille des genres : pictogramme, nom ; lavis et bord d'action quand elle est retenue.
class ChoixDeGenre final : public BoutonBase {
    Q_OBJECT
public:
    ChoixDeGenre(GenreDePropriete genre, bool retenu, std::function<void()> action, QWidget* parent = nullptr);
    const GenreDePropriete& genre() const { return genre_; }
    bool retenu() const { return retenu_; }
    void definirRetenu(bool retenu);
    QColor fond() const;
    QColor bord() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GenreDePropriete genre_;
    bool retenu_;
};

namespace FeuillePropriete {
// La feuille sur `modele`, qui lui appartient ; `fermer` la referme sans rien envoyer.
FeuilleFormulaire* creer(FeuilleProprieteModele* modele, std::function<void()> fermer, QWidget* parent = nullptr);
}  // namespace FeuillePropriete
