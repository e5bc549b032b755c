/*
 * Checks the label, the size and the picture of a citation pill, all obtained from static
 * functions without a widget. The expected size is computed from the same font that the test
 * requests, so it follows the metrics of the machine.
 */
#include "Rendus.h"
#include "UI/Composants/PastilleCitation.h"
#include "UI/Typographie.h"

TEST(PastilleCitation, texteAbrege) {
    const QString x = QString::fromUtf8("  ✕");
    struct Cas {
        QString titre;
        QString texte;
    };
    // Up to 28 characters pass untouched. At 29 the title is cut to 27 plus an ellipsis, which
    // makes 28 again.
    const Cas cas[] = {
        {QString(28, u'a'), QString(28, u'a') + x},
        {QString(29, u'a'), QString(27, u'a') + QString::fromUtf8("…") + x},
        {"", x},
        {"Rapport annuel", "Rapport annuel" + x},
        // Un émoji composé compte pour un caractère.
        {QString::fromUtf8("👩‍👩‍👧") + QString(27, u'b'),
         QString::fromUtf8("👩‍👩‍👧") + QString(27, u'b') + x},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(PastilleCitation::texte(c.titre), c.texte) << c.titre.toStdString();
}

TEST(PastilleCitation, tailleEtCouleurs) {
    const QFont f = Typographie::texte(15, QFont::Medium, Typographie::Dessin::defaut, 1);
    const QFontMetricsF m(f);
    const QSizeF s = PastilleCitation::taille("");
    EXPECT_DOUBLE_EQ(s.width(), std::ceil(m.horizontalAdvance(QString::fromUtf8("  ✕"))) + 16);
    EXPECT_DOUBLE_EQ(s.height(), std::ceil(m.height()) + 6);
    const QImage clair = PastilleCitation::dessin("Rapport annuel", false);
    const QImage sombre = PastilleCitation::dessin("Rapport annuel", true);
    // The picture has two pixels per point, so its pixel size is twice the size in points.
    EXPECT_EQ(clair.size(), (PastilleCitation::taille("Rapport annuel") * 2).toSize());
    EXPECT_DOUBLE_EQ(clair.devicePixelRatio(), 2);
    // Le fond : le lien à 13 %, qui diffère entre clair et sombre.
    const QPoint bord(6, clair.height() / 2);
    EXPECT_NE(clair.pixel(bord), sombre.pixel(bord));
    EXPECT_EQ(qAlpha(clair.pixel(0, 0)), 0);  // coin de la capsule
    EXPECT_GT(qAlpha(clair.pixel(bord)), 0);
    clair.save(Rendus::dossier() + "/pastille-citation-clair.png");
    sombre.save(Rendus::dossier() + "/pastille-citation-sombre.png");
}
