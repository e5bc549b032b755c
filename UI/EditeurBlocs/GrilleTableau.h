#pragma once
// La grille d'un bloc de tableau : ses cellules modifiables, les largeurs de
// colonnes gardées dans la mise en page de la note (au rang du tableau), le
// redimensionnement depuis la première ligne, et les opérations sur la ligne
// et la colonne courantes. Chaque changement réécrit le texte du bloc par le
// sérialiseur des tableaux ; montrer la grille n'écrit rien.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "Core/Modeles/NotesBlocs/TableauMarkdown.h"
#include "UI/Composants/Liaison.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class BoutonCompact;
class QLineEdit;
class QScrollArea;
class VoletDeMenu;

struct CelluleCourante {
    qsizetype ligne = 0;
    qsizetype colonne = 0;
    bool operator==(const CelluleCourante&) const = default;
};

// Une cellule : son texte habillé dessous, un champ par-dessus, la poignée
// de redimensionnement au bord droit pour la première ligne.
class CelluleDeGrille final : public QWidget {
    Q_OBJECT
public:
    CelluleDeGrille(QString valeur, bool entete, double largeur, std::function<void(double, bool)> tirer,
                    std::function<void(const QString&)> ecrire, std::function<void()> choisir,
                    QWidget* parent = nullptr);
    void definir(const QString& valeur, bool entete, double largeur);
    // Le champ de saisie, créé au premier besoin.
    QLineEdit* champ();
    bool enSaisie() const { return champ_ != nullptr; }
    QWidget* poignee() const { return poignee_; }
    const QString& valeur() const { return valeur_; }
    bool entete() const { return entete_; }
    double largeur() const { return largeur_; }
    QSize sizeHint() const override;
    static double hauteur();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QFont police() const;
    void majChamp();
    QString valeur_;
    bool entete_;
    double largeur_;
    std::function<void(double, bool)> tirer_;
    std::function<void(const QString&)> ecrire_;
    std::function<void()> choisir_;
    QLineEdit* champ_ = nullptr;
    QWidget* poignee_ = nullptr;
    std::optional<double> departDuTire_;
    bool tireLance_ = false;
};

class GrilleTableau final : public QWidget {
    Q_OBJECT
public:
    using Cellule = CelluleDeGrille;

    // Sans `commandes` (un aperçu), ni boutons, ni menu, ni poignées : les cellules seules.
    GrilleTableau(Liaison<BlocNote>* bloc, Liaison<bool>* focus, qint64 rang, Liaison<MiseEnPageNote>* mep,
                  QWidget* parent = nullptr, bool commandes = true);
    bool commandes() const { return commandes_; }

    LignesDeTableau lignes() const;
    qsizetype colonnes() const;
    CelluleCourante cellule() const { return cellule_; }
    void choisir(qsizetype ligne, qsizetype colonne);

    bool peutRetirerLigne() const;
    bool peutDescendre() const;
    bool peutDroite() const;
    double largeur(qsizetype colonne) const;
    void tirer(qsizetype colonne, double de, bool fin);
    void ecrire(const QString& valeur, qsizetype ligne, qsizetype colonne);
    void ajouterLigne();
    void ajouterColonne();
    void deplacerLigne(int pas);
    void deplacerColonne(int pas);
    void retirerLigne();
    void retirerColonne();
    ElementsMenu elements();

    VoletDeMenu* menu() const { return menu_; }
    BoutonCompact* boutonLigne() const { return boutonLigne_; }
    BoutonCompact* boutonColonne() const { return boutonColonne_; }
    QList<QList<Cellule*>> cellules() const { return cellules_; }
    QScrollArea* defilement() const { return defilement_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override { placer(); }

private:
    void ecrireLignes(const LignesDeTableau& lignes);
    void construire();
    void placer();
    Liaison<BlocNote>* bloc_;
    Liaison<bool>* focus_;
    qint64 rang_;
    Liaison<MiseEnPageNote>* mep_;
    bool commandes_;
    CelluleCourante cellule_;
    std::optional<double> largeurAvant_;
    QScrollArea* defilement_;
    QWidget* rangees_;
    BoutonCompact* boutonLigne_;
    BoutonCompact* boutonColonne_;
    VoletDeMenu* menu_;
    QList<QList<Cellule*>> cellules_;
    QList<qsizetype> forme_;
    bool sansEntete_ = false;
    std::optional<std::pair<CelluleCourante, int>> reprise_;
};
