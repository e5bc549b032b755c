#pragma once
// L'en-tête de la colonne des dossiers : « Dossiers », la recherche d'un
// dossier, un nouveau dossier, masquer la colonne ; dessous, le champ de la
// recherche tant qu'elle est ouverte.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoutonRond;
class ChampRecherche;
class NotesView;

class EnteteDesDossiers final : public QWidget {
    Q_OBJECT
public:
    explicit EnteteDesDossiers(NotesView* modele, QWidget* parent = nullptr);
    BoutonRond* rechercher() const { return rechercher_; }
    BoutonRond* nouveau() const { return nouveau_; }
    BoutonRond* masquer() const { return masquer_; }
    ChampRecherche* champ() const { return champ_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivre();

    QPointer<NotesView> modele_;
    BoutonRond* rechercher_;
    BoutonRond* nouveau_;
    BoutonRond* masquer_;
    QWidget* cadreDuChamp_;
    ChampRecherche* champ_;
};
