/*
 * Checks the buttons, cards and groups used on sheets: colours by look and state, hover fades,
 * sizes, click handling and inner margins. Expected colours come from Theme for the same sheet, so
 * the tests name palette roles rather than fixed values. Hover tests send an enter event and
 * advance the fixture's clock before reading a colour. The last test writes one image of the
 * assembled pieces per aspect and sets no expectation itself.
 */
#include "Rendus.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/HaloMagnetique.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"
#include "tests/UI/Survol.h"

#include <QtGui/QEnterEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

using FeuilleFixture = Rendus::AvecHorloge;

}  // namespace

TEST_F(FeuilleFixture, alluresEncresEtStyles) {
    Rendus::Feuille f(Aspect::clair);
    using A = AllureBoutonFeuille;
    struct Cas {
        A allure;
        bool actif;
        std::optional<Role> encre;  // absent : blanc
        Role fond;
        bool halo;
        StyleDeBoutonFeuille style;
    };
    using S = StyleDeBoutonFeuille;
    // An inactive button drops its own colours: whatever its look, it takes tertiary ink on the
    // champ fill, with no halo. Its style still depends on the look, since an inactive secondaire
    // keeps StyleNeutre while an inactive principal goes from StyleAction to BoutonQuorel. The
    // active destructif is the one active case without a halo, and the only one with white ink.
    const Cas cas[] = {
        {A::secondaire, true, &Palette::encre, &Palette::carte, true, S::StyleNeutre},
        {A::secondaireDestructif, true, &Palette::destructif, &Palette::carte, true, S::StyleNeutre},
        {A::principal, true, &Palette::surAction, &Palette::action, true, S::StyleAction},
        {A::destructif, true, std::nullopt, &Palette::destructif, false, S::BoutonQuorel},
        {A::secondaire, false, &Palette::encreTertiaire, &Palette::champ, false, S::StyleNeutre},
        {A::principal, false, &Palette::encreTertiaire, &Palette::champ, false, S::BoutonQuorel},
        {A::destructif, false, &Palette::encreTertiaire, &Palette::champ, false, S::BoutonQuorel},
    };
    for (const Cas& c : cas) {
        BoutonFeuille b("Valider", std::nullopt, c.allure, false, c.actif, false, {}, &f);
        // An absent role means plain white, which belongs to no palette entry and so stays the
        // same in either aspect.
        EXPECT_EQ(b.couleurEncre(), c.encre ? Theme::couleur(*c.encre, &f) : QColor(Qt::white))
            << int(c.allure) << c.actif;
        EXPECT_EQ(b.couleurFond(), Theme::couleur(c.fond, &f)) << int(c.allure) << c.actif;
        EXPECT_EQ(b.avecHalo(), c.halo) << int(c.allure) << c.actif;
        EXPECT_EQ(b.style(), c.style) << int(c.allure) << c.actif;
        EXPECT_EQ(b.isEnabled(), c.actif);
    }
}

TEST_F(FeuilleFixture, survolEtVoileDestructif) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(300, 100);
    f.show();
    auto* d =
        new BoutonFeuille("Supprimer", Picto::corbeille, AllureBoutonFeuille::destructif, false, true, false, {}, &f);
    auto* s = new BoutonFeuille("Annuler", std::nullopt, AllureBoutonFeuille::secondaire, false, true, false, {}, &f);
    d->show();
    s->show();
    EXPECT_DOUBLE_EQ(d->voileDeSurvol(), 0);
    Tests::entrer(d);
    Tests::entrer(s);
    horloge.avancer(200);
    // Hover shows in two different ways: the destructive button gains a veil that settles at 0.08,
    // while the secondary one changes its fill and keeps its veil at 0. Reading both after 200
    // leaves time for either fade to end.
    EXPECT_NEAR(d->voileDeSurvol(), 0.08, 1e-9);
    EXPECT_EQ(s->couleurFond(), Theme::couleur(&Palette::neutreSurvol, &f));
    EXPECT_DOUBLE_EQ(s->voileDeSurvol(), 0);
}

// Sous le pointeur, la capsule d'accent d'un bouton principal passe à `actionSurvol`
// en 0,2 s, le fond d'un bouton secondaire à `neutreSurvol` en 0,12 s.
TEST_F(FeuilleFixture, fonduDuSurvolSelonLAllure) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(300, 100);
    f.show();
    auto* p =
        new BoutonFeuille("Enregistrer", std::nullopt, AllureBoutonFeuille::principal, false, true, false, {}, &f);
    auto* s = new BoutonFeuille("Annuler", std::nullopt, AllureBoutonFeuille::secondaire, false, true, false, {}, &f);
    p->show();
    s->show();
    // Both buttons are entered at the same clock time, so a single advance measures the two fades
    // against each other.
    Tests::entrer(p);
    Tests::entrer(s);
    // At 130 the 120 fade is over while the 200 one is still on its way; the further 80 brings the
    // total to 210, past the end of the second.
    horloge.avancer(130);
    EXPECT_EQ(s->couleurFond(), Theme::couleur(&Palette::neutreSurvol, &f));
    EXPECT_NE(p->couleurFond(), Theme::couleur(&Palette::actionSurvol, &f));
    horloge.avancer(80);
    EXPECT_EQ(p->couleurFond(), Theme::couleur(&Palette::actionSurvol, &f));
}

TEST_F(FeuilleFixture, tailles) {
    Rendus::Feuille f(Aspect::clair);
    // These must be the fonts the button draws with, 13 normally and 12 when compact, because the
    // expected widths are built from text measured with them.
    const QFont n = Typographie::texte(13, QFont::DemiBold, Typographie::Dessin::defaut, 1.6);
    const QFont c = Typographie::texte(12, QFont::DemiBold, Typographie::Dessin::defaut, 1.6);
    struct Cas {
        AllureBoutonFeuille allure;
        bool compact;
        bool picto;
        int hauteur;
        double largeur;
    };
    const double tn = QFontMetricsF(n).horizontalAdvance("Enregistrer");
    const double tc = QFontMetricsF(c).horizontalAdvance("Enregistrer");
    // Width is padding, then icon and a gap of 7 if there is an icon, then text and padding again.
    // Padding is 18 for principal, 16 for secondaire and 12 for the compact case; the icon takes
    // 15, or 14 when compact. If the compact text measured 70.3, the sum would be 12 + 14 + 7 +
    // 70.3 + 12 = 115.3, giving a hint of 116.
    const Cas cas[] = {
        {AllureBoutonFeuille::principal, false, false, 36, 18 + tn + 18},
        {AllureBoutonFeuille::secondaire, false, false, 36, 16 + tn + 16},
        {AllureBoutonFeuille::secondaire, false, true, 36, 16 + 15 + 7 + tn + 16},
        {AllureBoutonFeuille::principal, true, true, 32, 12 + 14 + 7 + tc + 12},
    };
    for (const Cas& k : cas) {
        BoutonFeuille b("Enregistrer", k.picto ? std::optional(Picto::coche) : std::nullopt, k.allure, k.compact, true,
                        false, {}, &f);
        // Rounding up keeps a fractional text width from being cut. With the Fixed policy a layout
        // neither stretches nor shrinks the button, so this hint is the width it gets.
        EXPECT_EQ(b.sizeHint(), QSize(int(std::ceil(k.largeur)), k.hauteur)) << int(k.allure) << k.compact;
        EXPECT_EQ(b.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }
}

TEST_F(FeuilleFixture, enCoursIgnoreLesClicsEtGardeSonAllure) {
    Rendus::Feuille f(Aspect::clair);
    int clics = 0;
    BoutonFeuille b(
        "Envoyer", Picto::envoi, AllureBoutonFeuille::principal, false, true, false, [&] { ++clics; }, &f);
    b.click();
    EXPECT_EQ(clics, 1);
    // Being in progress disables the widget, and click() does nothing on a disabled button, so the
    // count stays at 1. The colours remain those of an active principal, unlike a button built
    // inactive, which turns to champ and tertiary ink.
    b.definirEnCours(true);
    b.click();
    EXPECT_EQ(clics, 1);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(b.couleurFond(), Theme::couleur(&Palette::action, &f));
    EXPECT_EQ(b.couleurEncre(), Theme::couleur(&Palette::surAction, &f));
    // Au clavier : Espace et Entrée déclenchent, le focus s'y pose par Tab.
    b.definirEnCours(false);
    // StrongFocus accepts focus from both Tab and a click.
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
}

TEST_F(FeuilleFixture, boutonRond) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(100, 100);
    f.show();
    int clics = 0;
    auto* r = new BoutonRondDeFeuille(
        Picto::croix, "Fermer", [&] { ++clics; }, &f);
    r->show();
    EXPECT_EQ(r->size(), QSize(32, 32));
    // The button shows only an icon, so the accessible name is what tells a screen reader its
    // purpose.
    EXPECT_EQ(r->accessibleName(), "Fermer");
    EXPECT_EQ(r->couleurFond(), Theme::couleur(&Palette::champ, &f));
    Tests::entrer(r);
    horloge.avancer(200);
    // Under the pointer the round button goes from champ to bordure, not to the neutreSurvol of a
    // secondary button.
    EXPECT_EQ(r->couleurFond(), Theme::couleur(&Palette::bordure, &f));
    r->click();
    EXPECT_EQ(clics, 1);
}

TEST_F(FeuilleFixture, carteEtGroupe) {
    Rendus::Feuille f(Aspect::clair);
    // Without a margin the card adds nothing around or between its contents; with 14 it sets that
    // margin on all four sides and also a spacing of 10 between items.
    CarteDeFeuille nue(std::nullopt, std::nullopt, &f);
    EXPECT_EQ(nue.contenu()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(nue.contenu()->spacing(), 0);
    CarteDeFeuille rembourree(14.0, std::nullopt, &f);
    EXPECT_EQ(rembourree.contenu()->contentsMargins(), QMargins(14, 14, 14, 14));
    EXPECT_EQ(rembourree.contenu()->spacing(), 10);
    // With no title and no description there is no header, and with the flag at false no card
    // either: both accessors return null, so callers have to check them.
    GroupeDeFeuille simple(std::nullopt, std::nullopt, std::nullopt, false, &f);
    EXPECT_EQ(simple.entete(), nullptr);
    EXPECT_EQ(simple.carte(), nullptr);
    GroupeDeFeuille titre("Sécurité",
                          QString("Une description assez longue pour passer à la ligne plusieurs fois "
                                  "dans un groupe étroit de la feuille."),
                          12.0, true, &f);
    ASSERT_NE(titre.entete(), nullptr);
    ASSERT_NE(titre.carte(), nullptr);
    auto* d = titre.entete()->findChild<Texte*>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->wordWrap());
    // Trois points entre les lignes : seul le texte replié s'en trouve plus haut.
    EXPECT_EQ(d->interligne(), 3);
    Texte serre(d->text(), d->font(), &Palette::encre);
    serre.setWordWrap(true);
    // Without the same margins the two heights would differ for a reason unrelated to line
    // spacing.
    serre.setContentsMargins(d->contentsMargins());
    EXPECT_GE(d->heightForWidth(160) - serre.heightForWidth(160), 3);
    EXPECT_NEAR(d->heightForWidth(4000), serre.heightForWidth(4000), 2);
}

TEST_F(FeuilleFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(16);
        auto* groupe =
            new GroupeDeFeuille(QString("CONFIDENTIALITÉ"),
                                QString("Ces réglages s'appliquent à toutes vos notes et discussions."), 14.0, true);
        groupe->ajouter(new Texte("Partager l'historique", Typographie::texte(14, QFont::DemiBold), &Palette::encre));
        groupe->ajouter(new Separateur);
        groupe->ajouter(new Texte("Mémoire de l'assistant", Typographie::texte(14, QFont::DemiBold), &Palette::encre));
        col->addWidget(groupe);
        // The row has no parent yet, and neither do the buttons put in it; they become children of
        // the sheet when the row is added to col, which then makes the sheet their owner.
        auto* pied = new QHBoxLayout;
        pied->setSpacing(10);
        pied->addWidget(new BoutonRondDeFeuille(Picto::croix, "Fermer", {}));
        pied->addStretch();
        pied->addWidget(
            new BoutonFeuille("Annuler", std::nullopt, AllureBoutonFeuille::secondaire, false, true, false, {}));
        pied->addWidget(
            new BoutonFeuille("Enregistrer", Picto::coche, AllureBoutonFeuille::principal, false, true, false, {}));
        col->addLayout(pied);
        auto* pied2 = new QHBoxLayout;
        pied2->setSpacing(10);
        pied2->addWidget(new BoutonFeuille("Quitter", std::nullopt, AllureBoutonFeuille::secondaireDestructif, true,
                                           true, false, {}));
        pied2->addWidget(
            new BoutonFeuille("Supprimer", Picto::corbeille, AllureBoutonFeuille::destructif, false, true, false, {}));
        pied2->addWidget(
            new BoutonFeuille("Envoi", Picto::envoi, AllureBoutonFeuille::principal, false, true, true, {}));
        pied2->addWidget(
            new BoutonFeuille("Inactif", std::nullopt, AllureBoutonFeuille::principal, false, false, false, {}));
        pied2->addStretch();
        col->addLayout(pied2);
        col->addStretch();
        // The size is set once all the pieces are in place, just before the image is written.
        f.resize(520, 330);
        Rendus::ecrire(&f, "feuille-pieces-" + Rendus::nomAspect(aspect));
    }
}
