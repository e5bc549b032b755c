// La pose des fenêtres surgissantes contre ce qui les ouvre, près de chaque
// bord de l'écran : elles passent de l'autre côté ou glissent pour rester
// dans la zone disponible.
#include "UI/Composants/Surgissants.h"

#include <gtest/gtest.h>

namespace {

using Surgissants::Alignement;
using Surgissants::Cote;

// One placement to try; attendu is the top left corner of the whole window, shadow margins
// included.
struct CasDeSurgissant {
    const char* nom;
    QRect ancre;
    Cote cote;
    Alignement alignement;
    int ecart;
    QMargins marges;
    QSize taille;
    QPoint attendu;
};

}  // namespace

// The area runs from y = 30 to 900 and from x = 0 to 1440, and the expected points follow from
// these limits.
TEST(Surgissants, laFenetreResteDansLaZoneDeLEcran) {
    const QRect zone(0, 30, 1440, 870);  // une barre du bureau en haut
    const QSize t(200, 300);
    // Margins in the order left, top, right, bottom. With start alignment, the window begins at
    // 600 - 17 = 583 so that its visible part begins at 600. Above the anchor, the bottom margin
    // of 30 exceeds the gap of 6, and the window stops at the anchor's edge: 800 - 300 = 500.
    const QMargins sans, ombre(17, 6, 17, 30);
    const Alignement c = Alignement::centre, d = Alignement::debut;
    // Below an anchor at y = 574, the window starts at 574 + 20 + 6 = 600 and ends exactly at 900.
    // One point lower it would end at 901, so it goes above: 575 - 6 - 300 = 269. At 700 high it
    // fits on neither side: there is 574 below against 264 above, so it takes the space below and
    // slides up to 900 - 700 = 200.
    const CasDeSurgissant cas[] = {
        {"dessous, la place", {600, 100, 40, 20}, Cote::dessous, c, 6, sans, t, {520, 126}},
        {"dessous, juste la place jusqu'au bas", {600, 574, 40, 20}, Cote::dessous, c, 6, sans, t, {520, 600}},
        {"dessous, un point de trop : au-dessus", {600, 575, 40, 20}, Cote::dessous, c, 6, sans, t, {520, 269}},
        {"dessous, contre le bas : au-dessus", {600, 860, 40, 20}, Cote::dessous, c, 6, sans, t, {520, 554}},
        {"dessus, juste la place sous la barre", {600, 336, 40, 20}, Cote::dessus, c, 6, sans, t, {520, 30}},
        {"dessus, un point de trop : dessous", {600, 335, 40, 20}, Cote::dessus, c, 6, sans, t, {520, 361}},
        {"ni dessus ni dessous : le plus large, dans l'écran",
         {600, 300, 40, 20},
         Cote::dessus,
         c,
         6,
         sans,
         {200, 700},
         {520, 200}},
        {"contre le bord droit : glisse à gauche", {1420, 100, 20, 20}, Cote::dessous, c, 6, sans, t, {1240, 126}},
        {"contre le bord gauche : glisse à droite", {0, 100, 20, 20}, Cote::dessous, c, 6, sans, t, {0, 126}},
        {"à droite, contre le bord droit : à gauche", {1300, 400, 20, 20}, Cote::droite, c, 6, sans, t, {1094, 260}},
        {"à gauche, contre le bord gauche : à droite", {100, 400, 20, 20}, Cote::gauche, c, 6, sans, t, {126, 260}},
        {"à droite, contre le bas : remonte", {600, 880, 20, 20}, Cote::droite, c, 6, sans, t, {626, 600}},
        {"un point, aligné sur son début", {700, 200, 0, 0}, Cote::dessous, d, 0, sans, t, {700, 200}},
        {"un point près du coin bas droit", {1430, 890, 0, 0}, Cote::dessous, d, 0, sans, t, {1240, 590}},
        // La marge d'ombre : ce qui se montre s'aligne sur l'ancre, la fenêtre ne la couvre pas.
        {"ombre, dessous", {600, 100, 40, 20}, Cote::dessous, c, 6, ombre, t, {520, 120}},
        {"ombre, aligné sur le début", {600, 100, 40, 20}, Cote::dessous, d, 6, ombre, t, {583, 120}},
        {"ombre, contre le bas : au-dessus", {600, 800, 40, 20}, Cote::dessous, c, 6, ombre, t, {520, 500}},
    };
    for (const CasDeSurgissant& k : cas) {
        Surgissants::Pose pose;
        pose.ancre = k.ancre;
        pose.cote = k.cote;
        pose.alignement = k.alignement;
        pose.ecart = k.ecart;
        const QRect r = Surgissants::cadre(k.taille, k.marges, pose, zone);
        EXPECT_EQ(r.topLeft(), k.attendu) << k.nom;
        EXPECT_EQ(r.size(), k.taille) << k.nom;
        // A window taller than the area could not be contained in it. The rows here are at most
        // 700 high against 870, so the check applies to all of them.
        if (k.taille.height() <= zone.height()) {
            EXPECT_TRUE(zone.contains(r)) << k.nom;
        }
    }
}
