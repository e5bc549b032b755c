/*
 * Checks the loading, empty and error widgets of the kit by values worked out by hand. The sweep
 * band is tested as a pure function of a frame, an instant and an optional screen size. The widget
 * tests run on a fixture whose clock is advanced by hand, so animation is observed without
 * waiting. They lay widgets on a sheet of a given aspect, then read back geometry, child widgets
 * or text heights.
 */
#include "Rendus.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {
using EtatsFixture = Rendus::AvecHorloge;
// Phases count from this instant: 700 ms later is half a cycle, 1260 ms is 0.9 of one.
const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}  // namespace

TEST(BalayageSquelette, bande) {
    // t = 0 : le centre est à −260 sur la diagonale ; la bande n'a pas encore atteint un cadre à l'origine.
    const auto a = BalayageSquelette::bande(QRectF(0, 0, 100, 100), reference, QSizeF(1440, 900));
    // Fatal on purpose: the next line indexes the stops, and index 2 is the centre of the band.
    ASSERT_EQ(a.size(), 5);
    EXPECT_DOUBLE_EQ(a[2].first, 0);  // borné
    // À mi-course (0,7 s), c = 0,5 × (1440 + 900 + 520) − 260 = 1170.
    const auto b = BalayageSquelette::bande(QRectF(500, 500, 200, 200), reference.addMSecs(700), QSizeF(1440, 900));
    // A stop is (c − (x + y)) / (width + height) of the frame: here 170 / 400 = 0.425.
    EXPECT_NEAR(b[2].first, (1170.0 - 1000) / 400, 1e-9);
    // The edge lies 260 points before the centre: (170 − 260) / 400 is negative, hence 0.
    EXPECT_DOUBLE_EQ(b[1].first, 0);  // borné à 0
    // À 0,9 du cycle, c = 2314 : sur un cadre (1000, 0, 1000 × 1000), la bande tient entière.
    const auto e = BalayageSquelette::bande(QRectF(1000, 0, 1000, 1000), reference.addMSecs(1260), QSizeF(1440, 900));
    // The same 260 points over a diagonal of 2000 make 0.13, so the stops fall near 0.527, 0.657
    // and 0.787, with none clamped.
    EXPECT_NEAR(e[1].first, (2314.0 - 1000) / 2000 - 0.13, 1e-9);
    EXPECT_NEAR(e[2].first, (2314.0 - 1000) / 2000, 1e-9);
    EXPECT_NEAR(e[3].first, (2314.0 - 1000) / 2000 + 0.13, 1e-9);
    // Le cycle dure 1,4 s ; sans écran, 1440 × 900 ; un cadre vide garde D = 1.
    const auto c = BalayageSquelette::bande(QRectF(500, 500, 200, 200), reference.addMSecs(2100), std::nullopt);
    // 2100 ms is one and a half cycles, so the phase is again 0.5.
    EXPECT_NEAR(c[2].first, b[2].first, 1e-9);
    const auto d = BalayageSquelette::bande(QRectF(10, 10, 0, 0), reference.addMSecs(700), std::nullopt);
    // With D = 1 the centre would be at 1170 − 20 = 1150; clamping brings it back to 1.
    for (const auto& s : d) {
        EXPECT_GE(s.first, 0);
        EXPECT_LE(s.first, 1);
    }
    // Plus loin en bas à droite, la bande passe plus tard.
    const auto loin = BalayageSquelette::bande(QRectF(1200, 800, 100, 100), reference.addMSecs(700), std::nullopt);
    // This frame starts at 2000 on the diagonal, beyond c = 1170, so its centre stop is still 0
    // against 0.425.
    EXPECT_LT(loin[2].first, b[2].first);
}

TEST_F(EtatsFixture, squeletteEtVide) {
    Rendus::Feuille f(Aspect::clair);
    auto* s = new Squelette(3, true, &f);
    EXPECT_EQ(s->accessibleName(), "Chargement");
    EXPECT_EQ(s->layout()->contentsMargins().left(), 20);
    f.resize(400, 400);
    s->resize(400, 400);
    f.show();
    EXPECT_TRUE(s->balayage()->tourne());
    Theme::definirMouvementReduit(true);
    // The sweep is checked again only once the clock has moved after the setting changed.
    horloge.avancer(32);
    EXPECT_FALSE(s->balayage()->tourne());
    // The setting is made on Theme itself, not on the sheet, so it is put back before going on.
    Theme::definirMouvementReduit(false);

    BarreSquelette fixe(180, 13);
    EXPECT_EQ(fixe.width(), 180);
    EXPECT_EQ(fixe.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    BarreSquelette pleine(std::nullopt, 11);
    EXPECT_EQ(pleine.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    EtatVide sans("Aucune note", std::nullopt);
    EXPECT_EQ(sans.lien(), nullptr);
    int fois = 0;
    EtatVide avec("Aucune note", EtatVide::LienVide{"Créer une note", [&] { ++fois; }});
    ASSERT_NE(avec.lien(), nullptr);
    static_cast<QAbstractButton*>(avec.lien())->click();
    EXPECT_EQ(fois, 1);
}

TEST_F(EtatsFixture, fantomesDeCartes) {
    // Chaque carte : `lignes` barres, titre compris : celle du titre, 180 × 13, puis des
    // barres pleines de 11 ; 0 ou 1 ligne ne laisse que le titre.
    struct Cas {
        int nombre;
        int lignes;
    };
    // With no card both loops below have nothing to check; with 0 or 1 line, only the title bar is
    // expected.
    for (const Cas& c : {Cas{0, 2}, Cas{1, 0}, Cas{1, 1}, Cas{3, 2}, Cas{1, 5}}) {
        Rendus::Feuille f(Aspect::clair);
        auto* col = new QVBoxLayout(&f);
        auto* fantome = new FantomeCartes(c.nombre, c.lignes);
        col->addWidget(fantome);
        f.resize(360, 600);
        f.show();
        // Lets the pending layout work run, since sizes and positions are read next.
        QCoreApplication::processEvents();
        const auto cartes = fantome->findChildren<Carte*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(cartes.size(), c.nombre);
        for (const Carte* carte : cartes) {
            const auto barres = carte->findChildren<BarreSquelette*>();
            ASSERT_EQ(barres.size(), std::max(1, c.lignes));
            EXPECT_EQ(barres[0]->size(), QSize(180, 13));
            for (int i = 1; i < barres.size(); ++i) {
                EXPECT_EQ(barres[i]->height(), 11);
                EXPECT_GT(barres[i]->width(), 180);
            }
        }
        // QRect::bottom() is top + height − 1, hence the extra − 1: a card at 0 of height 50 has
        // bottom 49, and the next at 64 gives 64 − 49 − 1 = 14.
        for (int i = 1; i < cartes.size(); ++i)
            EXPECT_EQ(cartes[i]->geometry().top() - cartes[i - 1]->geometry().bottom() - 1, 14);
    }
    // Le squelette montre deux barres pleines par carte.
    Squelette s(2, false);
    const auto cartes = s.findChildren<Carte*>();
    ASSERT_EQ(cartes.size(), 2);
    // Title bar included: 1 + 2.
    EXPECT_EQ(cartes[0]->findChildren<BarreSquelette*>().size(), 3);
}

TEST_F(EtatsFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(0, 20, 0, 20);
        col->addWidget(new MessageErreur("Le service n'a pas répondu."));
        col->addWidget(new EtatVide("Vous n'avez encore aucune note dans ce projet.",
                                    EtatVide::LienVide{"Créer une note", [] {}}));
        col->addWidget(new Squelette(2, true));
        f.resize(420, 520);
        f.show();
        // Moves the clock to a chosen point, so both aspects are drawn after the same elapsed
        // time.
        horloge.avancer(500);
        Rendus::ecrire(&f, "planche-etats-" + Rendus::nomAspect(aspect));
    }
}

// L'interligne des textes de plusieurs lignes de la trousse : l'écart qu'ajoute
// une seconde ligne, au-delà de la hauteur de la ligne elle-même.
TEST_F(EtatsFixture, interlignesDesTextesDePlusieursLignes) {
    Rendus::Feuille f(Aspect::clair);
    auto* vide = new EtatVide("Aucune note", std::nullopt, &f);
    auto* section = new SectionDeFeuille("Compte", QString("Une description"), false, &f);
    auto* carte = new CarteToast(&f);
    // Finds a text by its exact content, so it must run before the loop below replaces the texts;
    // null when nothing matches.
    auto texteDe = [](QWidget* w, const QString& contenu) -> Texte* {
        for (Texte* t : w->findChildren<Texte*>())
            if (t->text() == contenu)
                return t;
        return nullptr;
    };
    Toasts::Message m;
    m.texte = QStringLiteral("Copié");
    carte->montrer(m);
    struct Cas {
        const char* nom;
        Texte* texte;
        int ecart;
    };
    for (const Cas& c : {Cas{"état vide", texteDe(vide, "Aucune note"), 4},
                         Cas{"description de section", texteDe(section, "Une description"), 3},
                         Cas{"message passager", qobject_cast<Texte*>(carte->texte()), 2}}) {
        SCOPED_TRACE(c.nom);
        ASSERT_NE(c.texte, nullptr);
        c.texte->setText(QStringLiteral("un"));
        const int une = c.texte->heightForWidth(300);
        c.texte->setText(QStringLiteral("un\ndeux"));
        // The explicit line break forces the second line, and 300 is ample for such short words;
        // subtracting the one-line height cancels whatever both share, such as margins.
        const int deux = c.texte->heightForWidth(300);
        const int ligne = int(std::ceil(QFontMetricsF(c.texte->font()).height()));
        // With a line of 17 and a gap of 4, the difference should be 21, give or take 1 for
        // rounding to whole points.
        EXPECT_NEAR(deux - une, ligne + c.ecart, 1);
    }
}
