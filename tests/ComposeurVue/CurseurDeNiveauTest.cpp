// Le curseur de niveau : l'ordre des crans, le cran montré quand la valeur ne
// désigne rien, le choix qui n'écrit qu'un changement, le pointeur (moitiés,
// bouts), les touches, l'accessibilité, le repère par défaut, l'explication,
// le mouvement réduit, les rendus.

#include "UI/Composants/CurseurDeNiveau.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Builds a level whose other texts derive from the label: niveau(1, "Rapide") gets the key
// "rapide" and the description "Description de Rapide", the form RepereEtExplication compares
// against. Labels go through fromUtf8 because some carry accents.
NiveauVue niveau(qint64 id, const char* libelle, QStringList details = {}) {
    NiveauVue n;
    n.id = id;
    n.cle = QString::fromUtf8(libelle).toLower();
    n.libelle = QString::fromUtf8(libelle);
    n.description = QStringLiteral("Description de ") + n.libelle;
    n.details = std::move(details);
    return n;
}

// Served out of order on purpose (ids 3, 1, 2), so a test that finds "Rapide" at index 0 also
// proves the sort by id. The blank detail of "Approfondi" is there to be skipped by the
// explanation.
QList<NiveauVue> troisNiveaux() {
    return {niveau(3, "Approfondi", {"Lit tout", "  \n", "Prend son temps"}), niveau(1, "Rapide"),
            niveau(2, "Équilibré", {"Bon compromis"})};
}

// The sheet owns the slider through Qt parenting, so deleting the sheet is enough and `curseur`
// must not be deleted on its own.
struct BancDuCurseur : Rendus::AvecHorloge {
    Rendus::Feuille* feuille = nullptr;
    CurseurDeNiveau* curseur = nullptr;
    // May be called several times in one test. Each call destroys the previous slider, so any
    // pointer or signal spy taken before it must be taken again afterwards.
    void poser(QList<NiveauVue> niveaux, qint64 defaut, qint64 retenu, bool avecTitre = true,
               Aspect aspect = Aspect::clair) {
        delete feuille;
        feuille = new Rendus::Feuille(aspect);
        auto* l = new QVBoxLayout(feuille);
        l->setContentsMargins(16, 16, 16, 16);
        curseur = new CurseurDeNiveau(avecTitre, feuille);
        curseur->definirNiveaux(niveaux, defaut);
        curseur->definirRetenu(retenu);
        l->addWidget(curseur);
        l->addStretch();
        feuille->resize(360, 300);
        feuille->show();
        // Lets the pending show and layout events run, so that the rule has its real width before
        // a test computes click positions from it.
        QApplication::processEvents();
    }
    // Looked up on each call because poser() rebuilds the slider. The result is null when there
    // are no levels.
    QWidget* regle() const { return curseur->findChild<QWidget*>(QStringLiteral("regle")); }
    // The widgets go before the base fixture is torn down, so the slider never outlives it.
    void TearDown() override {
        delete feuille;
        Rendus::AvecHorloge::TearDown();
    }
};

}  // namespace

TEST_F(BancDuCurseur, OrdreDesCransEtCranMontre) {
    struct Cas {
        const char* nom;
        QList<NiveauVue> niveaux;
        qint64 defaut;
        qint64 retenu;
        int index;
        QString libelle;
    };
    // Once sorted by id, level 3 sits at index 2. With 99 unknown, default 2 gives index 1; with
    // 77 unknown as well, index 0 is shown. For ids 5, 1, 5 the order becomes 1, 5, 5: equal ids
    // keep their served order and the first match wins, hence "Premier" at index 1.
    const Cas cas[] = {
        {"retenu trouvé", troisNiveaux(), 2, 3, 2, "Approfondi"},
        {"retenu absent, défaut pris", troisNiveaux(), 2, 99, 1, QString::fromUtf8("Équilibré")},
        {"retenu et défaut absents", troisNiveaux(), 77, 99, 0, "Rapide"},
        {"ids égaux : le premier servi", {niveau(5, "Premier"), niveau(1, "Un"), niveau(5, "Second")}, 1, 5, 1,
         "Premier"},
    };
    for (const Cas& c : cas) {
        poser(c.niveaux, c.defaut, c.retenu);
        EXPECT_EQ(curseur->index(), c.index) << c.nom;
        // index() counts in the sorted list returned by niveaux(), not in the list handed to
        // poser().
        EXPECT_EQ(curseur->niveaux()[curseur->index()].libelle, c.libelle) << c.nom;
        auto* libelle = curseur->findChild<QLabel*>(QStringLiteral("libelle"));
        ASSERT_TRUE(libelle) << c.nom;
        EXPECT_EQ(libelle->text(), c.libelle) << c.nom;
    }
    poser(troisNiveaux(), 2, 1);
    const QList<qint64> ids = {curseur->niveaux()[0].id, curseur->niveaux()[1].id, curseur->niveaux()[2].id};
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
}

TEST_F(BancDuCurseur, ChoisirNEcritQuUnChangement) {
    // 99 matches no level, so the slider shows the default at index 1 while the bound value stays
    // different from it.
    poser(troisNiveaux(), 2, 99);
    QSignalSpy choisi(curseur, &CurseurDeNiveau::choisi);
    curseur->choisir(-1);
    // Three levels make 2 the last index; -1 and 3 fall just outside on either side and are
    // ignored rather than clamped.
    curseur->choisir(3);
    EXPECT_EQ(choisi.count(), 0);
    // Le cran montré (le défaut) s'écrit : il diffère de la valeur liée.
    curseur->choisir(1);
    ASSERT_EQ(choisi.count(), 1);
    // The signal carries the level's id (2), not the index passed to choisir() (1).
    EXPECT_EQ(choisi[0][0].toLongLong(), 2);
    EXPECT_EQ(curseur->retenu(), 2);
    // The bound value is now 2, so choosing the same stop again emits nothing.
    curseur->choisir(1);
    EXPECT_EQ(choisi.count(), 1);
    // Une valeur posée par l'hôte déplace le pouce sans rien émettre.
    curseur->definirRetenu(3);
    EXPECT_EQ(curseur->index(), 2);
    EXPECT_EQ(choisi.count(), 1);
}

TEST(CurseurDeNiveauGeometrie, CranSousLePointeur) {
    // Largeur 222 : longueur 200, crans à 11, 111 et 211 pour trois niveaux.
    struct Cas {
        double x;
        int dernier;
        double largeur;
        std::optional<int> cran;
    };
    // With stops 100 apart, 60.99 lies at 0.4999 of the first gap and stays on stop 0, while 61
    // lies at exactly 0.5 and goes to stop 1. Widths 22 and 10 leave a length of zero or less, and
    // NaN has no position: all three give no stop at all.
    const Cas cas[] = {
        {11, 2, 222, 0},      {60.99, 2, 222, 0},  {61, 2, 222, 1},  // la moitié va au cran du haut
        {161, 2, 222, 2},     {-40, 2, 222, 0},    {900, 2, 222, 2},  // au-delà des bouts
        {150, 0, 222, 0},     {0, 0, 222, 0},                         // un seul niveau
        {5, 2, 22, std::nullopt}, {5, 2, 10, std::nullopt},           // règle sans longueur
        {std::nan(""), 2, 222, std::nullopt},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CurseurDeNiveau::cranSous(c.x, c.dernier, c.largeur), c.cran) << c.x << " " << c.dernier;
    EXPECT_DOUBLE_EQ(CurseurDeNiveau::xDuCran(1, 2, 222), 111);
    // A single level has no gap to divide, so its stop sits in the middle: 11 + 200 / 2 = 111.
    EXPECT_DOUBLE_EQ(CurseurDeNiveau::xDuCran(0, 0, 222), 111);
    // « Par défaut » centré sous son cran, tenu dans la rangée aux deux bouts.
    EXPECT_DOUBLE_EQ(CurseurDeNiveau::gaucheDuRepere(1, 2, 222, 50), 86);
    // Centring would give 11 - 25 = -14, held at 0.
    EXPECT_DOUBLE_EQ(CurseurDeNiveau::gaucheDuRepere(0, 2, 222, 50), 0);
    // Centring would give 211 - 25 = 186, held at 222 - 50 = 172 so that the marker's right edge
    // stays in the row.
    EXPECT_DOUBLE_EQ(CurseurDeNiveau::gaucheDuRepere(2, 2, 222, 50), 172);
}

TEST_F(BancDuCurseur, PointeurEtTouches) {
    poser(troisNiveaux(), 2, 1);
    QWidget* r = regle();
    ASSERT_TRUE(r);
    const int milieu = r->height() / 2;
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() - 2, milieu));
    EXPECT_EQ(curseur->retenu(), 3);
    QTest::mousePress(r, Qt::LeftButton, {}, QPoint(r->width() - 2, milieu));
    QTest::mouseMove(r, QPoint(r->width() / 2, milieu));
    // Read before the release: dragging writes the value during the move, not when the button
    // comes up.
    EXPECT_EQ(curseur->retenu(), 2);
    QTest::mouseRelease(r, Qt::LeftButton, {}, QPoint(r->width() / 2, milieu));

    struct Cas {
        Qt::Key touche;
        qint64 apres;
    };
    // Order matters, as each key starts from the level the previous one left. From 2, Home gives 1
    // and Left stays there; Right and Up climb to 3, where a second Up changes nothing.
    const Cas cas[] = {{Qt::Key_Home, 1}, {Qt::Key_Left, 1}, {Qt::Key_Right, 2}, {Qt::Key_Up, 3},
                       {Qt::Key_Up, 3},   {Qt::Key_Down, 2}, {Qt::Key_End, 3},   {Qt::Key_Home, 1}};
    for (const Cas& c : cas) {
        QKeyEvent e(QEvent::KeyPress, c.touche, Qt::NoModifier);
        QApplication::sendEvent(r, &e);
        // A key that hits an end is still accepted, so Left on the first stop does not leak to the
        // surrounding views.
        EXPECT_TRUE(e.isAccepted()) << c.touche;
        EXPECT_EQ(curseur->retenu(), c.apres) << c.touche;
    }
    // Les autres touches passent aux vues autour.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_A, Qt::Key_PageUp}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(r, &e);
        // Qt offers an ignored key to the parent widgets too, so false here means that none of
        // them took it either.
        EXPECT_FALSE(e.isAccepted()) << k;
    }
    EXPECT_EQ(curseur->retenu(), 1);
}

TEST_F(BancDuCurseur, UnSeulNiveau) {
    poser({niveau(4, "Unique")}, 4, 9);
    QSignalSpy choisi(curseur, &CurseurDeNiveau::choisi);
    QWidget* r = regle();
    // Any point of the rule leads to the only stop. The bound value 9 matches nothing, so this
    // click does write 4.
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(3, r->height() / 2));
    EXPECT_EQ(curseur->retenu(), 4);
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_End, Qt::Key_Home}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(r, &e);
    }
    // The one emission is the click's; the keys land on the level already bound.
    EXPECT_EQ(choisi.count(), 1);
}

TEST_F(BancDuCurseur, RegleAccessible) {
    poser(troisNiveaux(), 2, 2);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(regle());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Niveau de réflexion"));
    EXPECT_EQ(a->text(QAccessible::Value), QString::fromUtf8("Équilibré"));
    EXPECT_EQ(a->childCount(), 0);
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_TRUE(v);
    // The accessible value is the index of the stop (1), not the id of the level (2).
    EXPECT_EQ(v->currentValue().toInt(), 1);
    EXPECT_EQ(v->maximumValue().toInt(), 2);
    EXPECT_EQ(v->minimumStepSize().toInt(), 1);
    struct Cas {
        double valeur;
        qint64 apres;
    };
    // Un cran de plus ou de moins ; tout autre réglage ne fait rien.
    const Cas cas[] = {{2, 3}, {3, 3}, {0, 3}, {1, 2}, {0, 1}, {-1, 1}, {1.5, 1}};
    // Each setting starts from the previous result. From index 1, 2 is one step up; 3 is out of
    // range; 0 would be two steps down and is ignored. Then 1 and 0 go down one by one, and -1 and
    // 1.5 change nothing.
    for (const Cas& c : cas) {
        v->setCurrentValue(c.valeur);
        EXPECT_EQ(curseur->retenu(), c.apres) << c.valeur;
    }
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_TRUE(actions);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(curseur->retenu(), 2);
    // The first decrease goes from index 1 to 0; the second finds the slider at its lower end and
    // leaves it there.
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(curseur->retenu(), 1);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("Rapide"));
}

TEST_F(BancDuCurseur, RepereEtExplication) {
    poser(troisNiveaux(), 3, 3);
    auto* repere = curseur->findChild<QWidget*>(QStringLiteral("repere"));
    ASSERT_TRUE(repere);
    EXPECT_EQ(repere->accessibleName(), QStringLiteral("Niveau par défaut : Approfondi"));
    auto* explication = curseur->findChild<QWidget*>(QStringLiteral("explication"));
    ASSERT_TRUE(explication);
    // La ligne blanche est sautée, les autres gardées telles que servies.
    EXPECT_EQ(explication->findChildren<QWidget*>(QStringLiteral("detail")).size(), 2);
    // The accessible name joins the description and the kept details with line breaks, so the
    // blank detail must not leave an empty line in it.
    EXPECT_EQ(explication->accessibleName(), QStringLiteral("Description de Approfondi\nLit tout\nPrend son temps"));
    // Un défaut qui ne désigne aucun niveau : pas de repère.
    poser(troisNiveaux(), 42, 1);
    EXPECT_FALSE(curseur->findChild<QWidget*>(QStringLiteral("repere")));
    // La description vide reste montrée.
    NiveauVue muet = niveau(1, "Muet");
    muet.description.clear();
    poser({muet}, 1, 1);
    auto* description = curseur->findChild<QLabel*>(QStringLiteral("description"));
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->isVisible());
}

TEST_F(BancDuCurseur, SansNiveauRienNeSeMontre) {
    // A title is requested here, yet an empty list removes it along with the rule, and the slider
    // takes no height.
    poser({}, 1, 1, true);
    EXPECT_FALSE(curseur->findChild<QWidget*>(QStringLiteral("titre")));
    EXPECT_FALSE(regle());
    EXPECT_EQ(curseur->sizeHint().height(), 0);
    // Sans titre demandé, pas de rangée de titre.
    poser(troisNiveaux(), 1, 1, false);
    EXPECT_FALSE(curseur->findChild<QWidget*>(QStringLiteral("titre")));
    EXPECT_TRUE(regle());
}

TEST_F(BancDuCurseur, LePouceGlisseSaufMouvementReduit) {
    for (bool reduit : {false, true}) {
        // This setting is shared by the whole process: it is set before the slider is built and
        // put back after the loop, so later tests see normal motion.
        Theme::definirMouvementReduit(reduit);
        poser(troisNiveaux(), 1, 1);
        curseur->choisir(2);
        EXPECT_EQ(curseur->pouceEnMouvement(), !reduit) << reduit;
        // Moves the fixture's clock instead of really waiting; 200 is enough for the slide to end.
        horloge.avancer(200);
        EXPECT_FALSE(curseur->pouceEnMouvement()) << reduit;
    }
    Theme::definirMouvementReduit(false);
}

TEST_F(BancDuCurseur, Rendus) {
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        poser(troisNiveaux(), 2, 3, true, aspect);
        // Fits the sheet to its content, replacing the fixed height of 300 set by poser(), before
        // the image is written.
        feuille->resize(360, feuille->sizeHint().height());
        Rendus::ecrire(feuille, QStringLiteral("curseur-de-niveau-") + Rendus::nomAspect(aspect));
    }
}
