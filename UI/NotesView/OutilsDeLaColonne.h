#pragma once
// Les outils des colonnes, dans la barre de la fenêtre au-dessus d'elles :
// d'abord la partie des dossiers (« Dossiers », chercher un dossier, un
// nouveau dossier, masquer la colonne), calée à droite dans une boîte qui
// finit huit points avant le filet des dossiers ; puis celle de la liste (le
// bouton qui rend les dossiers, le titre de la colonne et son compte, filtrer,
// nouvelle note, actualiser). L'écran en est le propriétaire et la prête à la
// barre ; elle se place d'après les mesures du modèle.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class BoutonRond;
class NotesView;
class SondeDeFenetre;
class Texte;

class OutilsDeLaColonne final : public QWidget {
    Q_OBJECT
public:
    static constexpr int hauteur = 32;
    // L'écart entre la partie des dossiers et celle de la liste.
    static constexpr int ecartDesParties = 16;

    explicit OutilsDeLaColonne(NotesView* modele, QWidget* parent = nullptr);

    // Les largeurs idéales de l'en-tête des dossiers, avec et sans son titre.
    static double largeurAvecTitre(double titre);
    static constexpr double largeurSansTitre = 4 + 3 * 28;
    // Le titre « Dossiers » tient-il dans cette largeur, à côté des boutons ?
    static bool titreTient(double largeur, double titre) { return largeurAvecTitre(titre) <= largeur; }

    // La partie des dossiers : absente tant que la colonne est cachée ou pas encore mesurée.
    QWidget* partieDesDossiers() const { return boiteDesDossiers_; }
    Texte* titreDesDossiers() const { return titreDesDossiers_; }
    QWidget* boutonsDesDossiers() const { return boutonsDesDossiers_; }
    BoutonRond* rechercherUnDossier() const { return rechercher_; }
    BoutonRond* nouveauDossier() const { return nouveauDossier_; }
    BoutonRond* masquerLesDossiers() const { return masquer_; }
    // La partie de la liste.
    QWidget* partieDeLaListe() const { return partieDeLaListe_; }
    BoutonRond* afficherLesDossiers() const { return afficher_; }
    Texte* titre() const { return titre_; }
    Texte* compte() const { return compte_; }
    BoutonRond* filtrer() const { return filtrer_; }
    BoutonRond* nouvelleNote() const { return nouvelle_; }
    BoutonRond* actualiser() const { return actualiser_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void suivre();
    void placer();

    QPointer<NotesView> modele_;
    QWidget* boiteDesDossiers_;
    Texte* titreDesDossiers_;
    QWidget* boutonsDesDossiers_;
    BoutonRond* rechercher_;
    BoutonRond* nouveauDossier_;
    BoutonRond* masquer_;
    QWidget* partieDeLaListe_;
    BoutonRond* afficher_;
    QWidget* groupeDuTitre_;
    Texte* titre_;
    Texte* compte_;
    BoutonRond* filtrer_;
    BoutonRond* nouvelle_;
    BoutonRond* actualiser_;
    SondeDeFenetre* sonde_;
};
