#pragma once
// Le haut de la liste des notes : le champ du filtre (son rouet pendant la
// recherche du service, sa croix qui le ferme), la puce du filtre par
// propriété et la phrase des notes partagées écartées. Le titre de la colonne
// et ses boutons sont dans la barre (OutilsDeLaColonne).

#include "Core/Apparence/Picto.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoutonRond;
class ChampDeRecherche;
class NotesView;
class QLabel;
class QVBoxLayout;
class Texte;

// Le bouton rond des en-têtes de la liste et des dossiers : 28 points, l'aide pour nom.
BoutonRond* boutonEntete(Picto picto, const QString& aide, QWidget* parent);

class EnteteDeListe final : public QWidget {
    Q_OBJECT
public:
    explicit EnteteDeListe(NotesView* modele, QWidget* parent = nullptr);

    ChampDeRecherche* champ() const { return champ_; }
    QWidget* puce() const { return puce_; }
    Texte* libelleDeLaPuce() const { return libellePuce_; }
    Texte* phrase() const { return phrase_; }

private:
    void suivre();

    QPointer<NotesView> modele_;
    QWidget* cadreDuChamp_;
    ChampDeRecherche* champ_;
    QWidget* puce_;
    Texte* libellePuce_;
    BoutonRond* retirer_;
    QWidget* cadreDeLaPhrase_;
    Texte* phrase_;
};
