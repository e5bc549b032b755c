#include "Core/Apparence/Picto.h"
#include "Core/Apparence/TraceSVG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

struct Element {
    QPainterPath::ElementType type;
    double x, y;
};

std::vector<Element> elements(const QPainterPath& p) {
    std::vector<Element> r;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        r.push_back({e.type, e.x, e.y});
    }
    return r;
}

// Les points d'extrémité (déplacements, lignes, fins de courbes), sans les points de contrôle.
std::vector<QPointF> sommets(const QPainterPath& p) {
    std::vector<QPointF> r;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement)
            r.emplace_back(e.x, e.y);
        else if (e.type == QPainterPath::CurveToElement)
            r.emplace_back(p.elementAt(i + 2).x, p.elementAt(i + 2).y);
    }
    return r;
}

void memesPoints(const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x(), b[i].x(), 1e-9) << i;
        EXPECT_NEAR(a[i].y(), b[i].y(), 1e-9) << i;
    }
}

}  // namespace

TEST(TraceSVG, lignesEtDeplacements) {
    struct Cas {
        const char* donnees;
        std::vector<QPointF> attendus;
    };
    for (const Cas& c : {
             Cas{"M20 6 9 17l-5-5", {{20, 6}, {9, 17}, {4, 12}}},
             Cas{"10 10 20 20", {{10, 10}, {20, 20}}},
             Cas{"m21 21-4.34-4.34", {{21, 21}, {16.66, 16.66}}},
             Cas{"M1,2\tL3\n4", {{1, 2}, {3, 4}}},
             Cas{"M1 1H5V7h-2v-3", {{1, 1}, {5, 1}, {5, 7}, {3, 7}, {3, 4}}},
             Cas{"M.5.5.5.7", {{0.5, 0.5}, {0.5, 0.7}}},
             Cas{"M1e1 2E+1", {{10, 20}}},
             Cas{"M1 1 L2 2 T5 5 L9 9", {{1, 1}, {2, 2}}},
             Cas{"M1 1 L2 2 ? L9 9", {{1, 1}, {2, 2}}},
             Cas{"M1 1 L2 2\r L9 9", {{1, 1}, {2, 2}}},
             Cas{"M1 1 L2 2 Z 5 5", {{1, 1}, {2, 2}, {1, 1}}},
         }) {
        SCOPED_TRACE(c.donnees);
        memesPoints(sommets(TraceSVG::chemin(c.donnees)), c.attendus);
    }
}

TEST(TraceSVG, exposantSansChiffre) {
    // "2e" : le e reste et termine la lecture comme une commande inconnue.
    memesPoints(sommets(TraceSVG::chemin("M1 2e L5 5")), {{1, 2}});
}

TEST(TraceSVG, deplacementRelatifApresFermeture) {
    const auto p = TraceSVG::chemin("M10 10 L20 10 L20 20 Z m1 1 l1 0");
    const auto e = elements(p);
    // Après Z, le point courant revient au départ (10, 10) : le m relatif part de là.
    bool trouve = false;
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i].type == QPainterPath::MoveToElement && i > 0) {
            EXPECT_DOUBLE_EQ(e[i].x, 11);
            EXPECT_DOUBLE_EQ(e[i].y, 11);
            trouve = true;
        }
    EXPECT_TRUE(trouve);
}

TEST(TraceSVG, courbesLisses) {
    // S après C reflète le dernier point de contrôle ; après Q il part du point courant.
    const auto apresC = TraceSVG::chemin("M0 0 C0 10 10 10 10 0 S20 -10 20 0");
    const auto e = elements(apresC);
    ASSERT_EQ(e.size(), 7u);
    EXPECT_DOUBLE_EQ(e[4].x, 10);
    EXPECT_DOUBLE_EQ(e[4].y, -10);
    const auto apresQ = elements(TraceSVG::chemin("M0 0 Q5 5 10 0 S20 -10 20 0"));
    // Q devient une cubique chez Qt : le premier contrôle du S est le point courant (10, 0).
    ASSERT_EQ(apresQ.size(), 7u);
    EXPECT_DOUBLE_EQ(apresQ[4].x, 10);
    EXPECT_DOUBLE_EQ(apresQ[4].y, 0);
    // Répétition implicite : "s1.5 2 4 2 4-2 4-2" fait deux courbes.
    const auto sourire = elements(TraceSVG::chemin("M8 14s1.5 2 4 2 4-2 4-2"));
    ASSERT_EQ(sourire.size(), 7u);
    EXPECT_DOUBLE_EQ(sourire[6].x, 16);
    EXPECT_DOUBLE_EQ(sourire[6].y, 14);
}

TEST(TraceSVG, arcs) {
    // Cercle de rayon 8 centré en (11, 11), en deux demi-tours de deux morceaux chacun.
    const auto cercle = TraceSVG::chemin("M3 11A8 8 0 1 0 19 11A8 8 0 1 0 3 11Z");
    int courbes = 0;
    for (int i = 0; i < cercle.elementCount(); ++i)
        courbes += cercle.elementAt(i).type == QPainterPath::CurveToElement;
    EXPECT_EQ(courbes, 4);
    EXPECT_NEAR(cercle.boundingRect().left(), 3, 1e-6);
    EXPECT_NEAR(cercle.boundingRect().right(), 19, 1e-6);
    EXPECT_NEAR(cercle.boundingRect().top(), 3, 0.01);
    EXPECT_NEAR(cercle.boundingRect().bottom(), 19, 0.01);
    for (qreal t = 0; t <= 1; t += 0.05) {
        const QPointF p = cercle.pointAtPercent(t);
        EXPECT_NEAR(std::hypot(p.x() - 11, p.y() - 11), 8, 0.01);
    }

    // Rayon nul : une ligne ; point d'arrivée égal au départ : rien.
    memesPoints(sommets(TraceSVG::chemin("M0 0 A0 5 0 0 1 10 0")), {{0, 0}, {10, 0}});
    memesPoints(sommets(TraceSVG::chemin("M4 4 A5 5 0 0 1 4 4")), {{4, 4}});

    // Rayons trop petits : agrandis, l'arc passe exactement par les deux points.
    const auto agrandi = TraceSVG::chemin("M0 0 A1 1 0 0 1 10 0");
    const auto s = sommets(agrandi);
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(s.back().x(), 10, 1e-9);
    EXPECT_NEAR(s.back().y(), 0, 1e-9);
    EXPECT_NEAR(agrandi.boundingRect().height(), 5, 0.01);

    // Drapeaux collés : "1150" se lit drapeau, drapeau, 50.
    const auto colle = TraceSVG::chemin("M0 0a25 25 0 1150 0");
    EXPECT_NEAR(sommets(colle).back().x(), 50, 1e-9);
    EXPECT_NEAR(colle.boundingRect().height(), 25, 0.01);
}

TEST(TraceSVG, videEtEnvoi) {
    EXPECT_TRUE(TraceSVG::chemin("").isEmpty());
    const auto envoi = Pictos::chemin(Picto::envoi);
    EXPECT_GT(envoi.elementCount(), 10);
    const QRectF b = envoi.boundingRect();
    EXPECT_GT(b.width(), 18);
    EXPECT_LT(b.right(), 23);
}

TEST(Pictos, tousSeTracentDansLaGrille) {
    EXPECT_EQ(Pictos::tous().size(), 99);
    for (const Picto p : Pictos::tous()) {
        SCOPED_TRACE(Pictos::brut(p).toStdString());
        EXPECT_EQ(Pictos::depuisBrut(Pictos::brut(p)), p);
        EXPECT_FALSE(Pictos::libelle(p).isEmpty());
        EXPECT_GE(Pictos::traces(p).size(), 1);
        EXPECT_LE(Pictos::traces(p).size(), 14);
        const QRectF b = Pictos::chemin(p).boundingRect();
        EXPECT_GE(b.left(), 0.5);
        EXPECT_GE(b.top(), 0.5);
        EXPECT_LE(b.right(), 23.5);
        EXPECT_LE(b.bottom(), 23.5);
        EXPECT_GT(b.width() + b.height(), 1);
    }
    EXPECT_FALSE(Pictos::depuisBrut("Loupe"));
    EXPECT_EQ(Pictos::libelle(Picto::panneauGauche), "Afficher ou masquer la barre latérale");
    const auto f = Pictos::forme(Picto::coche, 48, 96);
    EXPECT_NEAR(f.boundingRect().right(), 40, 1e-9);
}

TEST(TraceSVG, unCalculNonFiniArreteLeChemin) {
    // Ce qui précède reste ; rien n'est tracé pour la commande fautive ni après
    // (Qt ignore déjà de lui-même un point au-delà de 1e128).
    struct Cas {
        const char* donnees;
        std::vector<QPointF> attendus;
    };
    for (const Cas& c : {
             Cas{"1e308A3 1e-266", {}},
             Cas{"M0 0 L1 1 A3 1e-266 0 0 0 1e308 0 L5 5", {{0, 0}, {1, 1}}},
             Cas{"M0 0 L1e400 2 L3 3", {{0, 0}}},
             Cas{"M1 1 L2 2 m1e308 0 1e308 0 L5 5", {{1, 1}, {2, 2}}},
             Cas{"M0 0 h1e308 h1e308 v1", {{0, 0}}},
             Cas{"M0 0 C1 1 2 2 1e999 3", {{0, 0}}},
             Cas{"M0 0 Q1 1 2 2 q1e308 0 1e308 0", {{0, 0}, {2, 2}}},
             Cas{"M0 0 A1e308 1e308 0 0 1 1e308 1e308 L1 1", {{0, 0}}},
         }) {
        SCOPED_TRACE(c.donnees);
        const auto chemin = TraceSVG::chemin(c.donnees);
        memesPoints(sommets(chemin), c.attendus);
        for (const auto& e : elements(chemin))
            EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
    }
}

// Le chemin lu une fois sert chaque appel : ce qu'un appelant en fait ne touche
// pas les suivants, et des fils qui le lisent ensemble lisent tous le même tracé.
TEST(Pictos, leCheminLuUneFoisResteCeluiDesTraces) {
    QPainterPath attendu;
    for (const auto& t : Pictos::traces(Picto::loupe))
        attendu.addPath(TraceSVG::chemin(t));
    QPainterPath modifie = Pictos::chemin(Picto::loupe);
    modifie.lineTo(100, 100);
    modifie.translate(5, 5);
    EXPECT_EQ(Pictos::chemin(Picto::loupe), attendu);

    std::vector<QPainterPath> lus(8);
    std::vector<std::thread> fils;
    for (auto& lu : lus)
        fils.emplace_back([&lu] { lu = Pictos::chemin(Picto::calendrierSync); });
    for (auto& f : fils)
        f.join();
    QPainterPath calendrier;
    for (const auto& t : Pictos::traces(Picto::calendrierSync))
        calendrier.addPath(TraceSVG::chemin(t));
    for (const auto& lu : lus)
        EXPECT_EQ(lu, calendrier);
}
