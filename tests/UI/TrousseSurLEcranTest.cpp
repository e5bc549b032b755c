// La trousse dans de vraies fenêtres, sur l'écran X virtuel des tests
// (openbox seul, sans compositeur) : les menus du pied de la transcription,
// leurs fenêtres surgissantes dans la zone de l'écran, les feuilles et les
// menus sans compositeur, le suivi du compositeur, et les menus lus sur le
// bus d'accessibilité.
#include "Plateforme/Bureau/Compositeur.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/Composants/BoutonAccessible.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/ProjetsView/IconeDeProjet.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Accessibilite.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace BarreBasseNote;

namespace {

// Avant l'application : Qt parle au bus d'accessibilité, et sa boucle n'est
// pas celle de GLib, qui servirait aussi la connexion de la lecture (faite
// sur un autre fil, par GLib).
const bool environnement = [] {
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qputenv("QT_NO_GLIB", "1");
    return true;
}();

// Tourne la boucle jusqu'à ce que la condition tienne (5 s au plus).
bool attendre(const std::function<bool()>& condition) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 5000)
        QTest::qWait(20);
    return condition();
}

// Lance `lire` hors du fil de Qt, qui répond pendant ce temps au bus
// d'accessibilité ; rend quand la lecture est finie.
template <typename T>
T lireSurLeBus(std::function<T()> lire) {
    T resultat{};
    std::atomic<bool> fini = false;
    std::thread fil([&] {
        resultat = lire();
        fini = true;
    });
    while (!fini)
        QTest::qWait(20);
    fil.join();
    return resultat;
}

void fermerLesSurgissants() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Popup)
            w->close();
    QApplication::processEvents();
}

QRect globalDe(const QWidget* w) {
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

QStringList titresDe(const QWidget* fenetre) {
    QStringList r;
    if (auto* p = fenetre->findChild<PanneauDeMenu*>())
        for (const ElementMenu& e : p->nettoyes())
            r << e.titre;
    return r;
}

// Ce que montre l'écran dans ce rectangle, écrit dans les rendus.
void saisirLEcran(const QRect& r, const QString& nom) {
    const QPixmap image = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    EXPECT_TRUE(image.save(Rendus::dossier() + u'/' + nom + u".png"_qs)) << nom.toStdString();
}

// Un point de l'écran est-il noir (la transparence sans compositeur) ?
bool noir(const QColor& c) {
    return std::max({c.red(), c.green(), c.blue()}) < 40;
}

// Une fenêtre sans cadre au fond du thème.
class FenetreAuFond final : public QWidget {
public:
    FenetreAuFond() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
    }
};

// Un menu d'une entrée, au libellé vide.
VoletDeMenu* menuDUnChoix(QWidget* parent) {
    return MenuQuorel::creer(
        std::nullopt, u"Choix"_qs, nullptr, false, false, [](QPainter&, const QRectF&, bool) {}, QSize(60, 24),
        [] {
            ElementMenu e{ElementMenu::Genre::action, u"Un choix"_qs};
            e.action = [] {};
            return ElementsMenu{e};
        },
        parent);
}

class SurLEcran : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "pas d'écran de test (QUOREL_ECRAN_DE_TEST)";
    }
    void TearDown() override {
        fermerLesSurgissants();
        Plateforme::Compositeur::installer(nullptr);
    }
    QRect zone() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // Un enregistrement en cours, avec une source et une langue aux noms longs.
    void remplir(ModeleEnregistreur& modele) {
        modele.modifier([](ValeursEnregistreur& v) {
            v.noteId = u"n1"_qs;
            v.source = Captation::SourceCaptation::applications;
            v.langues = {{u"en-US"_qs, u"anglais (États-Unis)"_qs, true}, {u"fr-FR"_qs, u"français (France)"_qs, true}};
            v.langue = u"en-US"_qs;
            v.nomDeLaLangue = u"Anglais (États-Unis)"_qs;
        });
        modele.jauge().definirDuree(42);
    }
};

}  // namespace

TEST_F(SurLEcran, lesMenusDuPiedSePartagentLaPlaceEtChaqueClicOuvreLeSien) {
    ModeleEnregistreur modele;
    remplir(modele);
    // Trop serrés à côté des commandes, les menus passent dessous, entiers tant
    // que la largeur leur suffit, abrégés au-delà.
    struct Cas {
        int largeur;
        bool deuxRangees;
        bool abrege;
    };
    for (const Cas c : {Cas{340, true, true}, Cas{460, true, false}, Cas{760, false, false}}) {
        FenetreAuFond fenetre;
        auto* pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(0, 0, 0, 0);
        PiedDeTranscription::Entrees e;
        e.enDirect = true;
        auto* pied = new PiedDeTranscription(modele, e, &fenetre);
        pile->addWidget(pied);
        EXPECT_EQ(pied->surDeuxRangees(c.largeur), c.deuxRangees) << c.largeur;
        const int h = pied->heightForWidth(c.largeur);
        // Contre le bas de l'écran : le menu de la source n'a pas la place dessous.
        fenetre.setGeometry(zone().x() + 40, zone().bottom() - h - 10, c.largeur, h);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        fenetre.move(zone().x() + 40, zone().bottom() - h - 10);
        ASSERT_TRUE(attendre([&] { return globalDe(pied).bottom() > zone().bottom() - 80; }));
        auto* source = static_cast<VoletDeMenu*>(pied->vueSource());
        auto* langue = static_cast<VoletDeMenu*>(pied->vueLangue());
        ASSERT_TRUE(source && langue);
        const QRect rs = globalDe(source), rl = globalDe(langue);
        // Aucune vue du pied n'en couvre une autre, et toutes tiennent dans le pied.
        QList<QWidget*> vues{source, langue};
        for (QWidget* w : pied->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && w != source->parentWidget())
                vues << w;
        for (qsizetype i = 0; i < vues.size(); ++i) {
            EXPECT_TRUE(globalDe(pied).contains(globalDe(vues[i]))) << c.largeur << " " << i;
            for (qsizetype j = i + 1; j < vues.size(); ++j)
                EXPECT_FALSE(globalDe(vues[i]).intersects(globalDe(vues[j]))) << c.largeur << " " << i << "/" << j;
        }
        EXPECT_EQ(rs.width() < source->sizeHint().width() || rl.width() < langue->sizeHint().width(), c.abrege)
            << c.largeur;
        EXPECT_GE(rl.width(), PiedDeTranscription::kLangueMin);
        EXPECT_LT(rs.right(), rl.left());
        for (Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&fenetre, a);
            Rendus::saisir(&fenetre, u"pied-%1-%2.png"_qs.arg(c.largeur).arg(Rendus::nomAspect(a)));
        }
        Theme::imposerAspect(&fenetre, Aspect::clair);

        // Un clic au milieu de chaque libellé ouvre son menu à lui, dans la zone de l'écran.
        struct Clic {
            VoletDeMenu* volet;
            QString titre;
        };
        for (const Clic& k : {Clic{source, u"Micro seul"_qs}, Clic{langue, u"français (France)"_qs}}) {
            const QPoint centre = fenetre.mapFromGlobal(globalDe(k.volet).center());
            QTest::mouseClick(fenetre.windowHandle(), Qt::LeftButton, {}, centre);
            ASSERT_TRUE(attendre([&] { return k.volet->ouvert(); })) << k.titre.toStdString();
            EXPECT_FALSE((k.volet == source ? langue : source)->ouvert());
            EXPECT_TRUE(titresDe(k.volet->volet()).contains(k.titre))
                << titresDe(k.volet->volet()).join(u'|').toStdString();
            const QRect menu = k.volet->volet()->frameGeometry();
            EXPECT_TRUE(zone().contains(menu)) << k.titre.toStdString();
            EXPECT_LE(menu.bottom(), globalDe(k.volet).top()) << "au-dessus du libellé";
            if (k.volet == source) {
                QTest::qWait(50);  // le temps d'une image du menu ouvert
                saisirLEcran(menu.united(fenetre.frameGeometry()), u"pied-menu-source-%1"_qs.arg(c.largeur));
            }
            k.volet->fermer();
            QApplication::processEvents();
        }
    }
}

TEST_F(SurLEcran, sansCompositeurFeuillesEtMenusSontOpaques) {
    // openbox seul : le compositeur du bureau se dit absent.
    ASSERT_FALSE(Plateforme::Compositeur::courant().present());
    QWidget fenetre;
    Theme::imposerAspect(&fenetre, Aspect::clair);
    fenetre.setAutoFillBackground(true);
    fenetre.setGeometry(zone().x() + 60, zone().y() + 60, 900, 640);
    auto* volet = menuDUnChoix(&fenetre);
    volet->move(40, 40);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));

    // Les coins et les bords de chaque fenêtre, juste à l'intérieur de son cadre.
    const auto sonde = [](QWidget* w, std::string* pourquoi) {
        const QRect r = w->frameGeometry();
        const QImage ecran = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        const int l = ecran.width() - 1, h = ecran.height() - 1;
        const QList<QPoint> points{{2, 2},         {l - 2, 2}, {2, h - 2},     {l - 2, h - 2}, {l / 2, 3},
                                   {l / 2, h - 3}, {3, h / 2}, {l - 3, h / 2}, {l / 2, h / 2}};
        for (const QPoint& p : points)
            if (noir(ecran.pixelColor(p))) {
                *pourquoi = "noir en " + std::to_string(p.x()) + "," + std::to_string(p.y());
                return false;
            }
        return true;
    };
    std::string pourquoi;
    auto* feuille = new FeuilleModale(&fenetre, TailleDeFeuille::etroite, false);
    feuille->definirContenu(new QLabel(u"Une feuille"_qs));
    feuille->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(feuille));
    EXPECT_EQ(feuille->surface(), feuille->rect());
    EXPECT_TRUE(attendre([&] { return sonde(feuille, &pourquoi); })) << "feuille : " << pourquoi;
    saisirLEcran(feuille->frameGeometry().adjusted(-30, -30, 30, 30), u"feuille-sans-compositeur"_qs);
    feuille->close();

    volet->ouvrir();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(volet->volet()));
    EXPECT_TRUE(attendre([&] { return sonde(volet->volet(), &pourquoi); })) << "menu : " << pourquoi;
    saisirLEcran(volet->volet()->frameGeometry().adjusted(-30, -30, 30, 30), u"menu-sans-compositeur"_qs);
    volet->fermer();
}

TEST_F(SurLEcran, lArriveeEtLeDepartDuCompositeurRedessinentFeuillesEtMenus) {
    Plateforme::CompositeurEnMemoire compositeur(false);
    Plateforme::Compositeur::installer(&compositeur);
    QWidget fenetre;
    fenetre.setGeometry(zone().x() + 60, zone().y() + 60, 900, 640);
    auto* volet = menuDUnChoix(&fenetre);
    volet->move(400, 40);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    auto* feuille = new FeuilleModale(&fenetre, TailleDeFeuille::etroite, false);
    feuille->definirContenu(new QLabel(u"Une feuille"_qs));
    feuille->show();
    volet->ouvrir();
    QWidget* menu = volet->volet();
    auto* panneau = menu->findChild<PanneauDeMenu*>();
    ASSERT_TRUE(panneau);
    const int largeurFeuille = Feuilles::largeur(TailleDeFeuille::etroite);
    const int largeurMenu = menu->width();
    struct Cas {
        bool present;
        QMargins feuille;
        int ombreDuMenu;
    };
    for (const Cas c : {Cas{true, {28, 16, 28, 40}, 34}, Cas{false, {}, 0}, Cas{true, {28, 16, 28, 40}, 34}}) {
        compositeur.definir(c.present);
        // Une fenêtre du bureau prend sa nouvelle taille quand le gestionnaire la lui donne.
        EXPECT_TRUE(attendre([&] { return feuille->width() == largeurFeuille + c.feuille.left() + c.feuille.right(); }))
            << c.present << " " << feuille->width();
        EXPECT_EQ(feuille->surface(), feuille->rect().marginsRemoved(c.feuille)) << c.present;
        ASSERT_TRUE(feuille->contenu()->parentWidget()->graphicsEffect());
        EXPECT_EQ(feuille->contenu()->parentWidget()->graphicsEffect()->isEnabled(), c.present);
        EXPECT_EQ(menu->width(), largeurMenu + c.ombreDuMenu) << c.present;
        EXPECT_TRUE(zone().contains(menu->frameGeometry())) << c.present;
        // Ce que montre le menu reste contre son libellé.
        EXPECT_NEAR(menu->frameGeometry().center().x(), globalDe(volet).center().x(), 1) << c.present;
    }
    volet->fermer();
    feuille->close();
}

TEST_F(SurLEcran, leCompositeurDuBureauSuitLeGestionnaireQuiArriveEtQuiPart) {
    Plateforme::CompositeurDuBureau compositeur;
    ASSERT_FALSE(compositeur.present()) << "openbox seul";
    QList<bool> avis;
    QObject::connect(&compositeur, &Plateforme::Compositeur::presenceChange, [&](bool p) { avis << p; });
    // Un autre client prend la sélection des compositeurs de l'écran, puis s'en va.
    int numero = 0;
    xcb_connection_t* autre = xcb_connect(qgetenv("DISPLAY").constData(), &numero);
    ASSERT_FALSE(xcb_connection_has_error(autre));
    const xcb_screen_t* ecran = xcb_setup_roots_iterator(xcb_get_setup(autre)).data;
    const xcb_window_t f = xcb_generate_id(autre);
    xcb_create_window(autre, XCB_COPY_FROM_PARENT, f, ecran->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray nom = "_NET_WM_CM_S" + QByteArray::number(numero);
    auto* atome =
        xcb_intern_atom_reply(autre, xcb_intern_atom(autre, 0, uint16_t(nom.size()), nom.constData()), nullptr);
    ASSERT_TRUE(atome);
    xcb_set_selection_owner(autre, f, atome->atom, XCB_CURRENT_TIME);
    free(atome);
    xcb_flush(autre);
    EXPECT_TRUE(attendre([&] { return compositeur.present(); })) << "arrivée";
    xcb_disconnect(autre);
    EXPECT_TRUE(attendre([&] { return !compositeur.present(); })) << "départ";
    EXPECT_EQ(avis, (QList<bool>{true, false}));
}

TEST_F(SurLEcran, lesMenusSeLisentSurLeBusDAccessibilite) {
    if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST"))
        GTEST_SKIP() << "pas de bus de test";
    ASSERT_TRUE(environnement);
    ASSERT_TRUE(lireSurLeBus<bool>([] { return Accessibilite::initialiser(); }));
    ModeleEnregistreur modele;
    remplir(modele);
    QWidget fenetre;
    auto* pile = new QVBoxLayout(&fenetre);
    PiedDeTranscription::Entrees e;
    e.enDirect = true;
    auto* pied = new PiedDeTranscription(modele, e, &fenetre);
    pile->addWidget(pied);
    auto* actions = new BoutonPlusDActions(u"Plus d'actions"_qs, 28, true, nullptr, false, false, [] {
        ElementMenu e{ElementMenu::Genre::action, u"Exporter…"_qs};
        e.action = [] {};
        return ElementsMenu{e};
    });
    pile->addWidget(actions);
    fenetre.setGeometry(zone().x() + 60, zone().y() + 60, 760, 140);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    const long moi = long(getpid());
    struct Cas {
        VoletDeMenu* volet;
        std::string menu;
        std::string element;
        bool coche;
    };
    const Cas cas[] = {
        {static_cast<VoletDeMenu*>(pied->vueSource()), "Source : Micro + son de l'application", "Micro seul", false},
        {static_cast<VoletDeMenu*>(pied->vueLangue()), "Langue parlée : Anglais (États-Unis)", "anglais (États-Unis)",
         true},
        {actions, "Plus d'actions", "Exporter…", false},
    };
    for (const Cas& c : cas) {
        // Fermé, le menu n'est pas sur le bus.
        EXPECT_FALSE(lireSurLeBus<bool>([&] { return Accessibilite::trouver(moi, c.element).has_value(); }))
            << c.element;
        c.volet->ouvrir();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.volet->volet()));
        const auto menu = lireSurLeBus<std::optional<Accessibilite::Element>>(
            [&] { return Accessibilite::trouver(moi, c.menu, "popup menu"); });
        EXPECT_TRUE(menu) << c.menu << "\n" << lireSurLeBus<std::string>([&] { return Accessibilite::decrire(moi); });
        const auto element =
            lireSurLeBus<std::optional<Accessibilite::Element>>([&] { return Accessibilite::trouver(moi, c.element); });
        ASSERT_TRUE(element) << c.element;
        EXPECT_EQ(element->role, "menu item") << c.element;
        EXPECT_EQ(element->coche, c.coche) << c.element;
        if (menu) {
            EXPECT_TRUE(QRect(menu->x, menu->y, menu->largeur, menu->hauteur)
                            .contains(QRect(element->x, element->y, element->largeur, element->hauteur)))
                << c.element;
        }
        c.volet->fermer();
        QApplication::processEvents();
    }
}

// L'action d'un lecteur d'écran sur une rangée cochable, par le bus : l'écran
// agit une fois, et la rangée se lit ensuite comme il l'a retenue.
TEST_F(SurLEcran, uneRangeeCochableBasculeeParLeBusAgitUneFois) {
    if (!qEnvironmentVariableIsSet("QUOREL_BUS_DE_TEST"))
        GTEST_SKIP() << "pas de bus de test";
    ASSERT_TRUE(environnement);
    ASSERT_TRUE(lireSurLeBus<bool>([] { return Accessibilite::initialiser(); }));
    BoutonsAccessibles::installer();
    QWidget fenetre;
    auto* pile = new QVBoxLayout(&fenetre);
    int basculee = 0, choisie = 0, cochee = 0;
    LigneBascule* bascule = nullptr;
    bascule = new LigneBascule(
        std::nullopt, u"Lancer au démarrage"_qs, std::nullopt, false,
        [&](bool v) {
            ++basculee;
            bascule->definirActif(v);
        },
        &fenetre);
    auto* choix = new LigneChoix(
        u"Juriste"_qs, std::nullopt, false, true, [&] { ++choisie; }, &fenetre);
    auto* caseACocher = new QCheckBox(u"Sous-titres"_qs, &fenetre);
    QObject::connect(caseACocher, &QCheckBox::clicked, caseACocher, [&] { ++cochee; });
    for (QWidget* w :
         {static_cast<QWidget*>(bascule), static_cast<QWidget*>(choix), static_cast<QWidget*>(caseACocher)})
        pile->addWidget(w);
    fenetre.setGeometry(zone().x() + 60, zone().y() + 60, 420, 200);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    const long moi = long(getpid());
    struct Cas {
        std::string nom;
        const int* agi;
        bool coche;
    };
    const Cas cas[] = {
        {"Lancer au démarrage", &basculee, true}, {"Juriste", &choisie, false}, {"Sous-titres", &cochee, true}};
    for (const Cas& c : cas) {
        EXPECT_TRUE(lireSurLeBus<bool>([&] { return Accessibilite::presser(moi, c.nom); })) << c.nom;
        EXPECT_TRUE(attendre([&] { return *c.agi > 0; })) << c.nom;
        QTest::qWait(200);
        EXPECT_EQ(*c.agi, 1) << c.nom;
        const auto lu = lireSurLeBus<std::optional<Accessibilite::Element>>(
            [&] { return Accessibilite::trouver(moi, c.nom, "check box"); });
        ASSERT_TRUE(lu) << c.nom << "\n" << lireSurLeBus<std::string>([&] { return Accessibilite::decrire(moi); });
        EXPECT_EQ(lu->coche, c.coche) << c.nom;
    }
}

TEST_F(SurLEcran, lIconeDUnProjetSePeintEtLaisseLeClicASonBouton) {
    // La rangée d'un projet : un bouton qui porte l'icône ; cliquer sur l'icône, c'est cliquer sur le bouton.
    QWidget fenetre(nullptr, Qt::FramelessWindowHint);
    Theme::imposerAspect(&fenetre, Aspect::clair);
    fenetre.setAutoFillBackground(true);
    auto* pile = new QVBoxLayout(&fenetre);
    auto* bouton = new QPushButton(&fenetre);
    bouton->setFixedSize(200, 72);
    pile->addWidget(bouton);
    auto* icone = new IconeDeProjet(std::nullopt, u"#3366CC"_qs, u"orion"_qs, 56, std::nullopt, bouton);
    icone->move(8, 8);
    fenetre.setGeometry(zone().x() + 60, zone().y() + 60, 240, 100);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    int clics = 0;
    QObject::connect(bouton, &QPushButton::clicked, [&] { ++clics; });
    QTest::mouseClick(fenetre.windowHandle(), Qt::LeftButton, {}, icone->mapTo(&fenetre, QPoint(28, 28)));
    EXPECT_TRUE(attendre([&] { return clics == 1; }));

    // Sur l'écran : le fond de l'icône près de son bord gauche, et le vide dans son coin.
    const QRect r = globalDe(icone);
    const auto lu = [&] {
        const QImage ecran = fenetre.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        const QColor fond = ecran.pixelColor(3, 28), coin = ecran.pixelColor(0, 0);
        // La couleur à 0,14 sur le bouton : plus bleue que rouge, et autre que le bouton dans le coin.
        return fond.blue() > fond.red() + 8 && fond != coin;
    };
    EXPECT_TRUE(attendre(lu));
}
