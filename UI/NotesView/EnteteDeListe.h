#pragma once
// L'en-tête de la liste des notes : le bouton qui rend les dossiers, le titre
// de la colonne et son compte, les boutons du filtre, de la nouvelle note et
// de l'actualisation ; dessous, le champ du filtre, la puce du filtre par
// propriété et la phrase des notes partagées écartées.

#include "Core/Apparence/Picto.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoutonRond;
class ChampRecherche;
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

    BoutonRond* afficherLesDossiers() const { return afficher_; }
    BoutonRond* filtrer() const { return filtrer_; }
    BoutonRond* nouvelleNote() const { return nouvelle_; }
    BoutonRond* actualiser() const { return actualiser_; }
    Texte* titre() const { return titre_; }
    Texte* compte() const { return compte_; }
    ChampRecherche* champ() const { return champ_; }
    QWidget* puce() const { return puce_; }
    Texte* libelleDeLaPuce() const { return libellePuce_; }
    Texte* phrase() const { return phrase_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivre();

    QPointer<NotesView> modele_;
    BoutonRond* afficher_;
    BoutonRond* filtrer_;
    BoutonRond* nouvelle_;
    BoutonRond* actualiser_;
    Texte* titre_;
    Texte* compte_;
    QWidget* cadreDuChamp_;
    ChampRecherche* champ_;
    QWidget* puce_;
    Texte* libellePuce_;
    BoutonRond* retirer_;
    QWidget* cadreDeLaPhrase_;
    Texte* phrase_;
};
