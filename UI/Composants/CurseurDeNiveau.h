#pragma once
// Le choix du niveau de réflexion : une règle crantée, un cran par niveau
// servi (par id croissant), son pouce rond, les deux bouts « Plus rapide » et
// « Plus approfondi », le repère « Par défaut » et l'explication du niveau
// choisi. La vue ne garde que le reflet de la valeur de son hôte : elle montre
// `retenu()` et, quand l'utilisateur choisit un autre cran, émet `choisi`.

#include "Core/Modeles/Niveaux/NiveauVue.h"

#include <QtWidgets/QWidget>

class Animateur;
class Texte;
class QVBoxLayout;

class CurseurDeNiveau final : public QWidget {
    Q_OBJECT
public:
    explicit CurseurDeNiveau(bool avecTitre = false, QWidget* parent = nullptr);

    // Les niveaux triés par id croissant ; deux ids égaux gardent l'ordre servi.
    static QList<NiveauVue> liste(const QList<NiveauVue>& niveaux);

    // Les niveaux servis (dans n'importe quel ordre) et l'id du niveau par défaut.
    void definirNiveaux(const QList<NiveauVue>& niveaux, qint64 defaut);
    // La valeur de l'hôte (un id, qui peut ne désigner aucun niveau). N'émet rien.
    void definirRetenu(qint64 id);
    qint64 retenu() const { return retenu_; }

    const QList<NiveauVue>& niveaux() const { return liste_; }
    qint64 defaut() const { return defaut_; }
    // Le cran montré : celui de `retenu`, sinon du défaut, sinon 0.
    int index() const;
    int dernier() const { return int(liste_.size()) - 1; }

    // Choisit ce cran : rien hors de 0 à dernier ; émet `choisi` seulement si
    // l'id du cran diffère de la valeur retenue.
    void choisir(int cran);

    // La position du cran `i` sur une largeur `largeur` (marges de 11 points).
    static double xDuCran(int i, int dernier, double largeur);
    // Le cran visé par un point de la règle (arrondi au plus proche, les
    // moitiés vers le haut), borné ; vide quand la règle n'a pas de longueur.
    static std::optional<int> cranSous(double x, int dernier, double largeur);
    // Le bord gauche de « Par défaut » (largeur `w`) centré sous son cran et
    // tenu dans la rangée.
    static double gaucheDuRepere(int cran, int dernier, double largeur, double w);
    // Le pouce glisse encore vers son cran (jamais quand les animations sont réduites).
    bool pouceEnMouvement() const;

signals:
    void choisi(qint64 id);

private:
    void reconstruire();
    void montrerIndex(bool anime);

    bool avecTitre_;
    QList<NiveauVue> liste_;
    qint64 defaut_ = 0;
    qint64 retenu_ = 0;
    QVBoxLayout* colonne_;
    QWidget* titre_ = nullptr;
    Texte* libelleTitre_ = nullptr;
    QWidget* regle_ = nullptr;
    QWidget* repere_ = nullptr;
    QWidget* explication_ = nullptr;
    Animateur* position_ = nullptr;
    int indexMontre_ = -1;

    friend class RegleDuCurseur;
};
