#pragma once
// La liste des modèles de la feuille « Choisir un modèle », peinte d'un seul
// widget. Chaque rangée est une `LigneModele` jamais montrée, qui sert de
// tampon : elle dit sa hauteur et se peint dans une image, retenues pour ses
// deux dernières largeurs, un état (retenue ou non) et un aspect. Filtrer marque
// seulement les rangées montrées ; la peinture ne copie que les images en vue.
// Le clavier passe d'une rangée montrée à l'autre (Tab, ↑↓, Début, Fin),
// Espace choisit ; l'accessibilité lit chaque rangée montrée comme un enfant.

#include "UI/Composants/ColonneDeRangees.h"
#include "UI/Synthese/LigneModele.h"

#include <QtCore/QList>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>

class ListeDesModeles final : public QWidget, public PorteurDeLignes {
    Q_OBJECT
public:
    explicit ListeDesModeles(QWidget* parent = nullptr);

    // Ajoute une rangée à la fin, cachée jusqu'au prochain `montrer`.
    void ajouter(LigneModele* rangee);
    // Retire et détruit toutes les rangées.
    void vider();
    // Montre les rangées pour lesquelles `montree` rend vrai, cache les autres.
    void montrer(const std::function<bool(const LigneModele*)>& montree);
    const QList<LigneModele*>& rangees() const { return rangees_; }
    QList<LigneModele*> rangeesMontrees() const;
    bool estMontree(const LigneModele* rangee) const override;
    QRect placeAEcran(const LigneModele* rangee) const override;
    bool aLeFocus(const LigneModele* rangee) const override;
    void focaliser(LigneModele* rangee) override;
    // La place d'une rangée montrée dans la liste ; vide si elle est cachée.
    QRect placeDe(const LigneModele* rangee) const;
    // La rangée du clavier, encadrée quand la liste a le focus venu du clavier.
    LigneModele* courante() const;
    void definirCourante(LigneModele* rangee, Qt::FocusReason raison = Qt::OtherFocusReason);
    LigneModele* survolee() const;
    // À appeler quand une rangée change d'allure (retenue, textes).
    void rafraichir(LigneModele* rangee);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool suivant) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct Hauteur {
        int largeur = -1;
        bool retenue = false;
        int hauteur = 0;
    };
    struct Image {
        QPixmap pixels;
        int largeur = -1;
        bool retenue = false;
        quint64 aspect = 0;
        qreal echelle = 0;
    };
    struct Place {
        LigneModele* rangee;
        bool montree = false;
        int y = 0;
        int hauteur = 0;
        // Les deux dernières hauteurs lues (une barre de défilement qui paraît change la largeur).
        Hauteur memoire[2];
        // Les deux dernières images de la rangée et ce qu'elles montrent.
        Image images[2];
    };
    int hauteurDe(Place& p, int largeur) const;
    int hauteurTotale(int largeur) const;
    void poser();
    int indexDe(const LigneModele* rangee) const;
    int indexA(const QPoint& point) const;
    // La rangée montrée suivante (pas = 1) ou précédente (-1) depuis `depuis`.
    int voisine(int depuis, int pas) const;
    void allerA(int index, Qt::FocusReason raison);
    void mettreAJourRangee(int index);
    const QPixmap& imageDe(Place& p, quint64 aspect);
    void annoncerFocus();
    // La liste a le focus de sa fenêtre (active ou non).
    bool tientLeClavier() const;
    // La rangée du clavier : la courante si elle est montrée, sinon la retenue, sinon la première.
    int rangeeDuClavier() const;

    QList<LigneModele*> rangees_;
    mutable QList<Place> places_;
    int hauteurAnnoncee_ = -1;
    int courante_ = -1;
    int survolee_ = -1;
    int pressee_ = -1;
    bool focusClavier_ = false;
    PassageDesAncetres passage_;
};
