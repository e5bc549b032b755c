// Les puces d'une valeur : l'avatar d'une personne (teinte ou pictogramme,
// initiales réduites puis coupées), la personne dans sa rangée et l'étiquette.

#include "Core/Apparence/Marque.h"
#include "UI/Composants/AvatarVue.h"
#include "UI/Composants/Texte.h"
#include "UI/ReunionDeNote/PucesDeValeur.h"
#include "UI/Typographie.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

// Renders at scale 2, so the logical point (x, y) is read at pixel (2x, 2y). Passing DrawChildren
// alone leaves out the window background: what the widget does not paint stays transparent instead
// of taking the palette's colour.
QImage imageDe(QWidget* w) {
    QImage i(w->size() * 2, QImage::Format_ARGB32_Premultiplied);
    i.setDevicePixelRatio(2);
    i.fill(Qt::transparent);
    w->render(&i, {}, {}, QWidget::DrawChildren);
    return i;
}

ValeurPropriete puce(QString texte, std::optional<QString> initiales = std::nullopt,
                       std::optional<qint64> teinte = std::nullopt) {
    ValeurPropriete v;
    // The copy has to come before the move on the next line, which leaves texte without a usable
    // content.
    v.valeur = texte;
    v.texte = std::move(texte);
    v.initiales = std::move(initiales);
    v.teinte = teinte;
    return v;
}

}  // namespace

// The presence of non-empty initials decides the disc's colour: with them it is the tint, or tint
// 0 when none is given; without them the tint is ignored and the field colour shows.
TEST(AvatarPersonne, teinteSousLesInitialesSinonPictogrammeSurLeChamp) {
    Rendus::Feuille feuille(Aspect::clair);
    const QColor champ = Theme::couleur(&Palette::champ, &feuille);
    struct Cas {
        const char* nom;
        std::optional<QString> initiales;
        std::optional<int> teinte;
        QColor attendue;
    };
    const Cas cas[] = {
        {"initiales, teinte 2", u"AM"_qs, 2, Marque::teinteAvatar(2)},
        {"initiales sans teinte", u"AM"_qs, std::nullopt, Marque::teinteAvatar(0)},
        {"sans initiales, quelle que soit la teinte", std::nullopt, 2, champ},
        {"initiales vides", u""_qs, 3, champ},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The avatar has both a parent and a unique_ptr. It is deleted at the end of each turn,
        // before the sheet, and a destroyed QObject removes itself from its parent, so the sheet
        // does not delete it a second time.
        std::unique_ptr<AvatarVue> a(AvatarVue::dePersonne(c.initiales, c.teinte, 40, &feuille));
        const QImage i = imageDe(a.get());
        // Près du bord gauche du disque, hors du texte et du pictogramme.
        EXPECT_EQ(i.pixelColor(QPoint(2 * 4, 2 * 20)).rgb(), c.attendue.rgb());
        EXPECT_TRUE(a->accessibleName().isEmpty());
    }
}

// Three outcomes for a side of 18: the text fits at half the side, 9; it fits only at a smaller
// size; or it does not fit even at the floor, 18 x 0.3 = 5.4, which is six tenths of 9, and is
// cut.
TEST(AvatarPersonne, initialesReduitesJusquAuxSixDixiemesPuisCoupees) {
    const double cote = 18;
    const auto largeur = [](const QString& t, double taille) {
        return QFontMetricsF(Typographie::texte(taille, QFont::Bold, Typographie::Dessin::defaut, 1))
            .horizontalAdvance(t);
    };
    // Deux lettres tiennent à la moitié du côté ; une longue suite ne tient pas même réduite.
    const auto deux = AvatarVue::initialesAjustees(u"AM"_qs, cote);
    EXPECT_DOUBLE_EQ(deux.taille, 9);
    EXPECT_EQ(deux.texte, u"AM"_qs);
    const QString longues = u"ABCDEFGHIJ"_qs;
    // Guards the case itself: if the ten letters fitted at 5.4 with the font in use, the checks on
    // the cut would prove nothing.
    ASSERT_GT(largeur(longues, cote * 0.3), cote);
    const auto coupees = AvatarVue::initialesAjustees(longues, cote);
    EXPECT_DOUBLE_EQ(coupees.taille, cote * 0.3);
    EXPECT_NE(coupees.texte, longues);
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(coupees.texte.endsWith(QChar(0x2026)));
    EXPECT_LE(largeur(coupees.texte, coupees.taille), cote);
    // Entre les deux : réduites, sans coupure, à la largeur du disque.
    QString moyennes = u"AM"_qs;
    // Widens the string until it just overflows at size 9, so the middle case follows the font's
    // real widths instead of relying on a fixed string. The assertion after it makes sure the
    // result still fits at 5.4.
    while (largeur(moyennes, cote / 2) <= cote)
        moyennes += u'W';
    ASSERT_LE(largeur(moyennes, cote * 0.3), cote);
    const auto reduites = AvatarVue::initialesAjustees(moyennes, cote);
    EXPECT_LT(reduites.taille, 9);
    EXPECT_GE(reduites.taille, cote * 0.3);
    EXPECT_EQ(reduites.texte, moyennes);
    // The hundredth absorbs the rounding in the computed size.
    EXPECT_LE(largeur(moyennes, reduites.taille), cote + 0.01);
}

TEST(PucesDeValeur, personneDansSaRangeeEtEtiquette) {
    Rendus::Feuille feuille(Aspect::clair);
    ValeurPropriete denis = puce(u"Denis Durand"_qs, u"DD"_qs, 1);
    denis.court = u"Denis"_qs;
    denis.email = u"denis@exemple.fr"_qs;
    // The short name is what the row shows and announces, while the tooltip joins the full name
    // and the address with a middle dot.
    PersonneDeLigne ligne(denis, [] {}, {}, &feuille);
    EXPECT_EQ(ligne.toolTip(), u"Denis Durand · denis@exemple.fr"_qs);
    EXPECT_EQ(ligne.accessibleName(), u"Denis"_qs);
    const auto textes = ligne.findChildren<Texte*>();
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(textes.size(), 1);
    EXPECT_EQ(textes.front()->text(), u"Denis"_qs);

    // Une note vide n'ajoute pas de « · » : la puce a la largeur de son seul texte.
    ValeurPropriete seule = puce(u"Urgent"_qs);
    ValeurPropriete noteVide = seule;
    noteVide.note = u""_qs;
    ValeurPropriete avecNote = seule;
    avecNote.note = u"client"_qs;
    // The three chips differ only in their note, so a difference in size hint can only come from
    // it.
    EtiquetteDeValeur a(seule, [] {}, {}, &feuille), b(noteVide, [] {}, {}, &feuille),
        c(avecNote, [] {}, {}, &feuille);
    EXPECT_EQ(b.sizeHint(), a.sizeHint());
    EXPECT_EQ(b.accessibleName(), u"Urgent"_qs);
    EXPECT_GT(c.sizeHint().width(), a.sizeHint().width());
    EXPECT_EQ(c.accessibleName(), u"Urgent · client"_qs);
    EXPECT_EQ(a.sizeHint().height(), 20);
}

// Compares no pixels: it writes one picture per aspect to be looked at, and fails only if the file
// cannot be saved.
TEST(PucesDeValeur, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        colonne->setSpacing(10);
        auto* personnes = new QHBoxLayout;
        personnes->setSpacing(6);
        ValeurPropriete zoe = puce(u"Zoé Martin"_qs, u"ZM"_qs, 0);
        zoe.court = u"Zoé"_qs;
        // The four people cover a short name, a full name without one, a value without initials,
        // and initials of six letters, which are longer than the usual two.
        personnes->addWidget(new PersonneDeLigne(zoe, [] {}, {}));
        personnes->addWidget(new PersonneDeLigne(puce(u"Max Durand"_qs, u"MD"_qs, 4), [] {}, {}));
        personnes->addWidget(new PersonneDeLigne(puce(u"invite@exemple.fr"_qs), [] {}, {}));
        personnes->addWidget(new PersonneDeLigne(puce(u"Comité"_qs, u"COMITÉ"_qs, 5), [] {}, {}));
        personnes->addStretch(1);
        colonne->addLayout(personnes);
        auto* etiquettes = new QHBoxLayout;
        etiquettes->setSpacing(6);
        ValeurPropriete client = puce(u"Urgent"_qs);
        client.note = u"client"_qs;
        etiquettes->addWidget(new EtiquetteDeValeur(client, [] {}, {}));
        etiquettes->addWidget(new EtiquetteDeValeur(puce(u"Produit"_qs), [] {}, {}));
        etiquettes->addStretch(1);
        colonne->addLayout(etiquettes);
        auto* avatars = new QHBoxLayout;
        avatars->setSpacing(8);
        // Tints 0 to 5 side by side; the avatar added after them has no initials and shows the
        // pictogram.
        for (int t = 0; t < 6; ++t)
            avatars->addWidget(AvatarVue::dePersonne(u"AB"_qs, t, 28));
        avatars->addWidget(AvatarVue::dePersonne(std::nullopt, std::nullopt, 28));
        avatars->addStretch(1);
        colonne->addLayout(avatars);
        feuille.resize(440, 130);
        feuille.show();
        QApplication::processEvents();
        // saisir() takes the name with its extension, whereas ecrire() adds it. The aspect is part
        // of the name, otherwise the dark picture would overwrite the light one.
        Rendus::saisir(&feuille,
                       u"puces-de-valeur"_qs + (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
    }
}
