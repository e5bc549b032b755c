#pragma once
// Le haut de la colonne des dossiers : le champ de la recherche d'un dossier
// tant qu'elle est ouverte. Le titre et les boutons sont dans la barre
// (OutilsDeLaColonne).

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ChampDeRecherche;
class NotesView;

class EnteteDesDossiers final : public QWidget {
    Q_OBJECT
public:
    explicit EnteteDesDossiers(NotesView* modele, QWidget* parent = nullptr);
    ChampDeRecherche* champ() const { return champ_; }

private:
    void suivre();

    QPointer<NotesView> modele_;
    QWidget* cadreDuChamp_;
    ChampDeRecherche* champ_;
};
