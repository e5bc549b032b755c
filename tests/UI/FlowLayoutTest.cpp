// La disposition qui passe à la ligne : où tombent les éléments, la taille
// rendue, et trois largeurs rendues en clair et en sombre.

#include "UI/ReunionDeNote/FlowLayout.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QLabel>

#include <limits>

namespace {

// `positions` needs one entry per element, because the loop below reads both lists with the same
// index.
struct Cas {
    const char* nom;
    double espacement;
    double largeur;
    QList<QSize> elements;
    QList<QPoint> positions;  // dans une zone de `largeur` de large
    QSizeF taille;
};

// A bare QWidget has no size hint, so the fixed size is what gives the block its dimensions;
// `parent` owns it and destroys it.
QWidget* bloc(QSize taille, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedSize(taille);
    return w;
}

}  // namespace

TEST(FlowLayout, placeLesElementsEtRendSaTaille) {
    // The spacing applies between elements and between lines. First row: 40 + 6 + 40 = 86 fits, a
    // third 40 would reach 132, so it starts at y = 20 + 6 = 26 and the size is 86 × 46. The limit
    // is inclusive: 47 + 6 + 47 = 100 stays, 48 makes 101 and wraps. An element of 150 counts for
    // only 100 in the reported width.
    const Cas cas[] = {
        {"trois de 40 sous 100", 6, 100, {{40, 20}, {40, 20}, {40, 20}}, {{0, 0}, {46, 0}, {0, 26}}, {86, 46}},
        {"qui finit sur le bord reste", 6, 100, {{47, 10}, {47, 10}}, {{0, 0}, {53, 0}}, {100, 10}},
        {"un point de plus passe à la ligne", 6, 100, {{47, 10}, {48, 10}}, {{0, 0}, {0, 16}}, {48, 26}},
        {"la ligne prend le plus haut", 4, 100, {{30, 10}, {30, 30}, {50, 5}}, {{0, 0}, {34, 0}, {0, 34}}, {64, 39}},
        {"trop large, seul sur sa ligne", 6, 100, {{150, 20}, {10, 20}}, {{0, 0}, {0, 26}}, {100, 46}},
        {"rien", 6, 100, {}, {}, {0, 0}},
    };
    for (const auto& c : cas) {
        QWidget hote;
        auto* flow = new FlowLayout(c.espacement, &hote);
        QList<QWidget*> vues;
        for (const auto& t : c.elements) {
            vues.append(bloc(t, &hote));
            flow->addWidget(vues.last());
        }
        // Measured before `setGeometry`, so the size has to come from the offered width alone and
        // not from an earlier placement.
        EXPECT_EQ(flow->tailleSous(c.largeur), c.taille) << c.nom;
        // The zone starts at (0, 0), so `pos()` compares directly with the table; its height of
        // 200 exceeds the tallest expected size, 46.
        flow->setGeometry(QRect(0, 0, static_cast<int>(c.largeur), 200));
        for (qsizetype i = 0; i < vues.size(); ++i) {
            EXPECT_EQ(vues[i]->pos(), c.positions[i]) << c.nom << " #" << i;
            EXPECT_EQ(vues[i]->size(), c.elements[i]) << c.nom << " #" << i;
        }
    }
}

TEST(FlowLayout, unElementTropLargeEstRedemandeSousLaLargeur) {
    // Un texte qui se replie prend la largeur offerte et la hauteur qui va avec.
    QWidget hote;
    auto* flow = new FlowLayout(6, &hote);
    auto* texte = new QLabel(u"Un texte assez long pour ne pas tenir sur une ligne de cent points"_qs, &hote);
    texte->setWordWrap(true);
    flow->addWidget(texte);
    // If the label already fitted in 100, the checks below would prove nothing about wrapping.
    ASSERT_GT(texte->sizeHint().width(), 100);
    const QSizeF t = flow->tailleSous(100);
    EXPECT_LE(t.width(), 100);
    EXPECT_GT(t.height(), texte->sizeHint().height());
    // The whole-number height is rounded up, so a fractional height is not cut short.
    EXPECT_EQ(flow->heightForWidth(100), static_cast<int>(std::ceil(t.height())));

    // Sans largeur, tout tient sur une ligne.
    EXPECT_EQ(flow->tailleSous().height(), texte->sizeHint().height());
}

TEST(FlowLayout, rendusATroisLargeurs) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        for (const int largeur : {120, 220, 360}) {
            Rendus::Feuille feuille(aspect);
            auto* flow = new FlowLayout(6, &feuille);
            flow->setContentsMargins(12, 12, 12, 12);
            const QStringList mots = {u"Client"_qs,       u"Atelier Lumière"_qs, u"Décision"_qs, u"Budget 2027"_qs,
                                      u"À relire"_qs,     u"Léa Dubois"_qs,      u"Urgent"_qs};
            for (const auto& m : mots) {
                auto* pastille = new QLabel(m, &feuille);
                pastille->setContentsMargins(8, 3, 8, 3);
                pastille->setStyleSheet(
                    QStringLiteral("border-radius: 9px; background: %1; color: %2;")
                        .arg(Theme::couleur(&Palette::champ, &feuille).name(),
                             Theme::couleur(&Palette::encre, &feuille).name()));
                flow->addWidget(pastille);
            }
            feuille.resize(largeur, flow->heightForWidth(largeur));
            const QImage image = Rendus::ecrire(
                &feuille, u"flow-layout-%1-%2"_qs.arg(largeur).arg(Rendus::nomAspect(aspect)));
            EXPECT_FALSE(image.isNull());
            // Chaque pastille reste dans la feuille, hors de ses marges.
            for (auto* p : feuille.findChildren<QLabel*>())
                if (p->width() <= largeur - 24) {
                    // `right()` is the last pixel covered, x + width - 1, hence the strict
                    // comparison: at 120 the inner zone is 96 wide and a label flush with the
                    // margin ends at 107, below 108. Labels wider than the inner zone are skipped.
                    EXPECT_LT(p->geometry().right(), largeur - 12) << p->text().toStdString();
                }
        }
    }
}
