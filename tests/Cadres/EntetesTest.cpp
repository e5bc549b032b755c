/*
 * Checks how a screen header chooses its form from the Chrome values around it, and how it shares
 * a window bar with other headers. In a sheet it draws a sheet header; under a bar it takes no
 * height and hands its title, return and actions to BarreDeFenetre. The bar shows the latest
 * header and goes back to the earlier one when that header is destroyed, and a column lent to it
 * must return to its owner each time. The other tests cover the frames around screens: compact
 * header, root stack, readable width, refresh, footnotes and sheet height.
 */
#include "Commun.h"
#include "Core/Annulation.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Cadres;

namespace {

class EntetesFixture : public Fixture {};

// Un écran : son en-tête en haut.
QWidget* ecran(const QString& titre, QWidget* actions = nullptr, std::function<void()> retour = nullptr) {
    auto* e = new QWidget;
    auto* l = new QVBoxLayout(e);
    // Most arguments stay empty, so a test sees only the title, the subtitle "Aide", and the
    // actions and return it passes in. The layout makes the header a child of the screen, which
    // enteteDe relies on.
    l->addWidget(new EnteteEcran(titre, {}, QString("Aide"), std::nullopt, nullptr, std::nullopt, std::move(retour),
                                 std::nullopt, std::nullopt, std::nullopt, actions));
    l->addStretch(1);
    return e;
}

EnteteEcran* enteteDe(QWidget* e) {
    return e->findChild<EnteteEcran*>();
}

}  // namespace

TEST_F(EntetesFixture, dansUneFeuillePuisPousseDansLaFeuille) {
    QWidget* racine = ecran("Comptes connectés");
    auto* feuille = new FeuilleEnPile(TailleDeFeuille::moyenne, racine);
    QPointer<FeuilleModale> f = feuille->presenterSur(fenetre.get());
    tour();
    EnteteEcran* e = enteteDe(racine);
    ASSERT_EQ(e->forme(), EnteteEcran::Forme::feuille);
    EXPECT_TRUE(e->croixFermeLaFeuille());
    ASSERT_NE(e->enteteDeFeuille(), nullptr);
    EXPECT_EQ(e->enteteDeFeuille()->sousTitre()->text(), "Aide");
    // At the root the header already draws the title and the cross, so the bar of the stack stays
    // hidden and nothing appears twice.
    EXPECT_FALSE(feuille->pile()->barre()->isVisible());

    // Poussé : hors feuille, l'en-tête habille la barre de la pile, avec son retour.
    auto* pousse = ecran("Google Agenda", new BoutonDiscret("Déconnecter", std::nullopt, 32));
    Navigation::pousser(racine, pousse);
    tour();
    EnteteEcran* p = enteteDe(pousse);
    EXPECT_EQ(p->forme(), EnteteEcran::Forme::barre);
    // The header remains in the screen, where it can still be found, but takes no space because
    // the bar displays its content.
    EXPECT_EQ(p->height(), 0);
    BarreDeFenetre* barre = feuille->pile()->barre();
    EXPECT_TRUE(barre->isVisible());
    EXPECT_EQ(barre->entete(), p);
    // Two sources of return are kept apart: the stack supplies one because there is a screen
    // below, and the header supplies none because it was built without a return function.
    ASSERT_NE(barre->retourDeLaPile(), nullptr);
    EXPECT_EQ(barre->retourDeLEcran(), nullptr);
    ASSERT_TRUE(p->actions());
    // The actions widget itself moves under the bar. Its Chrome values are then read from there,
    // which is how a button can know that it is displayed in a bar.
    EXPECT_EQ(p->actions()->parentWidget(), barre);
    EXPECT_TRUE(Chrome::valeurs(p->actions()).commandeDansLaBarre);
    EXPECT_TRUE(Chrome::valeurs(p->actions()).dansBarreDeFenetre);

    barre->retourDeLaPile()->bouton()->click();
    tour();
    // The return pops one level and does not close the sheet. Back at the root, the bar has no
    // header left to show and hides again.
    EXPECT_EQ(feuille->pile()->profondeur(), 1);
    EXPECT_FALSE(barre->isVisible());
    EXPECT_TRUE(ouverte(f));
    delete f.data();
}

TEST_F(EntetesFixture, croixDeLaFeuilleSelonPousseEtFermeture) {
    struct Cas {
        bool feuille;
        bool pousse;
        bool fermer;
        bool croixFermeLaFeuille;
    };
    // The cross needs three things at once: a sheet, a screen that is not pushed, and a closing
    // function. The second case fails on the push, the third on the missing function; all three
    // keep the sheet form.
    for (const Cas k : {Cas{true, false, true, true}, Cas{true, true, true, false}, Cas{true, false, false, false}}) {
        QWidget hote;
        Chrome::poser(&hote, &Chrome::Poses::dansUneFeuille, k.feuille);
        Chrome::poser(&hote, &Chrome::Poses::estPousse, k.pousse);
        if (k.fermer)
            Chrome::poser(&hote, &Chrome::Poses::fermerLaFeuille, std::function<void()>([] {}));
        auto* l = new QVBoxLayout(&hote);
        auto* e = new EnteteEcran("Titre", {}, std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                  std::nullopt, std::nullopt, nullptr);
        l->addWidget(e);
        // The host is never shown, so polishing is triggered by hand, once the header is in place
        // under the posted values it has to read.
        hote.ensurePolished();
        e->ensurePolished();
        EXPECT_EQ(e->forme(), EnteteEcran::Forme::feuille);
        EXPECT_EQ(e->croixFermeLaFeuille(), k.croixFermeLaFeuille) << k.pousse << k.fermer;
        // Sans elle, l'en-tête de feuille n'offre aucune croix.
        ASSERT_TRUE(e->findChild<EnteteDeFeuille*>());
        // isHidden() reads the button's own hidden flag. isVisible() would be false in every case
        // here, since the host window is never shown.
        EXPECT_EQ(!e->findChild<EnteteDeFeuille*>()->boutonFermer()->isHidden(), k.croixFermeLaFeuille)
            << k.pousse << k.fermer;
    }
}

TEST_F(EntetesFixture, formeDeBarre) {
    auto* hote = new QWidget(fenetre.get());
    auto* l = new QVBoxLayout(hote);
    auto* barre = new BarreDeFenetre(hote);
    l->addWidget(barre);
    // Posting the bar on a common ancestor is what links the two: the header finds it from above
    // and takes the bar form.
    Chrome::poser(hote, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
    int retours = 0;
    // The ancestors of the path are given with an optional action: "A" has none and "B" has one.
    // The path text treats both alike.
    auto* e = new EnteteEcran(
        "C", {{"A", nullptr}, {"B", [] {}}}, std::nullopt, QString("📁"), nullptr, std::nullopt, [&] { ++retours; },
        std::nullopt, std::nullopt, std::nullopt, nullptr);
    l->addWidget(e);
    hote->resize(800, 200);
    hote->show();
    tour();
    EXPECT_EQ(e->forme(), EnteteEcran::Forme::barre);
    // The ancestors come first and the title last, joined by the same sign. The window title
    // further down keeps only the last part, "C".
    EXPECT_EQ(e->titreDeNavigation(), QString("A \u203A B \u203A C"));
    EXPECT_EQ(barre->titreDeNavigation(), QString("A \u203A B \u203A C"));
    EXPECT_EQ(fenetre->windowTitle(), "C");
    // Le retour sans pictogramme ni libellé : le chevron et « Retour ».
    ASSERT_NE(barre->retourDeLEcran(), nullptr);
    EXPECT_EQ(barre->retourDeLEcran()->bouton()->accessibleName(), "Retour");
    ASSERT_NE(barre->elements(), nullptr);
    EXPECT_EQ(barre->elements()->pictoRetour, Picto::chevronGauche);
    // The button lives in the bar but must call the function given to the header, hence the
    // counter.
    barre->retourDeLEcran()->bouton()->click();
    EXPECT_EQ(retours, 1);
    // There is no navigation stack in this host, so the only return is the one of the screen.
    EXPECT_EQ(barre->retourDeLaPile(), nullptr);

    // Sans retour : le fil seul.
    delete e;
    auto* sans = new EnteteEcran("Réglages", {}, std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr,
                                 std::nullopt, std::nullopt, std::nullopt, nullptr);
    l->addWidget(sans);
    tour();
    // The first header was deleted just before, so the bar has to drop its return and path and
    // rebuild from this one.
    EXPECT_EQ(barre->entete(), sans);
    EXPECT_EQ(barre->retourDeLEcran(), nullptr);
    EXPECT_EQ(barre->titreDeNavigation(), "Réglages");
    delete sans;
    // With its last header gone the bar has nothing to show, so it hides rather than leaving an
    // empty strip.
    EXPECT_FALSE(barre->isVisible());
}

TEST_F(EntetesFixture, enteteCompacte) {
    EnteteCompacte sans("Projet", std::nullopt, std::nullopt, nullptr, nullptr, Picto::chevronGauche, "Retour",
                        std::nullopt);
    // Without a return button the left margin is 20; with one it falls to 4, while the other three
    // sides do not change.
    EXPECT_EQ(sans.layout()->contentsMargins(), QMargins(20, 8, 14, 8));
    EXPECT_EQ(sans.boutonRetour(), nullptr);
    Rendus::Feuille f(Aspect::clair);
    auto* avec = new EnteteCompacte(
        "Projet", std::nullopt, QString("🚀"), nullptr, [] {}, Picto::chevronGauche, "Retour", std::nullopt, nullptr,
        &f);
    EXPECT_EQ(avec->layout()->contentsMargins(), QMargins(4, 8, 14, 8));
    ASSERT_NE(avec->boutonRetour(), nullptr);
    EXPECT_EQ(avec->boutonRetour()->accessibleName(), "Retour");
    EXPECT_EQ(avec->couleurFilet(), Theme::couleur(&Palette::bordure, avec));
}

TEST_F(EntetesFixture, pileRacineSelonLaColonne) {
    QWidget detail;
    Chrome::poser(&detail, &Chrome::Poses::colonneDeDetail, true);
    auto* l = new QVBoxLayout(&detail);
    auto* dedans = new PileRacine(new QWidget);
    l->addWidget(dedans);
    // The choice depends on values posted above, so the widget joins its parent's layout first and
    // is polished afterwards.
    dedans->ensurePolished();
    EXPECT_TRUE(dedans->imbriquee());
    // Inside a detail column no second stack is created. Outside one, the widget builds exactly
    // one stack and its content becomes the root of it.
    EXPECT_EQ(dedans->pile(), nullptr);

    QWidget onglet;
    auto* l2 = new QVBoxLayout(&onglet);
    auto* racine = new PileRacine(new QWidget);
    l2->addWidget(racine);
    racine->ensurePolished();
    EXPECT_FALSE(racine->imbriquee());
    ASSERT_NE(racine->pile(), nullptr);
    EXPECT_EQ(racine->findChildren<PileDeNavigation*>().size(), 1);
    EXPECT_EQ(racine->pile()->racine(), racine->contenu());
}

TEST_F(EntetesFixture, largeurLisible) {
    // On a page of 900 the content stops at the cap of 720 and starts at x = 90. On a page of 600
    // it takes 560, which leaves 20 on each side.
    for (auto [page, attendue] : {std::pair{900, 720}, std::pair{600, 560}}) {
        QWidget hote;
        auto* l = new QVBoxLayout(&hote);
        l->setContentsMargins(0, 0, 0, 0);
        auto* contenu = new QWidget;
        l->addWidget(largeurLisible(contenu, 720));
        hote.resize(page, 100);
        hote.show();
        tour();
        EXPECT_EQ(contenu->width(), attendue) << page;
        EXPECT_EQ(contenu->x(), (page - attendue) / 2) << page;
    }
}

TEST_F(EntetesFixture, rafraichissement) {
    QWidget vue;
    TirerPourRafraichir sans(&vue, nullptr);
    // With no action to run, the task comes back already finished, so a caller can await it
    // without a special case.
    auto t = sans.rafraichir();
    EXPECT_TRUE(t.isReady());
    EXPECT_FALSE(sans.enCours());

    int appels = 0;
    TirerPourRafraichir avec(&vue, [&]() -> QCoro::Task<> {
        ++appels;
        co_await Annulation::attendre(&vue, 100);
    });
    // The coroutine runs at once up to its first wait, so the running state is visible without
    // turning the event loop.
    auto premiere = avec.rafraichir();
    EXPECT_TRUE(avec.enCours());
    auto seconde = avec.rafraichir();  // pendant la première : rien
    EXPECT_EQ(appels, 1);
    // Covers exactly the 100 ms wait of the action; tour() then lets the end of the coroutine run
    // before the state is read.
    horloge.avancer(100);
    tour();
    EXPECT_FALSE(avec.enCours());
}

TEST_F(EntetesFixture, noteDePiedSelonLeCadre) {
    auto* entree = new EcranDEntree(std::nullopt, std::nullopt);
    Texte* centree = NoteDePied::creer("Vos données restent chez vous.");
    entree->ajouter(centree);
    entree->ensurePolished();
    centree->ensurePolished();
    // Alignment is a set of flags that may also hold a vertical part, so one bit is tested rather
    // than the whole value.
    EXPECT_TRUE(centree->alignment() & Qt::AlignHCenter);
    // Sans titre ni introduction, le logotype n'a pas de marge dessous.
    EXPECT_EQ(entree->titre(), nullptr);
    EXPECT_EQ(entree->margeSousLogotype(), 0);
    EcranDEntree titree(QString("Bienvenue"), std::nullopt);
    // A title alone is enough to bring the margin back: 10 here against 0 for the bare screen.
    EXPECT_EQ(titree.margeSousLogotype(), 10);

    auto* pousse = new EcranPousse("Compte", std::nullopt, nullptr);
    Texte* gauche = NoteDePied::creer("Vos données restent chez vous.");
    pousse->ajouter(gauche);
    gauche->ensurePolished();
    // The note is created with the same call and the same text as before; only the screen around
    // it differs, and that decides between centre and left.
    EXPECT_TRUE(gauche->alignment() & Qt::AlignLeft);
    // Neither screen was given a parent, so the test deletes them, and the notes go with them.
    delete entree;
    delete pousse;
}

TEST_F(EntetesFixture, laColonnePreteeRevientASonProprietaire) {
    auto* hote = new QWidget(fenetre.get());
    auto* l = new QVBoxLayout(hote);
    l->setContentsMargins(0, 0, 0, 0);
    // Held by a QPointer because the test destroys the bar itself before the end.
    QPointer<BarreDeFenetre> barre = new BarreDeFenetre(hote);
    l->addWidget(barre);
    Chrome::poser(hote, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
    // Le propriétaire du contenu : un écran qui le prête à la barre.
    auto* proprietaire = new QWidget(hote);
    QPointer<QWidget> contenu = new QWidget(proprietaire);
    // Hidden by its owner at the start, so that being visible later can only come from the bar
    // that borrows it.
    contenu->hide();
    auto* bouton = new QPushButton(QStringLiteral("Outil"), contenu);
    int clics = 0;
    QObject::connect(bouton, &QPushButton::clicked, [&] { ++clics; });
    // Sans bord, un en-tête d'un autre écran, sans colonne.
    auto entete = [&](const QString& titre, std::optional<double> bord) {
        std::optional<ColonneDeBarre> colonne;
        // The column is described only when an edge is given. A header without one claims nothing,
        // which forces the bar to give the content back.
        if (bord)
            colonne = ColonneDeBarre{bord, contenu};
        auto* e = new EnteteEcran(titre, {}, std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                  std::nullopt, colonne, nullptr);
        l->addWidget(e);
        return e;
    };
    QPointer<EnteteEcran> premier = entete(QStringLiteral("Notes"), 400);
    hote->resize(900, 200);
    hote->show();
    tour();
    // Goes past one rereading period of the window probe, so that the origin of the path is known
    // before widths are computed from it.
    horloge.avancer(SondeDeFenetre::relectureMs);
    tour();
    ASSERT_TRUE(contenu);
    FilDeContexte* fil = barre->fil();
    ASSERT_TRUE(fil && fil->origine());
    // Lending really changes the parent: while it is displayed, the content belongs to the column
    // of the path and would be destroyed with it if nobody took it back.
    EXPECT_EQ(contenu->parentWidget(), fil->colonne());
    EXPECT_TRUE(contenu->isVisible());
    // La boîte finit huit points avant le bord ; le contenu la remplit.
    EXPECT_EQ(fil->colonne()->width(), int(std::round(400 - *fil->origine() - 8)));
    EXPECT_EQ(contenu->width(), fil->colonne()->width());
    // Le bord bouge : la boîte suit, sans refaire le fil.
    premier->definirBordDeColonne(500);
    // The same pointer proves that the path was not rebuilt: moving the edge only resizes the box.
    EXPECT_EQ(barre->fil(), fil);
    // For an origin of 100, an edge at 400 gives a box of 292 and an edge at 500 gives 392.
    EXPECT_EQ(fil->colonne()->width(), int(std::round(500 - *fil->origine() - 8)));
    // Deux en-têtes posés l'un après l'autre : la barre se refait deux fois, le contenu revient à chaque fois.
    for (int i = 0; i < 2; ++i) {
        QPointer<EnteteEcran> second = entete(QStringLiteral("Autre"), std::nullopt);
        tour();
        // Le fil d'avant est vraiment défait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The header added last takes the bar, although the first one is still alive in the same
        // layout.
        EXPECT_EQ(barre->entete(), second.data());
        ASSERT_TRUE(contenu) << "le contenu est parti avec le fil";
        EXPECT_EQ(contenu->parentWidget(), proprietaire);
        // The content comes back hidden, as its owner had left it; otherwise it would appear on
        // top of the owner's screen.
        EXPECT_FALSE(contenu->isVisible());
        // Destroying the second header hands the bar back to the first, which must lend its column
        // again. The second turn of the loop checks that this cycle leaves nothing behind that
        // prevents the next one.
        delete second.data();
        tour();
        ASSERT_TRUE(contenu);
        EXPECT_EQ(barre->entete(), premier.data());
        EXPECT_EQ(contenu->parentWidget(), barre->fil()->colonne());
        EXPECT_TRUE(contenu->isVisible());
    }
    // Il marche encore une fois rendu et reprêté.
    bouton->click();
    // The button and its connection survived the changes of parent: it is still the same widget,
    // not a copy.
    EXPECT_EQ(clics, 1);
    // L'en-tête défait : rendu.
    delete premier.data();
    tour();
    ASSERT_TRUE(contenu);
    EXPECT_EQ(contenu->parentWidget(), proprietaire);
    // La barre défaite alors qu'elle le montre : rendu aussi.
    premier = entete(QStringLiteral("Notes"), 400);
    tour();
    ASSERT_EQ(contenu->parentWidget(), barre->fil()->colonne());
    // Qt destroys children with their parent, and the content is a descendant of the bar at this
    // moment. It has to be taken out during the destruction, which is why no tour() comes before
    // the next check.
    delete barre.data();
    ASSERT_TRUE(contenu);
    EXPECT_EQ(contenu->parentWidget(), proprietaire);
}

// Un écran poussé à la racine d'une feuille : la feuille prend la hauteur de tout son texte, même
// arrivé après sa présentation (le contenu chargé), sans rien laisser sous le bord.
TEST_F(EntetesFixture, lEcranPousseDansUneFeuilleMontreToutSonTexte) {
    auto* contenu = new QWidget;
    auto* l = new QVBoxLayout(contenu);
    l->setContentsMargins(0, 0, 0, 0);
    auto* ecranPousse = new EcranPousse(QStringLiteral("Mes espaces"), QStringLiteral("Aide"), {}, contenu);
    auto* feuille = new FeuilleEnPile(TailleDeFeuille::moyenne, ecranPousse);
    // Presented while the content is still empty, so the first height of the sheet is computed
    // without a single paragraph.
    QPointer<FeuilleModale> f = feuille->presenterSur(fenetre.get());
    tour();
    // Le contenu arrive : plusieurs paragraphes qui passent à la ligne.
    for (int i = 0; i < 8; ++i) {
        auto* t = new Texte(QStringLiteral("Un paragraphe assez long pour passer à la ligne dans la feuille, "
                                           "qui dit ce que chaque espace garde et ce qu'il partage (%1).")
                                .arg(i),
                            Typographie::texte(14, QFont::Normal), &Palette::encre, contenu);
        // With wrapping, the height of a paragraph depends on the width it receives, so the sheet
        // cannot know its final height before the texts have been laid out at their real width.
        t->setWordWrap(true);
        l->addWidget(t);
    }
    // Each change of height may queue another layout, so several turns are left for the sizes to
    // settle.
    for (int i = 0; i < 5; ++i)
        tour();
    QScrollArea* defilement = ecranPousse->defilement();
    // A maximum of 0 means there is nothing left to scroll. The height of the sheet is printed on
    // failure to show where it stopped growing.
    EXPECT_EQ(defilement->verticalScrollBar()->maximum(), 0) << feuille->height();
    // The same rule seen from the geometry: the visible area is at least as tall as the content it
    // holds.
    EXPECT_GE(defilement->viewport()->height(), defilement->widget()->height());
    delete f.data();
}
