/*
 * Checks how an icon made of path layers becomes fills and strokes, how it is painted, and which
 * kind of view a note's icon value produces. The tests build layers with `couche`, gather them in
 * an icon, then either inspect what `traces` returns or let `dessiner` paint on a small image and
 * read its pixels back. The view tests go through a fixture, because the icon store they rely on
 * is shared by the whole process and has to be empty around each of them. The last test writes one
 * picture per aspect.
 */
#include "Rendus.h"
#include "UI/Composants/IconeDeNoteVue.h"

#include <QtWidgets/QHBoxLayout>

namespace {

// `nullopt` means that the layer names no colour for that part. Thickness, dashes, caps and joins
// keep their defaults; a test that needs others sets them on the layer afterwards.
IconesQuorel::Couche couche(QString d, std::optional<QString> remplissage, std::optional<QString> trait) {
    IconesQuorel::Couche c;
    c.d = std::move(d);
    c.remplissage = std::move(remplissage);
    c.trait = std::move(trait);
    return c;
}

}  // namespace

// Each layer gives one entry, even when it draws nothing, so indexes match between input and
// result. A readable fill wins over the stroke (layer 0); an unreadable one counts as absent and
// lets the stroke through (layer 3).
TEST(IconeQuorelDessinee, couchesRempliesOuTracees) {
    IconesQuorel::Icone icone;
    icone.couches = {
        couche("M0 0 H12 V12 Z", "#FF0000", "#00FF00"),  // rempli seulement
        couche("M0 0 L24 24", std::nullopt, "#0000FF"),
        couche("M0 0 L10 0", std::nullopt, std::nullopt),  // rien
        couche("M0 0 L10 0", "pas une couleur", "#123456"),
    };
    // Thickness and dashes are in units of the icon's box: 1.5 in a box of 24 drawn at 48 gives a
    // pen of 3.
    icone.couches[1].epaisseur = 1.5;
    icone.couches[1].pointilles = {2, 1};
    icone.couches[1].bouts = "carre";
    icone.couches[1].jointures = "biseau";
    const auto t = IconeQuorelDessinee::traces(icone, 24, 48);
    // Has to stop the test on failure, since the lines below index up to 3.
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0].remplissage, QColor("#FF0000"));
    EXPECT_FALSE(t[0].trait);
    EXPECT_EQ(t[0].chemin.boundingRect(), QRectF(0, 0, 24, 24));  // boîte 24 à 48 : ×2
    ASSERT_TRUE(t[1].trait);
    EXPECT_DOUBLE_EQ(t[1].trait->widthF(), 3);
    EXPECT_EQ(t[1].trait->capStyle(), Qt::SquareCap);
    EXPECT_EQ(t[1].trait->joinStyle(), Qt::BevelJoin);
    // Les tirets (en largeurs de trait pour Qt) : 2 et 1 unités ×2, sur un trait de 3.
    EXPECT_EQ(t[1].trait->dashPattern(), (QList<qreal>{4.0 / 3, 2.0 / 3}));
    EXPECT_FALSE(t[2].remplissage);
    EXPECT_FALSE(t[2].trait);
    EXPECT_FALSE(t[3].remplissage);
    ASSERT_TRUE(t[3].trait);
    // Layer 3 sets neither caps nor joins, so round is the default for both.
    EXPECT_EQ(t[3].trait->capStyle(), Qt::RoundCap);
    EXPECT_EQ(t[3].trait->joinStyle(), Qt::RoundJoin);
}

TEST(IconeQuorelDessinee, seulUnCodeDieseEtSixChiffresSeLit) {
    struct Cas {
        const char* code;
        std::optional<QColor> lue;
    };
    // Upper and lower case digits are both read. The short form `#FFF`, which QColor would accept
    // by itself, is refused, as are a seventh digit, a letter beyond F and a leading space.
    const Cas cas[] = {
        {"#12aBcD", QColor(0x12, 0xAB, 0xCD)},
        {"12ABCD", std::nullopt},
        {"#FFF", std::nullopt},
        {"#12ABCD0", std::nullopt},
        {"#12ABCG", std::nullopt},
        {" #12ABCD", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.code);
        IconesQuorel::Icone icone;
        // The same code serves once as a fill and once as a stroke, so both paths must follow the
        // same rule.
        icone.couches = {couche("M0 0 H12 V12 Z", QString::fromUtf8(c.code), std::nullopt),
                         couche("M0 0 L10 0", std::nullopt, QString::fromUtf8(c.code))};
        const auto t = IconeQuorelDessinee::traces(icone, 24, 24);
        ASSERT_EQ(t.size(), 2);
        EXPECT_EQ(t[0].remplissage, c.lue);
        EXPECT_EQ(t[1].trait.has_value(), c.lue.has_value());
        // A failed EXPECT does not stop the test, so both optionals are checked before being
        // dereferenced.
        if (c.lue && t[1].trait) {
            EXPECT_EQ(t[1].trait->color(), *c.lue);
        }
    }
}

TEST(IconeQuorelDessinee, tuileEtRetraitEnSombre) {
    IconesQuorel icones;
    icones.boite = 24;
    icones.tuile.marge = 0.125;
    EXPECT_EQ(IconeQuorelDessinee::zoneDuDessin(icones, 48, false), QRectF(0, 0, 48, 48));
    // The margin is a share of the side, taken on each edge and in dark only: 48 × 0.125 = 6,
    // which leaves 48 - 12 = 36.
    EXPECT_EQ(IconeQuorelDessinee::zoneDuDessin(icones, 48, true), QRectF(6, 6, 36, 36));
    IconesQuorel::Icone icone;
    icone.couches = {couche("M0 0 H24 V24 H0 Z", "#204080", std::nullopt)};
    icones.papier = "#FFEECC";
    for (const bool sombre : {false, true}) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without this fill the reads below could depend on
        // leftover memory.
        image.fill(Qt::transparent);
        QPainter p(&image);
        IconeQuorelDessinee::dessiner(p, icone, icones, QImage(), {0, 0}, 48, sombre, 1);
        p.end();
        // En sombre, le bord est la tuile de papier ; en clair, le dessin va jusqu'au bord.
        EXPECT_EQ(QColor(image.pixel(24, 2)), sombre ? QColor("#FFEECC") : QColor("#204080"));
        // The centre belongs to the drawing in both aspects. QColor built from a pixel ignores
        // alpha, so only the red, green and blue values are compared.
        EXPECT_EQ(QColor(image.pixel(24, 24)), QColor("#204080"));
    }
}

TEST(IconeQuorelDessinee, leGrainMasque) {
    IconesQuorel icones;
    icones.boite = 24;
    IconesQuorel::Icone icone;
    icone.couches = {couche("M0 0 H24 V24 H0 Z", "#204080", std::nullopt)};
    // Un grain à moitié transparent, en damier de 2 pixels.
    QImage grain(2, 2, QImage::Format_ARGB32);
    grain.fill(Qt::transparent);
    grain.setPixelColor(0, 0, Qt::white);
    grain.setPixelColor(1, 1, Qt::white);
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The square fills the whole box and so all 8 × 8 pixels: a transparent pixel can only come
    // from the grain. Pixel (0, 0) meets an opaque grain point, (1, 0) a transparent one.
    IconeQuorelDessinee::dessiner(p, icone, icones, grain, {0, 0}, 8, false, 1);
    p.end();
    EXPECT_GT(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
}

namespace {

// Empties the shared store before and after each test, so that no icon kept from one test can
// change what a reference gives in the next.
class IconeDeNoteFixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        MagasinIconesQuorel::partage().oublier();
    }
    void TearDown() override {
        // Done before the base class tears down, the reverse of the order in `SetUp`.
        MagasinIconesQuorel::partage().oublier();
        Rendus::AvecHorloge::TearDown();
    }
};

}  // namespace

TEST_F(IconeDeNoteFixture, genresSelonLaValeur) {
    Rendus::Feuille f(Aspect::clair);
    struct Cas {
        std::optional<QString> valeur;
        IconeDeNoteVue::Genre genre;
        QSize taille;
    };
    // No value and a null string both take no room at all. A well-formed reference that the store
    // does not hold waits, but already reserves its 16 × 16, so the size is known before the icon
    // is.
    const Cas cas[] = {
        {std::nullopt, IconeDeNoteVue::Genre::rien, {0, 0}},
        {QString(), IconeDeNoteVue::Genre::rien, {0, 0}},
        {QString::fromUtf8("📝"), IconeDeNoteVue::Genre::emoji, {16, 16}},
        {QString("quorel:inconnue"), IconeDeNoteVue::Genre::attente, {16, 16}},
        // Ce que la règle ne prend pas pour une référence se montre en texte.
        {QString("quorel:Majuscule"), IconeDeNoteVue::Genre::emoji, {16, 16}},
        {QString("<b>gras</b>"), IconeDeNoteVue::Genre::emoji, {16, 16}},
    };
    for (const Cas& c : cas) {
        IconeDeNoteVue v(c.valeur, 16, std::nullopt, &f);
        EXPECT_EQ(v.genre(), c.genre) << c.valeur.value_or("—").toStdString();
        EXPECT_EQ(v.sizeHint(), c.taille);
    }
    IconeDeNoteVue emoji(QString::fromUtf8("📝"), 16, std::nullopt, &f);
    // Without an explicit size the emoji is smaller than its square, 14 for 16; a given size is
    // used as it stands, even when it exceeds the square, as with 20 below.
    EXPECT_DOUBLE_EQ(emoji.tailleEmoji(), 14);
    IconeDeNoteVue grande(QString::fromUtf8("📝"), 16, 20.0, &f);
    EXPECT_DOUBLE_EQ(grande.tailleEmoji(), 20);
}

TEST_F(IconeDeNoteFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* l = new QHBoxLayout(&f);
        l->setContentsMargins(20, 20, 20, 20);
        l->setSpacing(16);
        IconesQuorel icones;
        icones.boite = 24;
        icones.papier = "#F4EFE3";
        IconesQuorel::Icone tasse;
        tasse.libelle = "Café";
        tasse.couches = {couche("M5 9 H16 V15 A5 5 0 0 1 11 20 H10 A5 5 0 0 1 5 15 Z", "#C98A4B", std::nullopt),
                         couche("M16 11 H18 A2 2 0 0 1 18 15 H16", std::nullopt, "#6B4423"),
                         couche("M8 3 Q9 5 8 7 M12 3 Q13 5 12 7", std::nullopt, "#6B4423")};
        // At 24 one box unit is one point, so this stroke is 1.6 wide; at 48 it doubles to 3.2.
        tasse.couches[1].epaisseur = 1.6;
        tasse.couches[2].epaisseur = 1.4;
        for (double t : {24.0, 48.0})
            l->addWidget(new IconeQuorelDessinee(tasse, icones, QImage(), t, true));
        // Created without a parent: the layout hands the views to the sheet, which destroys them
        // at the end of the turn.
        l->addWidget(new IconeDeNoteVue(QString::fromUtf8("📝"), 48));
        l->addWidget(new IconeDeNoteVue(QString::fromUtf8("🚀"), 24));
        l->addStretch();
        // 88 is the tallest icon, 48, plus the two margins of 20.
        f.resize(260, 88);
        Rendus::ecrire(&f, "icones-de-note-" + Rendus::nomAspect(aspect));
    }
}
