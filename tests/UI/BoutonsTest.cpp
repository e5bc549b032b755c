/*
 * Drives the button widgets with hand-built Qt events and checks what they report: sizes, colours,
 * click counts, opacities and, in a few tests, the painted pixels. Events go straight to a widget
 * through sendEvent, so its handlers have run by the time the next check reads it. Animated values
 * also need the fixture's clock: a test sends the event, advances horloge by 200, then reads the
 * settled value. Reduced motion is a setting shared through Theme, so a test that turns it on
 * turns it off again before going on.
 */
#include "Rendus.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/HaloMagnetique.h"
#include "UI/Composants/Rouet.h"
#include "tests/UI/Survol.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

// The centre is given both in local and in global coordinates, as a real mouse event would carry
// them. A disabled widget drops the event in QWidget's own handling, which the inactive cases rely
// on.
void presser(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent e(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The button list is empty here because Qt reports the state after the release. A click needs a
// presser on the same widget first, and the point must still lie inside it, hence the same centre.
void relacher(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    QMouseEvent e(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A widget without a cursor of its own answers cursor() with its parent's, so the shape alone
// would prove nothing. WA_SetCursor tells that the hand was set on this very widget.
bool mainAuSurvol(const QWidget* w) {
    return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

using BoutonsFixture = Rendus::AvecHorloge;

}  // namespace

TEST(BoutonPrincipal, taillesSelonLaHauteur) {
    struct Cas {
        double hauteur, texte, picto;
    };
    // The heights sit on both sides of the two steps: 47.9 still gives 14 and 16, 48 gives 15 and
    // 18, 51.9 keeps them, and 52 moves on to 16 and 19.
    for (const Cas& c : {Cas{47.9, 14, 16}, Cas{48, 15, 18}, Cas{51.9, 15, 18}, Cas{52, 16, 19}, Cas{36, 14, 16}})
        EXPECT_EQ(BoutonPrincipal::tailles(c.hauteur), std::make_pair(c.texte, c.picto)) << c.hauteur;
}

TEST_F(BoutonsFixture, principalPressionSurvolEtEtats) {
    Rendus::Feuille f(Aspect::clair);
    // The sheet is the parent and deletes the button at the end of the test.
    auto* b = new BoutonPrincipal("Continuer", Picto::fleche, 48, &f);
    b->setGeometry(20, 20, 240, 48);
    f.resize(280, 88);
    f.show();
    int clics = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clics; });
    EXPECT_TRUE(mainAuSurvol(b));
    // Either source of the name is accepted, since Qt's accessibility falls back on the button's
    // text when no accessible name is set.
    EXPECT_EQ(b->accessibleName().isEmpty() ? b->text() : b->accessibleName(), "Continuer");
    ASSERT_NE(b->halo(), nullptr);
    EXPECT_TRUE(b->halo()->actif());

    presser(b);
    // The shrink is animated: without this advance the scale would be read before it reaches 0.97.
    horloge.avancer(200);
    EXPECT_NEAR(b->echellePression(), 0.97, 1e-9);
    relacher(b);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(b->echellePression(), 1);
    EXPECT_EQ(clics, 1);

    // Sans mouvement : pas de rétrécissement.
    Theme::definirMouvementReduit(true);
    // This press and its release still make a click, the second one. Reduced motion removes the
    // shrink, not the action.
    presser(b);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(b->echellePression(), 1);
    relacher(b);
    Theme::definirMouvementReduit(false);

    // While busy, the button is disabled and gives up the hand. The press and release below must
    // therefore leave the count at 2, the value reached by the two earlier clicks.
    b->definirEnCours(true);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(mainAuSurvol(b));
    presser(b);
    relacher(b);
    EXPECT_EQ(clics, 2);
    b->definirEnCours(false);

    // Inactive goes through the same disabled state, and the halo must stop with it. The clock is
    // advanced after the press so that a shrink wrongly started would have time to show.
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
    // Both buttons are made without a parent; the layout, already installed on the sheet, hands
    // them to it. The order of addition puts this one ahead of the other in the focus chain.
    auto* a = new BoutonDiscret("Annuler", std::nullopt, 44);
    auto* b = new BoutonPrincipal("Valider", std::nullopt, 44);
    col->addWidget(a);
    col->addWidget(b);
    f.resize(260, 140);
    f.show();
    // hasFocus() is true only in the active window, so the sheet must be activated before focus is
    // given.
    QApplication::setActiveWindow(&f);
    int valide = 0;
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++valide; });
    a->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(a->hasFocus());
    // Tab passe au suivant ; Entrée et Espace le déclenchent.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Tab is sent to the widget that holds the focus, which passes it along the chain.
    QApplication::sendEvent(a, &tab);
    EXPECT_TRUE(b->hasFocus());
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A key press without its release has to be enough for Return.
    QApplication::sendEvent(b, &entree);
    // Leaves time for whatever the first key started to finish before Space arrives; otherwise the
    // two activations could run into one another.
    horloge.avancer(200);
    QApplication::processEvents();
    QKeyEvent espace(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent espaceRelache(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    // Qt's buttons go down on the Space press and click on its release, so both events are needed.
    QApplication::sendEvent(b, &espace);
    QApplication::sendEvent(b, &espaceRelache);
    QApplication::processEvents();
    // A click may come through the event loop a little later. The wait stops at the second click
    // and is bounded to 50 passes of at most 20 ms, so a missing click fails the check instead of
    // hanging.
    for (int i = 0; i < 50 && valide < 2; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(valide, 2);
}

TEST_F(BoutonsFixture, discretCouleursEtAttenuation) {
    Rendus::Feuille f(Aspect::sombre);
    // These buttons live on the stack with the sheet as parent. Declared after it, they are
    // destroyed first and leave its child list; the opposite order would have the sheet delete
    // them too.
    BoutonDiscret normal("Fermer", Picto::croix, 44, false, &f);
    BoutonDiscret destructif("Supprimer", Picto::corbeille, 44, true, &f);
    EXPECT_EQ(normal.couleurEncre(), QColor(0xFB, 0xF8, 0xEE));
    EXPECT_EQ(destructif.couleurEncre(), QColor(0xD7, 0x42, 0x42));
    // Being inactive wins over being destructive: the red gives way to the muted ink.
    destructif.definirActif(false);
    EXPECT_EQ(destructif.couleurEncre(), QColor(0x85, 0x71, 0x8D));
    EXPECT_FALSE(destructif.isEnabled());
}

TEST_F(BoutonsFixture, unLienEteintSePeintALEncreTertiaire) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        Lien lien(u"Réessayer"_qs, std::nullopt, &f);
        // No layout manages the link, so it gets its size here; the image below is made to the
        // same size.
        lien.resize(lien.sizeHint());
        // Le texte peint, sur fond transparent : ses pixels pleins portent la couleur annoncée.
        const auto peinte = [&] {
            QImage image(lien.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // DrawChildren without DrawWindowBackground keeps the sheet's background out of the
            // image. With it, the first opaque pixel would be background and not text.
            lien.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // Pixels with partial alpha are the smoothed edges of the letters, so the scan skips
            // them and returns the first full one. If nothing was painted, an invalid colour comes
            // back and the comparison fails.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() == 255)
                        return image.pixelColor(x, y);
            return QColor();
        };
        const QColor allume = Theme::couleur(&Palette::lien, &f);
        EXPECT_EQ(lien.couleurEncre(), allume);
        EXPECT_EQ(peinte(), allume);
        // The state is changed through Qt's own setEnabled, so both the announced ink and the
        // painted one must follow it.
        lien.setEnabled(false);
        const QColor eteint = Theme::couleur(&Palette::encreTertiaire, &f);
        // If the palette gave the same colour for both states, the two checks below would pass
        // without proving anything.
        EXPECT_NE(eteint, allume);
        EXPECT_EQ(lien.couleurEncre(), eteint);
        EXPECT_EQ(peinte(), eteint);
    }
}

TEST_F(BoutonsFixture, rondsZoneDeClicEtLibelles) {
    Rendus::Feuille f(Aspect::clair);
    BoutonRond action(Picto::envoi, BoutonRond::Allure::action, 28, std::nullopt, std::nullopt, &f);
    BoutonRond carte(Picto::imprimante, BoutonRond::Allure::carte, 28, std::nullopt, QString("Imprimer la note"), &f);
    // A disc of 28 still gets a click area of 44 by 44, while the one of 56 further down keeps its
    // own size.
    EXPECT_EQ(action.size(), QSize(44, 44));
    // The pictogram's share of the disc depends on the look: 28 × 0.5 = 14 for action, 28 × 0.46 =
    // 12.88 for carte.
    EXPECT_DOUBLE_EQ(action.cotePicto(), 14);
    EXPECT_NEAR(carte.cotePicto(), 12.88, 1e-9);
    // No label was passed for this one, yet it must have a name; the label given to the other is
    // used as it is.
    EXPECT_EQ(action.accessibleName(), "Envoyer");
    EXPECT_EQ(carte.accessibleName(), "Imprimer la note");
    BoutonRond grand(Picto::plus, BoutonRond::Allure::nu, 56, std::nullopt, std::nullopt, &f);
    EXPECT_EQ(grand.size(), QSize(56, 56));
    // Being busy changes the share to 0.42, so 28 gives 11.76, and disables the button.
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
    // The hover event goes to the row, not to the overlay: the overlay has to notice what happens
    // to the widget it was attached to.
    QApplication::sendEvent(rangee, &entree);
    horloge.avancer(200);
    EXPECT_NEAR(survol->opacite(), 0.6, 1e-9);
    QEvent sortie(QEvent::HoverLeave);
    QApplication::sendEvent(rangee, &sortie);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(survol->opacite(), 0);
    // Held, the overlay goes to full opacity, above the 0.6 of a plain hover, and does so without
    // any advance of the clock.
    survol->definirRetenu(true);
    EXPECT_DOUBLE_EQ(survol->opacite(), 1);
}

TEST_F(BoutonsFixture, survolDuRondNu) {
    Rendus::Feuille f(Aspect::clair);
    auto* nu = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 32, std::nullopt, std::nullopt, &f);
    f.resize(60, 60);
    f.show();
    Tests::entrer(nu);
    horloge.avancer(200);
    EXPECT_TRUE(nu->survole());
    Tests::sortir(nu);
    // Read right after the exit, with the clock still: the flag must not wait for a fade to end.
    EXPECT_FALSE(nu->survole());
}

TEST_F(BoutonsFixture, stylesPourLesBoutonsDesEcrans) {
    // Chaque style : la main tant que le bouton est actif, l'atténuation de son appui.
    struct Cas {
        const char* nom;
        // A plain function pointer lets the same steps run on the three static habiller functions.
        void (*habiller)(QAbstractButton*);
        double opaciteAppui;
    };
    for (const Cas& c : {Cas{"BoutonQuorel", &BoutonQuorel::habiller, 0.62},
                         Cas{"LigneDeChoix", &LigneDeChoix::habiller, 0.6}, Cas{"BoutonNu", &BoutonNu::habiller, 1}}) {
        SCOPED_TRACE(c.nom);
        Rendus::Feuille f(Aspect::sombre);
        auto* b = new QPushButton("Choisir", &f);
        c.habiller(b);
        b->setGeometry(10, 10, 120, 32);
        f.show();
        EXPECT_TRUE(mainAuSurvol(b));
        const auto* attenuation = b->findChild<AttenuationDAppui*>();
        // A style may dress the button without an AttenuationDAppui child; it then counts as
        // opacity 1, which is what the BoutonNu row expects.
        const auto opacite = [&] { return attenuation ? attenuation->opacite() : 1.0; };
        EXPECT_DOUBLE_EQ(opacite(), 1);
        presser(b);
        // No clock advance here: the press must dim the button at once, and the release must
        // restore it at once.
        EXPECT_DOUBLE_EQ(opacite(), c.opaciteAppui);
        relacher(b);
        EXPECT_DOUBLE_EQ(opacite(), 1);
        b->setEnabled(false);
        EXPECT_FALSE(mainAuSurvol(b));
        b->setEnabled(true);
        EXPECT_TRUE(mainAuSurvol(b));
        // Habillé deux fois, il garde un seul habit.
        c.habiller(b);
        EXPECT_EQ(b->findChildren<CurseurMain*>().size(), 1);
        EXPECT_LE(b->findChildren<AttenuationDAppui*>().size(), 1);
        presser(b);
        // The pointer was found before the second habiller, so this also relies on that call
        // keeping the first child alive.
        EXPECT_DOUBLE_EQ(opacite(), c.opaciteAppui);
        relacher(b);
    }
    // Un effet posé après l'habit le remplace : l'appui ne touche plus à l'effet détruit.
    Rendus::Feuille avecEffet(Aspect::clair);
    auto* ombre = new QPushButton("Ombré", &avecEffet);
    BoutonQuorel::habiller(ombre);
    // A widget owns its graphics effect and deletes the previous one when another is set.
    ombre->setGraphicsEffect(new QGraphicsOpacityEffect);
    avecEffet.show();
    presser(ombre);
    relacher(ombre);
    EXPECT_DOUBLE_EQ(ombre->findChild<AttenuationDAppui*>()->opacite(), 1);
    // Les rangées de choix écrivent en `encre`.
    Rendus::Feuille f(Aspect::sombre);
    auto* rangee = new QPushButton("Français", &f);
    LigneDeChoix::habiller(rangee);
    f.show();
    // repaint() paints before it returns, so the palette is read after a full paint.
    rangee->repaint();
    EXPECT_EQ(rangee->palette().color(QPalette::ButtonText), QColor(0xFB, 0xF8, 0xEE));
    EXPECT_DOUBLE_EQ(BoutonQuorel::opacite(false), 1);
    EXPECT_DOUBLE_EQ(LigneDeChoix::opacite(true), 0.6);
}

TEST_F(BoutonsFixture, capsuleDAccent) {
    Rendus::Feuille f(Aspect::clair);
    struct Cas {
        bool actif;
        double survol;
        QColor attendu;
    };
    // Hover darkens the active capsule from one accent to the other; inactive, 0 and 1 give the
    // same grey.
    for (const Cas& c : {Cas{true, 0, QColor(0xA7, 0x54, 0xB8)}, Cas{true, 1, QColor(0x9C, 0x48, 0xAD)},
                         Cas{false, 0, QColor(0xF3, 0xF3, 0xF1)}, Cas{false, 1, QColor(0xF3, 0xF3, 0xF1)}})
        EXPECT_EQ(StyleAction::fond(c.actif, c.survol, &f), c.attendu) << c.actif << " " << c.survol;
    struct Echelle {
        bool actif, presse, reduit;
        double attendue;
    };
    // The shrink needs three things at once: active, pressed and motion allowed. The first row has
    // them all, and the others take away one at a time.
    for (const Echelle& e : {Echelle{true, true, false, 0.97}, Echelle{true, false, false, 1},
                             Echelle{false, true, false, 1}, Echelle{true, true, true, 1}}) {
        Theme::definirMouvementReduit(e.reduit);
        EXPECT_DOUBLE_EQ(StyleAction::echelleVisee(e.actif, e.presse), e.attendue) << e.actif << e.presse << e.reduit;
        EXPECT_DOUBLE_EQ(StyleNeutre::echelleVisee(e.actif, e.presse), e.attendue);
    }
    Theme::definirMouvementReduit(false);
}

TEST_F(BoutonsFixture, survolRond) {
    Rendus::Feuille f(Aspect::clair);
    auto* pastille = new QWidget(&f);
    pastille->resize(28, 28);
    f.show();
    auto* survol = new SurvolRond(pastille);
    QEvent entree(QEvent::HoverEnter);
    QApplication::sendEvent(pastille, &entree);
    horloge.avancer(200);
    // This overlay rises to 1 on hover, where SurvolQuorel stops at 0.6.
    EXPECT_DOUBLE_EQ(survol->opacite(), 1);
    QEvent sortie(QEvent::HoverLeave);
    QApplication::sendEvent(pastille, &sortie);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(survol->opacite(), 0);
}

TEST(Rouet, laTeteAvanceDevantSaTraine) {
    // À chaque pas, le rayon plein avance d'un huitième de tour dans le sens
    // des aiguilles d'une montre : il prend la place du plus effacé.
    const auto alphaVers = [](int phase, double degres) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        Rouet::dessiner(p, QRectF(0, 0, 32, 32), Qt::black, phase);
        // The painter is closed before the pixels are read, so that the drawing is complete.
        p.end();
        // Angles start at the top and run clockwise, hence sine for x and minus cosine for y. At
        // 90 degrees the point read is (26, 16), ten to the right of the centre.
        const double a = degres * std::numbers::pi / 180;
        return qAlpha(image.pixel(int(std::lround(16 + 10 * std::sin(a))), int(std::lround(16 - 10 * std::cos(a)))));
    };
    for (int phase = 0; phase < 8; ++phase) {
        // Phase 0 puts the head at 315 degrees, pixel (9, 9); phase 1 gives 360, brought back to
        // 0, the top; phase 7 gives 270.
        const double tete = std::fmod(315 + 45 * phase, 360);
        const int plein = alphaVers(phase, tete);
        EXPECT_GT(plein, 240) << phase;
        // Juste derrière la tête, presque plein ; juste devant, le plus effacé.
        EXPECT_GT(alphaVers(phase, tete - 45), alphaVers(phase, tete + 45)) << phase;
        // The ray ahead must be under half the head's alpha. Angles below 0 or above 360 need no
        // correction, as sine and cosine repeat.
        EXPECT_LT(alphaVers(phase, tete + 45), plein / 2) << phase;
    }
}

TEST(BoutonMenu, entree) {
    int fois = 0;
    // Declared after the counter, the parent is destroyed before it, along with the action whose
    // callback refers to that counter.
    QObject parent;
    QAction* a = BoutonMenu::creer(
        "Renommer", Picto::crayon, false, [&] { ++fois; }, &parent);
    EXPECT_EQ(a->text(), "Renommer");
    // A mask icon lets Qt tint it to suit the menu instead of keeping its own colours.
    EXPECT_TRUE(a->icon().isMask());
    a->trigger();
    EXPECT_EQ(fois, 1);
    EXPECT_FALSE(a->property("quorel.destructif").toBool());
}

// Au clavier, l'anneau du focus se voit tout autour d'un rond, même quand le
// rond remplit son cadre : en haut, en bas et sur les côtés.
TEST_F(BoutonsFixture, lAnneauDuFocusDUnRondQuiRemplitSonCadre) {
    // With a side of 28 the shape leaves room in a frame of 44; with 44 it fills it, and the ring
    // has to show inside.
    for (const double cote : {28.0, 44.0}) {
        Rendus::Feuille f(Aspect::clair);
        auto* col = new QVBoxLayout(&f);
        auto* avant = new BoutonDiscret("Avant", std::nullopt, 44);
        auto* rond = new BoutonRond(Picto::loupe, BoutonRond::Allure::carte, cote, std::nullopt, QString("Rechercher"));
        col->addWidget(avant);
        col->addWidget(rond);
        f.resize(200, 140);
        f.show();
        QApplication::setActiveWindow(&f);
        // Focus is parked on the neighbour for the first image, so that the ring is what differs
        // in the second.
        avant->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage sans = rond->grab().toImage();
        rond->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage avec = rond->grab().toImage();
        ASSERT_EQ(sans.size(), avec.size());
        const int m = avec.width() / 2, n = avec.height() / 2;
        // The gap between shape and frame: (44 - 28) / 2 = 8 for the small one, so probing starts
        // at 5; for the one of 44 it is 0, and max keeps the start at 0 instead of -3.
        const double d = (std::min(avec.width(), avec.height()) - cote) / 2;
        // Une bande de trois points juste au-delà de la forme, ou sur son bord quand elle remplit le cadre.
        const int bord = std::max(0, int(d) - 3);
        auto change = [&](int x, int y) {
            for (int k = 0; k < 4; ++k) {
                // Steps go from the edge towards the centre along one axis, since the middle
                // coordinate does not move. From a start of 5 at the top, rows 5 to 8 are
                // compared.
                const int dx = x == m ? 0 : (x < m ? k : -k), dy = y == n ? 0 : (y < n ? k : -k);
                if (avec.pixel(x + dx, y + dy) != sans.pixel(x + dx, y + dy))
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(change(m, bord)) << "en haut, côté " << cote;
        EXPECT_TRUE(change(m, avec.height() - 1 - bord)) << "en bas, côté " << cote;
        EXPECT_TRUE(change(bord, n)) << "à gauche, côté " << cote;
        EXPECT_TRUE(change(avec.width() - 1 - bord, n)) << "à droite, côté " << cote;
    }
}

// Sur un bouton plein de la teinte de l'anneau, qui remplit son cadre, un
// liseré du fond sépare l'anneau du bouton : le focus s'y voit.
TEST_F(BoutonsFixture, lAnneauDuFocusSeDetacheDUnBoutonPlein) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        auto* avant = new BoutonDiscret("Avant", std::nullopt, 44);
        auto* plein = new BoutonPrincipal("Nouveau projet", Picto::plus, 32);
        col->addWidget(avant);
        col->addWidget(plein);
        f.resize(240, 140);
        f.show();
        QApplication::setActiveWindow(&f);
        // As above, the reference image is taken while another widget has the focus.
        avant->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage sans = plein->grab().toImage();
        plein->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage avec = plein->grab().toImage();
        ASSERT_EQ(sans.size(), avec.size());
        const QColor fond = Theme::couleur(&Palette::fond, &f);
        // Le long du bord gauche, à mi-hauteur : un point proche du fond là où,
        // sans le focus, le bouton est plein.
        const int n = avec.height() / 2;
        int ecartMax = 0;
        bool lisere = false;
        for (int x = 0; x < 8; ++x) {
            const QColor a = avec.pixelColor(x, n), s = sans.pixelColor(x, n);
            // Sum of the gaps over red, green and blue, from 0 for the same colour to 765 for
            // black against white.
            const int versLeFond = std::abs(a.red() - fond.red()) + std::abs(a.green() - fond.green()) +
                                   std::abs(a.blue() - fond.blue());
            const int ecart =
                std::abs(a.red() - s.red()) + std::abs(a.green() - s.green()) + std::abs(a.blue() - s.blue());
            ecartMax = std::max(ecartMax, ecart);
            // Both conditions must hold at the same point. Near the background alone would accept
            // a pixel that was never part of the button; a large change alone would accept the
            // ring itself.
            lisere = lisere || (versLeFond < 90 && ecart > 120);
        }
        EXPECT_TRUE(lisere) << "aspect " << int(aspect) << ", écart le plus grand " << ecartMax;
    }
}
