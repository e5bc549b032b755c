#pragma once
// La lueur colorée qui court sur le contour d'un bouton en capsule, rendue
// en logiciel : une bande de 51 % du périmètre centrée sur `s`, dégradée du
// rouge au bleu, qui s'éteint avec la distance au bord.

#include <QtCore/QByteArray>

#include <array>

namespace HaloBouton {

struct Rendu {
    int largeur = 0;
    int hauteur = 0;
    QByteArray octets;  // RVBA prémultiplié, lignes de haut en bas
};

std::array<int, 3> couleur(double t);
// Les tables de 512 entrées (couleur arrondie, opacité) construites une fois.
std::array<int, 3> rvbTable(int i);
double opaciteTable(int i);

Rendu rendu(double W, double H, double s, double echelle);

}  // namespace HaloBouton

// Le contour d'une capsule horizontale : positions en points, dans le sens
// des aiguilles d'une montre depuis le bout gauche du bord du haut.
struct ContourCapsule {
    double W = 0;
    double H = 0;

    double r() const;
    double L() const;
    double P() const;
    // La position du contour que désigne le pointeur en (x, y).
    double positionVisee(double x, double y) const;
    // Un pas de l'animation : 16 % du chemin restant, par le plus court.
    // Rend la nouvelle position et l'écart (signé) avant le pas.
    std::pair<double, double> pas(double s, double cible) const;
};
