#pragma once
// Le haut de la colonne des dossiers : le champ de la recherche d'un dossier
// tant qu'elle est ouverte. Le titre et les boutons sont dans la barre
// (OutilsDeLaColonne).

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class ChampRecherche;
class NotesView;

class EnteteDesDossiers final : public QWidget {
    Q_OBJECT
public:
    explicit EnteteDesDossiers(NotesView* modele, QWidget* parent = nullptr);
    ChampRecherche* champ() const { return champ_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivre();

    QPointer<NotesView> modele_;
    QWidget* cadreDuChamp_;
    ChampRecherche* champ_;
};
