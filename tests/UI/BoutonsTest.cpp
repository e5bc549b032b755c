#include "Rendus.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/HaloMagnetique.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

namespace {

void presser(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent e(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void relacher(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent e(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void entrer(QWidget* w) {
    QEnterEvent e(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

void sortir(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

bool mainAuSurvol(const QWidget* w) {
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

using BoutonsFixture = Rendus::AvecHorloge;

}  // namespace

TEST(BoutonPrincipal, taillesSelonLaHauteur) {
    struct Cas {
        double hauteur, texte, picto;
    };
    for (const Cas& c : {Cas{47.9, 14, 16}, Cas{48, 15, 18}, Cas{51.9, 15, 18}, Cas{52, 16, 19}, Cas{36, 14, 16}})
        EXPECT_EQ(BoutonPrincipal::tailles(c.hauteur), std::make_pair(c.texte, c.picto)) << c.hauteur;
}

TEST_F(BoutonsFixture, principalPressionSurvolEtEtats) {
    Rendus::Feuille f(Aspect::clair);
    auto* b = new BoutonPrincipal("Continuer", Picto::fleche, 48, &f);
    b->setGeometry(20, 20, 240, 48);
    f.resize(280, 88);
    f.show();
    int clics = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clics; });
    EXPECT_TRUE(mainAuSurvol(b));
    EXPECT_EQ(b->accessibleName().isEmpty() ? b->text() : b->accessibleName(), "Continuer");
    ASSERT_NE(b->halo(), nullptr);
    EXPECT_TRUE(b->halo()->actif());

    presser(b);
    horloge.avancer(200);
    EXPECT_NEAR(b->echellePression(), 0.97, 1e-9);
    relacher(b);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(b->echellePression(), 1);
    EXPECT_EQ(clics, 1);

    // Sans mouvement : pas de rétrécissement.
    Theme::definirMouvementReduit(true);
    presser(b);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(b->echellePression(), 1);
    relacher(b);
    Theme::definirMouvementReduit(false);

    b->definirEnCours(true);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(mainAuSurvol(b));
    presser(b);
    relacher(b);
    EXPECT_EQ(clics, 2);
    b->definirEnCours(false);

    b->definirActif(false);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(b->halo()->actif());
    presser(b);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(b->echellePression(), 1);
    relacher(b);
    EXPECT_EQ(clics, 2);
}

TEST_F(BoutonsFixture, clavier) {
    Rendus::Feuille f(Aspect::clair);
    auto* col = new QVBoxLayout(&f);
    auto* a = new BoutonDiscret("Annuler", std::nullopt, 44);
    auto* b = new BoutonPrincipal("Valider", std::nullopt, 44);
    col->addWidget(a);
    col->addWidget(b);
    f.resize(260, 140);
    f.show();
    QApplication::setActiveWindow(&f);
    int valide = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++valide; });
    a->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(a->hasFocus());
    // Tab passe au suivant ; Entrée et Espace le déclenchent.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(a, &tab);
    EXPECT_TRUE(b->hasFocus());
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(b, &entree);
    horloge.avancer(200);
    QApplication::processEvents();
    QKeyEvent espace(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent espaceRelache(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(b, &espace);
    QApplication::sendEvent(b, &espaceRelache);
    QApplication::processEvents();
    for (int i = 0; i < 50 && valide < 2; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(valide, 2);
}

TEST_F(BoutonsFixture, discretCouleursEtAttenuation) {
    Rendus::Feuille f(Aspect::sombre);
    BoutonDiscret normal("Fermer", Picto::croix, 44, false, &f);
    BoutonDiscret destructif("Supprimer", Picto::corbeille, 44, true, &f);
    EXPECT_EQ(normal.couleurEncre(), QColor(0xFB, 0xF8, 0xEE));
    EXPECT_EQ(destructif.couleurEncre(), QColor(0xD7, 0x42, 0x42));
    destructif.definirActif(false);
    EXPECT_EQ(destructif.couleurEncre(), QColor(0x85, 0x71, 0x8D));
    EXPECT_FALSE(destructif.isEnabled());
}

TEST_F(BoutonsFixture, rondsZoneDeClicEtLibelles) {
    Rendus::Feuille f(Aspect::clair);
    BoutonRond action(Picto::envoi, BoutonRond::Allure::action, 28, std::nullopt, std::nullopt, &f);
    BoutonRond carte(Picto::imprimante, BoutonRond::Allure::carte, 28, std::nullopt, QString("Imprimer la note"), &f);
    EXPECT_EQ(action.size(), QSize(44, 44));
    EXPECT_DOUBLE_EQ(action.cotePicto(), 14);
    EXPECT_NEAR(carte.cotePicto(), 12.88, 1e-9);
    EXPECT_EQ(action.accessibleName(), "Envoyer");
    EXPECT_EQ(carte.accessibleName(), "Imprimer la note");
    BoutonRond grand(Picto::plus, BoutonRond::Allure::nu, 56, std::nullopt, std::nullopt, &f);
    EXPECT_EQ(grand.size(), QSize(56, 56));
    action.definirEnCours(true);
    EXPECT_NEAR(action.cotePicto(), 28 * 0.42, 1e-9);
    EXPECT_FALSE(action.isEnabled());
}

TEST_F(BoutonsFixture, survolQuorel) {
    Rendus::Feuille f(Aspect::clair);
    auto* rangee = new QWidget(&f);
    rangee->resize(200, 36);
    f.show();
    auto* survol = new SurvolQuorel(rangee, false, 12);
    EXPECT_DOUBLE_EQ(survol->opacite(), 0);
    QEvent entree(QEvent::HoverEnter);
    QApplication::sendEvent(rangee, &entree);
    horloge.avancer(200);
    EXPECT_NEAR(survol->opacite(), 0.6, 1e-9);
    QEvent sortie(QEvent::HoverLeave);
    QApplication::sendEvent(rangee, &sortie);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(survol->opacite(), 0);
    survol->definirRetenu(true);
    EXPECT_DOUBLE_EQ(survol->opacite(), 1);
}

TEST_F(BoutonsFixture, survolDuRondNu) {
    Rendus::Feuille f(Aspect::clair);
    auto* nu = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 32, std::nullopt, std::nullopt, &f);
    f.resize(60, 60);
    f.show();
    entrer(nu);
    horloge.avancer(200);
    EXPECT_TRUE(nu->survole());
    sortir(nu);
    EXPECT_FALSE(nu->survole());
}

TEST(BoutonMenu, entree) {
    int fois = 0;
    QObject parent;
    QAction* a = BoutonMenu::creer(
        "Renommer", Picto::crayon, false, [&] { ++fois; }, &parent);
    EXPECT_EQ(a->text(), "Renommer");
    EXPECT_TRUE(a->icon().isMask());
    a->trigger();
    EXPECT_EQ(fois, 1);
    EXPECT_FALSE(a->property("quorel.destructif").toBool());
}
