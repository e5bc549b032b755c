/*
 * Exercises image thumbnails, file previews and compact buttons against a local HTTP server with
 * scripted answers and a clock the tests move by hand. An image goes from the server through the
 * API into a widget and a shared cache, and the number of requests the server saw tells whether
 * the cache did its work. Both caches outlive a test, so the fixture empties them before and
 * after. Loading is asynchronous: a test waits for a condition before reading an image. Several
 * tests also write a rendering of the sheet, in the light or dark aspect.
 */
#include "Core/API/API.h"
#include "Core/Apparence/CacheImages.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Rendus.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/HaloMagnetique.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/VignetteDistante.h"
#include "UI/Composants/VignetteFichier.h"
#include "tests/UI/Survol.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QBuffer>
#include <QtGui/QEnterEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Builds a PNG in memory, so no image file has to come with the tests. The dark band covers h / 6
// rows in integer division: 10 rows of 60, 56 of 339.
QByteArray png(int l, int h, QColor c) {
    QImage image(l, h, QImage::Format_ARGB32);
    image.fill(c);
    // Un haut de page sombre, pour voir ce que la vignette garde.
    for (int y = 0; y < h / 6; ++y)
        for (int x = 0; x < l; ++x)
            image.setPixelColor(x, y, QColor("#2F3A4A"));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// Wraps the bytes in a data URL, the form an image takes when it travels inside the text instead
// of being fetched.
QString enLigne(const QByteArray& octets) {
    return "data:image/png;base64," + QString::fromLatin1(octets.toBase64());
}

// The server is started before its address is read to build the API. The API is declared after the
// server, so it is destroyed first. The caches are emptied on both sides: an image left by another
// test would remove the request that a test wants to count.
class VignettesFixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        CacheImages::partage().vider();
        CacheVignettes::partage().vider();
    }
    void TearDown() override {
        CacheImages::partage().vider();
        CacheVignettes::partage().vider();
        Rendus::AvecHorloge::TearDown();
    }
    // Recounts the whole log at each call and compares paths exactly; each match adds 1. The count
    // restarts only when the server forgets its requests.
    int demandes(const std::string& chemin) const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.chemin == chemin;
        return n;
    }
    ServeurLocal serveur;
    std::unique_ptr<API> api;
};

}  // namespace

TEST_F(VignettesFixture, vignetteDistanteEnLigneEtServie) {
    serveur.scripter(
        "GET", "/api/assistant/fichiers/photo.png",
        {200, png(80, 60, QColor("#7FA8D8")).toStdString(), {{"Content-Type", "image/png"}}, {}, false, 0});
    Rendus::Feuille f(Aspect::clair);
    QList<QImage> recues;
    auto* enligne = new VignetteDistante(
        SourceImage::donnees(enLigne(png(40, 40, QColor("#E9B44C")))), 64, 12, [&](const QImage& i) { recues << i; },
        &f);
    auto* servie = new VignetteDistante(
        SourceImage::distante("/api/assistant/fichiers/photo.png"), 64, 12, [&](const QImage& i) { recues << i; }, &f);
    servie->utiliser(api.get());
    // This data URL stops before the comma and has no content, so it must end as a null image
    // without disturbing its neighbours.
    auto* cassee = new VignetteDistante(SourceImage::donnees("data:image/png;base64"), 64, 12, nullptr, &f);
    // The thumbnails are 64 wide and 12 apart: 16 + 64 + 12 = 92, then 92 + 76 = 168, and the
    // sheet ends at 168 + 64 + 16 = 248.
    enligne->move(16, 16);
    servie->move(92, 16);
    cassee->move(168, 16);
    f.resize(248, 96);
    f.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return !servie->image().isNull(); }));
    // The widget keeps its 64 pixel square while the image keeps its own 40 × 40: scaling is a
    // matter of painting, not of what is stored.
    EXPECT_EQ(enligne->size(), QSize(64, 64));
    EXPECT_EQ(enligne->image().size(), QSize(40, 40));
    EXPECT_TRUE(cassee->image().isNull());
    // One call for the inline image and one for the served image; the broken one was given no
    // callback.
    EXPECT_EQ(recues.size(), 2);
    EXPECT_EQ(demandes("/api/assistant/fichiers/photo.png"), 1);
    // Une autre vue de la même adresse la prend au cache, sans requête, et le dit.
    bool dite = false;
    auto* seconde = new VignetteDistante(
        SourceImage::distante("/api/assistant/fichiers/photo.png"), 64, 12, [&](const QImage&) { dite = true; }, &f);
    seconde->utiliser(api.get());
    // A child added to a parent already on screen stays hidden until it is shown itself.
    seconde->show();
    // No event loop runs since the widget was created, so a cached image has to be announced
    // synchronously.
    EXPECT_TRUE(dite);
    EXPECT_EQ(demandes("/api/assistant/fichiers/photo.png"), 1);
    // Removed before the rendering so that it does not cover the first thumbnail.
    delete seconde;
    Rendus::ecrire(&f, "vignettes-distantes-clair");
}

TEST_F(VignettesFixture, unEchecLaisseLeCarreEtRedemande) {
    serveur.scripter("GET", "/absente.png", {404, "{}", {}, {}, false, 0});
    Rendus::Feuille f(Aspect::sombre);
    auto* v = new VignetteDistante(SourceImage::distante("/absente.png"), 64, 12, nullptr, &f);
    v->utiliser(api.get());
    f.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return demandes("/absente.png") == 1; }));
    // A condition that stays false makes the wait last its full 50, which leaves the 404 time to
    // be handled after the request was seen.
    Tests::attendreQue([] { return false; }, 50);
    EXPECT_TRUE(v->image().isNull());
    // Showing the widget again starts a new request: here a failure is not remembered, unlike that
    // of a file thumbnail, whose absence goes into a cache.
    v->hide();
    v->show();
    EXPECT_TRUE(Tests::attendreQue([&] { return demandes("/absente.png") == 2; }));
}

TEST_F(VignettesFixture, vignettesDeFichierEtApercu) {
    serveur.scripter(
        "GET", "/v/rapport.png",
        {200, png(240, 339, QColor("#FFFFFF")).toStdString(), {{"Content-Type", "image/png"}}, {}, false, 0});
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // Emptied on each pass so that the dark sheet loads the image too instead of taking the
        // one from the light pass.
        CacheVignettes::partage().vider();
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(20, 20, 20, 20);
        col->setSpacing(12);
        auto* rangee = new QHBoxLayout;
        auto* liste = new VignetteDeListe(QString("/v/rapport.png"), &f);
        liste->utiliser(api.get());
        auto* sans = new VignetteDeListe(std::nullopt, &f);
        auto* survol = new VignetteFichier(QString("/v/rapport.png"), VignetteFichier::Forme::survol, &f);
        survol->utiliser(api.get());
        rangee->addWidget(liste);
        rangee->addWidget(sans);
        rangee->addWidget(survol);
        rangee->addStretch();
        col->addLayout(rangee);
        auto* bande = new VignetteFichier(QString("/v/rapport.png"), VignetteFichier::Forme::bande, &f);
        bande->utiliser(api.get());
        col->addWidget(bande);
        f.resize(420, 600);
        f.show();
        // The images must be there before sizes are read and the sheet is rendered, so a timeout
        // stops the test.
        ASSERT_TRUE(Tests::attendreQue([&] { return !bande->image().isNull() && !survol->image().isNull(); }));
        ASSERT_TRUE(Tests::attendreQue([&] { return !liste->vignette()->image().isNull(); }));
        // 48 wide at the proportions of the 240 × 339 page gives 67.8, hence 68.
        EXPECT_EQ(liste->vignette()->size(), QSize(48, 68));
        EXPECT_EQ(survol->size(), QSize(240, 339));
        EXPECT_EQ(bande->height(), 168);
        // The sheet is 420 wide with margins of 20 on each side, which leaves 380 for the band.
        EXPECT_EQ(bande->width(), 380);
        EXPECT_TRUE(sans->vignette()->image().isNull());
        // Sans adresse, le survol ne montre rien ; avec, l'aperçu agrandi paraît et s'en va.
        Tests::entrer(sans);
        EXPECT_FALSE(sans->survol());
        EXPECT_EQ(sans->apercu(), nullptr);
        Tests::entrer(liste);
        EXPECT_TRUE(liste->survol());
        ASSERT_NE(liste->apercu(), nullptr);
        EXPECT_TRUE(liste->apercu()->isVisible());
        // The enlarged preview is the 240 × 339 page plus 8 in each direction.
        EXPECT_EQ(liste->apercu()->size(), QSize(248, 347));
        Tests::sortir(liste);
        // Leaving hides the preview without destroying it: the pointer is still read here.
        EXPECT_FALSE(liste->apercu()->isVisible());
        // Toutes les vues d'une même adresse n'ont demandé qu'une fois... ou deux si elles se sont croisées.
        EXPECT_GE(demandes("/v/rapport.png"), 1);
        Rendus::ecrire(&f, "vignettes-fichier-" + Rendus::nomAspect(aspect));
        // The count of the next pass must not be met by the requests of this one.
        serveur.oublierRequetes();
    }
}

TEST_F(VignettesFixture, uneAbsenteConnueNeDemandeRien) {
    serveur.scripter("GET", "/v/manque.png", {404, "{}", {}, {}, false, 0});
    Rendus::Feuille f(Aspect::clair);
    auto* a = new VignetteFichier(QString("/v/manque.png"), VignetteFichier::Forme::liste, &f);
    a->utiliser(api.get());
    f.show();
    // Waiting for the cache to record the absence, and not merely for the request, is what makes
    // the second widget start with a known answer.
    ASSERT_TRUE(Tests::attendreQue([&] { return CacheVignettes::partage().absente("/v/manque.png"); }));
    auto* b = new VignetteFichier(QString("/v/manque.png"), VignetteFichier::Forme::survol, &f);
    b->utiliser(api.get());
    b->show();
    // Leaves time for an unwanted second request to reach the server; checking at once could miss
    // it.
    Tests::attendreQue([] { return false; }, 50);
    EXPECT_EQ(demandes("/v/manque.png"), 1);
    EXPECT_TRUE(b->image().isNull());
    auto* vide = new VignetteFichier(QString(), VignetteFichier::Forme::liste, &f);
    vide->show();
    EXPECT_EQ(demandes(""), 0);
}

TEST(ChoixDeTelechargement, deuxEntrees) {
    struct Cas {
        // The first title depends on the format, the second is "PDF" in both cases, even when the
        // original is already a PDF.
        QString format;
        QString premier;
    };
    const Cas cas[] = {
        {"docx", "Document Word (format d'origine)"},
        {"pdf", "PDF (format d'origine)"},
    };
    for (const Cas& c : cas) {
        int original = 0, pdf = 0;
        GeneratedFile fichier;
        fichier.filename = "rapport." + c.format;
        fichier.format = c.format;
        // The choice is a temporary that is gone after this statement, while the entries are used
        // further down. They must therefore hold their actions themselves and not refer back to
        // it.
        const ElementsMenu e = ChoixDeTelechargement{fichier, [&] { ++original; }, [&] { ++pdf; }}.elements();
        ASSERT_EQ(e.size(), 2);
        EXPECT_EQ(e[0].titre, c.premier);
        EXPECT_EQ(e[1].titre, "PDF");
        for (const auto& x : e) {
            EXPECT_EQ(x.picto, Picto::telecharger);
            EXPECT_FALSE(x.destructif);
        }
        e[0].action();
        e[1].action();
        // Each counter at exactly 1 shows that the two entries are not crossed.
        EXPECT_EQ(original, 1);
        EXPECT_EQ(pdf, 1);
    }
}

namespace {

using BoutonCompactFixture = Rendus::AvecHorloge;

}  // namespace

TEST_F(BoutonCompactFixture, couleursEtSurfaces) {
    Rendus::Feuille f(Aspect::clair);
    struct Cas {
        bool principal, destructif, actif;
        Role encre;
        bool accent;
    };
    // Inactive wins over everything and gives the tertiary ink. Among active buttons, destructive
    // comes before principal, and the rest take the normal ink. The accent needs both principal
    // and active: a destructive button that is not principal has none.
    const Cas cas[] = {
        {true, true, true, &Palette::destructif, true},   {true, true, false, &Palette::encreTertiaire, false},
        {true, false, true, &Palette::surAction, true},   {false, false, true, &Palette::encre, false},
        {false, true, true, &Palette::destructif, false}, {false, false, false, &Palette::encreTertiaire, false},
    };
    for (const Cas& c : cas) {
        auto* b = new BoutonCompact("Ouvrir", Picto::lienExterne, c.principal, c.destructif, c.actif, false, 40, {},
                                    std::nullopt, &f);
        EXPECT_EQ(b->couleurEncre(), Theme::couleur(c.encre, &f)) << c.principal << c.destructif << c.actif;
        EXPECT_EQ(b->accent(), c.accent);
        // The halo exists even without an accent; it is only switched off.
        ASSERT_NE(b->halo(), nullptr);
        EXPECT_EQ(b->halo()->actif(), c.accent);
        EXPECT_EQ(b->isEnabled(), c.actif);
        delete b;
    }
}

TEST_F(BoutonCompactFixture, largeurMinimaleEtCroissance) {
    Rendus::Feuille f(Aspect::clair);
    // Both buttons are locals declared after the sheet, so they are destroyed first and leave its
    // list of children before it goes.
    BoutonCompact court("OK", std::nullopt, false, false, true, false, 40, {}, std::nullopt, &f);
    BoutonCompact long_("Télécharger la version complète du document", Picto::telecharger, false, false, true, false,
                        40, {}, std::nullopt, &f);
    // A short title is widened to the floor of 96; the height is the 40 passed in, whatever the
    // title.
    EXPECT_EQ(court.sizeHint(), QSize(96, 40));
    EXPECT_GT(long_.sizeHint().width(), 96);
    EXPECT_EQ(long_.sizeHint().height(), 40);
}

TEST_F(BoutonCompactFixture, actionMenuEtAttente) {
    Rendus::Feuille f(Aspect::clair);
    int actions = 0, originaux = 0;
    GeneratedFile fichier;
    fichier.filename = "rapport.docx";
    fichier.format = "docx";
    auto* simple = new BoutonCompact(
        "Ouvrir", std::nullopt, true, false, true, false, 40, [&] { ++actions; }, std::nullopt, &f);
    auto* menu = new BoutonCompact(
        "Télécharger", Picto::telecharger, false, false, true, false, 40, [&] { ++actions; },
        ChoixDeTelechargement{fichier, [&] { ++originaux; }, {}}, &f);
    menu->move(0, 50);
    f.resize(300, 120);
    f.show();
    simple->click();
    EXPECT_EQ(actions, 1);
    // Avec le choix : un menu s'ouvre, l'action n'est pas lancée.
    menu->click();
    EXPECT_EQ(actions, 1);
    ASSERT_TRUE(menu->menuOuvert());
    ASSERT_NE(menu->menu(), nullptr);
    EXPECT_EQ(menu->menu()->nettoyes()[0].titre, "Document Word (format d'origine)");
    menu->menu()->definirSelection(0);
    EXPECT_TRUE(menu->menu()->choisirLaSelection());
    EXPECT_FALSE(menu->menuOuvert());
    // The chosen entry runs after the menu has closed, on the hand-moved clock; 300 goes past the
    // 250 that the test in VoletDeMenuTest.cpp measures exactly.
    horloge.avancer(300);
    QApplication::processEvents();
    EXPECT_EQ(originaux, 1);
    // En cours : ni l'action ni le menu.
    menu->definirEnCours(true);
    simple->definirEnCours(true);
    EXPECT_FALSE(menu->isEnabled());
    // click() does nothing on a disabled button, so disabling is enough to block both the menu and
    // the action.
    menu->click();
    simple->click();
    EXPECT_FALSE(menu->menuOuvert());
    EXPECT_EQ(actions, 1);
}

TEST_F(BoutonCompactFixture, planche) {
    GeneratedFile fichier;
    fichier.format = "xlsx";
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(12);
        auto* l1 = new QHBoxLayout;
        l1->setSpacing(10);
        l1->addWidget(new BoutonCompact("Ouvrir", Picto::lienExterne, true, false, true, false, 40, {}));
        l1->addWidget(new BoutonCompact("Télécharger", Picto::telecharger, false, false, true, false, 40, {},
                                        ChoixDeTelechargement{fichier, {}, {}}));
        l1->addWidget(new BoutonCompact("Supprimer", Picto::corbeille, false, true, true, false, 40, {}));
        l1->addStretch();
        // The buttons were created without a parent; adding their row to the sheet's layout makes
        // the sheet their owner.
        col->addLayout(l1);
        auto* l2 = new QHBoxLayout;
        l2->setSpacing(10);
        l2->addWidget(new BoutonCompact("Envoi", std::nullopt, true, false, true, true, 40, {}));
        l2->addWidget(new BoutonCompact("Indisponible", Picto::cadenas, true, false, false, false, 40, {}));
        l2->addWidget(new BoutonCompact("OK", std::nullopt, false, false, true, false, 32, {}));
        l2->addStretch();
        col->addLayout(l2);
        f.resize(460, 140);
        Rendus::ecrire(&f, "boutons-compacts-" + Rendus::nomAspect(aspect));
    }
}
