// La barre des menus du vrai programme et son menu « Fichier » ouvert suivent
// l'aspect : sombre quand le bureau l'est, sombre aussi quand « Sombre » est
// choisi dans Réglages › Apparence contre un bureau clair, l'article grisé
// « Imprimer… » en tertiaire ; sur l'écran de test (1440 × 900) et sur un
// écran de 1280 × 720. Les captures vont dans build/rendus/barre-des-menus-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/EcranDeTaille.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtGui/QImage>

#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace BarreDesMenus {

// La plus grande clarté d'un rectangle de l'image.
int clarteMax(const QImage& image, const QRect& r) {
    int m = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.valid(x, y))
                m = std::max(m, QColor(image.pixel(x, y)).lightness());
    return m;
}

int clarte(const QImage& image, QPoint p) {
    return image.valid(p) ? QColor(image.pixel(p)).lightness() : -1;
}

QRect rectangle(const Element& e) {
    return {e.x, e.y, e.largeur, e.hauteur};
}

}  // namespace BarreDesMenus

namespace {

namespace BM = BarreDesMenus;

TEST(BarreDesMenus, laBarreEtSesMenusSuiventLAspectSombre) {
    if (!pret())
        GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    surLesDeuxEcrans([](const QString& nom, bool) {
        Tests::PortailDeTest portail;
        ASSERT_TRUE(portail.ouvrir(false));
        portail.definirSchema(1);
        Plateforme::StockageCookiesSecrets().effacer();
        Doublure doublure({u"--bibliotheque"_qs});
        ASSERT_FALSE(doublure.base().isEmpty());
        QTemporaryDir dossier;
        Quorel q(doublure.base(), dossier);
        const long pid = q.pid();
        q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();

        // Le bureau sombre, puis le bureau clair et « Sombre » choisi dans le programme.
        for (const char* cas : {"bureau", "choisi"}) {
            SCOPED_TRACE(cas);
            if (std::string(cas) == "choisi") {
                portail.definirSchema(2);
                patienter(900);
                ASSERT_TRUE(Accessibilite::presser(pid, "Réglages"));
                ASSERT_TRUE(q.montre("Apparence", 20000)) << Accessibilite::decrire(pid);
                ASSERT_TRUE(Accessibilite::presser(pid, "Apparence"));
                ASSERT_TRUE(q.montre("Sombre", 20000)) << Accessibilite::decrire(pid);
                ASSERT_TRUE(Accessibilite::presser(pid, "Sombre"));
            }
            patienter(1200);
            const auto fichier = Accessibilite::trouver(pid, "Fichier", "menu item");
            const auto fenetre = Accessibilite::trouver(pid, "Fenêtre", "menu item");
            ASSERT_TRUE(fichier && fenetre) << Accessibilite::decrire(pid);
            cliquer(fichier->x + fichier->largeur / 2, fichier->y + fichier->hauteur / 2);
            ASSERT_TRUE(q.montre("Imprimer…", 10000)) << Accessibilite::decrire(pid);
            patienter(600);
            const auto imprimer = Accessibilite::trouver(pid, "Imprimer…");
            const auto nouvelle = Accessibilite::trouver(pid, "Nouvelle conversation", "menu item");
            ASSERT_TRUE(imprimer && nouvelle) << Accessibilite::decrire(pid);
            const QImage image =
                captureLue(dossier, u"barre-des-menus-"_qs + nom + u"-"_qs + QLatin1String(cas) + u"-sombre.png"_qs);
            ASSERT_FALSE(image.isNull());
            // Le fond de la barre après ses titres, et celui du menu sous son dernier article.
            const QPoint barre(fenetre->x + fenetre->largeur + 80, fenetre->y + fenetre->hauteur / 2);
            EXPECT_LT(BM::clarte(image, barre), 80) << "la barre en " << barre.x() << "," << barre.y();
            const QPoint menu(imprimer->x + imprimer->largeur - 6, imprimer->y + imprimer->hauteur / 2);
            EXPECT_LT(BM::clarte(image, menu), 80) << "le menu en " << menu.x() << "," << menu.y();
            // L'article grisé s'écrit en tertiaire, sans rien de clair sous ses lettres.
            EXPECT_LT(BM::clarteMax(image, BM::rectangle(*imprimer).adjusted(2, 2, -2, -2)), 170);
            // Un article actif, lui, se lit clair sur le fond sombre.
            EXPECT_GT(BM::clarteMax(image, BM::rectangle(*nouvelle).adjusted(2, 2, -2, -2)), 170);
            touche(u"Escape"_qs);
            patienter(500);
        }
    });
}

}  // namespace
