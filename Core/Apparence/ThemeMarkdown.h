#pragma once
// Le thème des réponses rendues en Markdown : tailles, graisses, hauteurs de
// ligne, marges et couleurs (rôles de la palette, résolus à chaque dessin),
// construit une fois.

#include "Apparence.h"

#include <QtGui/QFont>

struct ThemeMarkdown {
    struct Bloc {
        double taille = 14;
        QFont::Weight poids = QFont::Normal;
        double hauteurDeLigne = 0;  // 0 : celle de la police
        double margeHaut = 8;
        double margeBas = 8;
        bool operator==(const Bloc&) const = default;
    };

    double tailleDeBase = 14;
    double partCodeEnLigne = 0.85;
    Bloc paragraphe{14, QFont::Normal, 22.75, 8, 8};
    Bloc liste{14, QFont::Normal, 0, 8, 8};
    Bloc elementDeListe{14, QFont::Normal, 0, 2, 2};
    Bloc citation{14, QFont::Medium, 0, 18.67, 18.67};
    Bloc code{12, QFont::Normal, 20, 8, 8};
    Bloc tableau{14, QFont::Normal, 0, 8, 8};
    Bloc cellule{12, QFont::Normal, 0, 0, 0};
    Bloc filet{14, QFont::Normal, 0, 40, 40};
    double largeurMarque = 22;
    double barreCitation = 4;
    double espaceCitation = 16;
    double rayonCode = 12;

    CouleurDynamique encre;
    CouleurDynamique marque;
    CouleurDynamique fondCode;
    CouleurDynamique lien;
    CouleurDynamique fondLien;
    CouleurDynamique bordure;
    CouleurDynamique rangeeImpaire;  // le lavis, à mettre à 0,5 d'opacité

    // Le thème de l'application, créé au premier usage.
    static const ThemeMarkdown& quorel();

    // Les titres : 30, 20, 18 puis 14 points (niveaux 4 à 6 pareils), demi-gras,
    // marges 16 et 8.
    static Bloc titre(int niveau);
    // L'interligne à ajouter pour une hauteur voulue, la hauteur mesurée de la
    // police étant donnée : jamais négatif.
    static double espacement(double voulue, double mesuree);
    // Le repère d'un élément de liste : "•" quel que soit le niveau, ou le numéro suivi de ".".
    static QString repere(bool numerotee, int numero);
};
