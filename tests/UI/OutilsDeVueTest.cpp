/*
 * Checks the small tools that views are built on: clipboard, size reporting, centred scrolling,
 * the large dialog, and the colours, fonts and motion that follow the desktop. Widgets are laid
 * out for real, often with WA_DontShowOnScreen so that nothing appears, and events are processed
 * before geometry is read. The last tests feed an in-memory desktop schema to Theme and read the
 * result through Theme, Typographie and SuiviApparence. Those settings belong to the whole
 * process, so their starting value matters and some are put back at the end.
 */
#include "Plateforme/Apparence/SchemaDuBureau.h"
#include "Rendus.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PressePapiers.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

TEST(PressePapiers, texteEtHtml) {
    auto* pp = QGuiApplication::clipboard();
    // Known content first, so the expectations can't be met by a call that leaves the clipboard as
    // it was.
    pp->setText("ancien");
    PressePapiers::poser("brut", "");
    EXPECT_EQ(pp->text(), "brut");
    EXPECT_FALSE(pp->mimeData()->hasHtml());
    // Both formats are set together: a target that takes plain text gets "brut", one that takes
    // HTML gets the marked-up version.
    PressePapiers::poser("brut", "<b>gras</b>");
    EXPECT_EQ(pp->text(), "brut");
    ASSERT_TRUE(pp->mimeData()->hasHtml());
    EXPECT_EQ(pp->mimeData()->html(), "<b>gras</b>");
    // Un nouveau texte sans HTML efface le HTML d'avant.
    PressePapiers::poser("autre", "");
    EXPECT_FALSE(pp->mimeData()->hasHtml());
}

TEST(MesureDeTaille, demiPoint) {
    struct Cas {
        double actuelle, mesuree;
        bool ecrire;
    };
    // A measure is written when it differs by more than half a point, in either direction. From
    // 300, a measure of 299.5 is exactly half away and is dropped, while 299.4 is 0.6 away and is
    // written.
    const Cas cas[] = {{300, 300.4, false}, {300, 300.6, true}, {300, 299.5, false},
                       {300, 299.4, true},  {0, 0, false},      {0, 320, true}};
    for (const Cas& c : cas)
        EXPECT_EQ(MesureDeTaille::aEcrire(c.actuelle, c.mesuree), c.ecrire) << c.actuelle << " → " << c.mesuree;
}

TEST(MesureDeTaille, suitLaVue) {
    QWidget vue;
    vue.setAttribute(Qt::WA_DontShowOnScreen);
    double largeur = 0;
    int ecritures = 0;
    // The reader and the writer share one variable, so the next measure is compared with the last
    // one written. Without that, an unchanged width would be written again.
    new MesureDeTaille(
        &vue, MesureDeTaille::Sens::largeur, [&] { return largeur; },
        [&](double l) {
            largeur = l;
            ++ecritures;
        });
    vue.resize(300, 50);
    vue.show();
    QApplication::processEvents();
    EXPECT_EQ(largeur, 300);
    // A baseline rather than a fixed number, since the resize and the first display may bring more
    // than one write.
    const int avant = ecritures;
    vue.resize(300, 80);  // la hauteur seule ne compte pas
    QApplication::processEvents();
    EXPECT_EQ(ecritures, avant);
}

TEST(DefilementCentre, centreOuDefile) {
    struct Cas {
        int hauteurContenu;
        bool defile;
        int haut;
    };
    // In a view 600 high, a content of 200 is centred at (600 - 200) / 2 = 200. One of 900 doesn't
    // fit, so it scrolls and starts at 0.
    const Cas cas[] = {{200, false, 200}, {900, true, 0}};
    for (const Cas& c : cas) {
        auto* contenu = new QWidget;
        contenu->setFixedHeight(c.hauteurContenu);
        DefilementCentre d(contenu);
        d.setAttribute(Qt::WA_DontShowOnScreen);
        d.resize(400, 600);
        d.show();
        // Lets pending layout work finish, as position and width are read just after.
        QApplication::processEvents();
        EXPECT_EQ(d.defile(), c.defile) << c.hauteurContenu;
        EXPECT_EQ(contenu->y(), c.haut) << c.hauteurContenu;
        // Toute la largeur offerte (celle de la vue, barre de défilement ôtée).
        EXPECT_EQ(contenu->width(), d.viewport()->width());
    }
}

TEST(PleinEcran, grandeFeuille) {
    QWidget parent;
    parent.setAttribute(Qt::WA_DontShowOnScreen);
    auto* f = PleinEcran::presenter(&parent, new QWidget);
    // The minimum is checked, not the current size: the dialog can't be shrunk under 640 by 480.
    EXPECT_GE(f->minimumWidth(), 640);
    EXPECT_GE(f->minimumHeight(), 480);
    EXPECT_TRUE(f->isModal());
    f->close();
}

// Les couleurs posées dans la palette d'un champ de saisie suivent un
// changement d'aspect (elles étaient figées à la construction).
TEST(CouleursQuiSuivent, inviteDuChampEtPiedDuMenu) {
    Rendus::Feuille f(Aspect::clair);
    auto* champ = new ChampRecherche("Rechercher", true, false, false, &f);
    PanneauDeMenu::Options o;
    o.pied = QString("3 résultats");
    // No elements at all: the panel is there for its foot, whose colour is followed below.
    auto* menu = new PanneauDeMenu({}, o, &f);
    f.resize(320, 200);
    champ->resize(300, 44);
    menu->move(0, 50);
    f.show();
    auto* saisie = champ->findChild<QLineEdit*>();
    ASSERT_NE(saisie, nullptr);
    Texte* pied = nullptr;
    // The foot is found by its text, since the panel may hold other labels. The assertion after
    // the loop stops the test if none matches.
    for (auto* t : menu->findChildren<Texte*>())
        if (t->text() == "3 résultats")
            pied = t;
    ASSERT_NE(pied, nullptr);
    // Going back to light matters: a colour that changes once and then stays put would pass with
    // the first two aspects.
    for (const Aspect a : {Aspect::clair, Aspect::sombre, Aspect::clair}) {
        Theme::imposerAspect(&f, a);
        Rendus::ecrire(&f, "suivi-aspect");
        EXPECT_EQ(saisie->palette().color(QPalette::PlaceholderText),
                  Apparence::couleur(&Palette::encreTertiaire).resoudre(a));
        EXPECT_EQ(saisie->palette().color(QPalette::Text), Apparence::couleur(&Palette::encre).resoudre(a));
        // The foot uses a blend of two palette colours, which has to be resolved again for each
        // aspect just like a plain colour.
        EXPECT_EQ(pied->couleur(), Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42).resoudre(a));
    }
}

// Une fenêtre surgie (menu, panneau) portée par une fenêtre suit l'aspect
// imposé à celle-ci, comme ce qu'elle contient.
TEST(CouleursQuiSuivent, uneFenetreSurgieSuitSaFenetre) {
    Rendus::Feuille f(Aspect::clair);
    f.resize(320, 200);
    f.show();
    // Qt::Tool makes this a window of its own while f remains its parent and owner. The aspect
    // imposed on f therefore has to cross a window boundary.
    auto* surgie = new QWidget(&f, Qt::Tool | Qt::FramelessWindowHint);
    auto* champ = new ChampRecherche("Rechercher", true, false, false, surgie);
    PanneauDeMenu::Options o;
    o.pied = QString("3 résultats");
    auto* menu = new PanneauDeMenu({}, o, surgie);
    surgie->resize(320, 200);
    champ->resize(300, 44);
    menu->move(0, 50);
    surgie->show();
    ASSERT_TRUE(surgie->isWindow());
    auto* saisie = champ->findChild<QLineEdit*>();
    ASSERT_NE(saisie, nullptr);
    Texte* pied = nullptr;
    for (auto* t : menu->findChildren<Texte*>())
        if (t->text() == "3 résultats")
            pied = t;
    ASSERT_NE(pied, nullptr);
    // The sheet starts out light, so beginning with dark makes the first step a real change.
    for (const Aspect a : {Aspect::sombre, Aspect::clair}) {
        Theme::imposerAspect(&f, a);
        QCoreApplication::processEvents();
        EXPECT_EQ(saisie->palette().color(QPalette::Text), Apparence::couleur(&Palette::encre).resoudre(a));
        EXPECT_EQ(pied->couleur(), Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42).resoudre(a));
    }
}

// Le démarrage : l'aspect automatique qui suit le bureau ; la police des titres
// attend le premier titre.
TEST(ReglagesDuBureau, demarrage) {
    // A precondition: under a chosen light or dark mode the desktop schema would not decide the
    // aspect, and the colours below would prove nothing.
    ASSERT_EQ(Apparence::mode(), ModeChoisi::automatique);
    Plateforme::SchemaEnMemoire schema;
    schema.definir(true);
    // Another test of the same process may have registered the font already, so the check is that
    // startup changes nothing, not that the font is absent.
    const bool dejaEnregistree = Marque::policeEnregistree();
    Theme::preparerLeDemarrage(schema);
    EXPECT_EQ(Marque::policeEnregistree(), dejaEnregistree);
    // Asking for a title font is what triggers the registration, so this line must come before the
    // check that it took place.
    EXPECT_EQ(QFontInfo(Typographie::titraille(28)).family(), Marque::titreNom());
    EXPECT_TRUE(Marque::policeEnregistree());
    EXPECT_NE(Marque::titreNom(), "FunnelDisplay-ExtraBold");
    EXPECT_EQ(SuiviApparence::partage().aspect(), Aspect::sombre);
    QWidget fenetre;
    EXPECT_EQ(Theme::couleur(&Palette::fond, &fenetre), QColor(0x20, 0x11, 0x27));
    // Changed after startup with no further call to Theme: the shared follower must pick it up by
    // itself.
    schema.definir(false);
    EXPECT_EQ(SuiviApparence::partage().aspect(), Aspect::clair);
    EXPECT_EQ(Theme::couleur(&Palette::fond, &fenetre), QColor(0xFD, 0xFD, 0xFC));
}

// Les animations et la taille du texte suivent les réglages du bureau.
TEST(ReglagesDuBureau, mouvementEtTailleDuTexte) {
    // Drops any scale set by hand, so that the factor of the desktop is the one that counts.
    Typographie::definirEchelle(std::nullopt);
    Plateforme::SchemaEnMemoire schema;
    schema.definirAnimations(false);
    schema.definirEchelleTexte(1.25);
    Theme::suivreLeBureau(schema);
    EXPECT_TRUE(Theme::mouvementReduit());
    // The desktop gives a factor and echelle() a percentage: 1.25 reads as 125.
    EXPECT_DOUBLE_EQ(Typographie::echelle(), 125);
    EXPECT_EQ(Typographie::texte(14, QFont::Normal).pixelSize(), 18);  // 17,5 arrondi
    schema.definirAnimations(true);
    schema.definirEchelleTexte(1);
    EXPECT_FALSE(Theme::mouvementReduit());
    EXPECT_DOUBLE_EQ(Typographie::echelle(), 100);
    // Le plafond tient toujours : 3 fois la taille au plus pour un plafond de 1,6.
    schema.definirEchelleTexte(3);
    // 10 × 3 would give 30, but the ceiling holds it at 10 × 1.6 = 16.
    EXPECT_DOUBLE_EQ(Typographie::tailleDe(10, 1.6), 16);
    // Both settings outlast the test, so they are put back for whatever runs next.
    Typographie::definirFacteurDuBureau(std::nullopt);
    Theme::definirMouvementReduit(false);
}
