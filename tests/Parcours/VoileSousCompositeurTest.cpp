// Une feuille du vrai programme sous un compositeur (picom, par le rendu
// xrender puis par glx, avec et sans ses ombres) et sans compositeur : toute
// la fenêtre qu'elle bloque se voile, la barre latérale, la barre des menus et
// la carte d'annonce « Premiers pas » comprises ; sans compositeur, sur
// l'écran de test (1440 × 900) et sur un écran de 1280 × 720, en clair et en
// sombre. Les captures vont dans build/rendus/voile-sous-compositeur-*.png et
// voile-sans-compositeur-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/EcranDeTaille.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace VoileSousCompositeur {

// La clarté moyenne d'un carré de 9 × 9 autour d'un point.
int clarte(const QImage& image, QPoint p) {
    int somme = 0, n = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (image.valid(p.x() + dx, p.y() + dy)) {
                somme += qGray(image.pixel(p.x() + dx, p.y() + dy));
                ++n;
            }
    return n ? somme / n : -1;
}

std::optional<Element> plusAGauche(long pid, const std::string& nom) {
    std::optional<Element> g;
    for (const Element& e : Accessibilite::elements(pid))
        if (e.nom == nom && (!g || e.x < g->x))
            g = e;
    return g;
}

// Le programme connecté, sur « Mon profil » : la feuille « Transférer mes
// données » ouverte puis refermée ; la barre latérale, la barre des menus, la
// page à côté de la barre et la carte d'annonce se voilent sous elle.
void laFenetreSeVoile(Quorel& q, const QTemporaryDir& dossier, const QString& rendu) {
    const long pid = q.pid();
    if (!Accessibilite::trouver(pid, "Transférer mes données")) {
        const auto profil = plusAGauche(pid, "Zoé Martin");
        ASSERT_TRUE(profil) << Accessibilite::decrire(pid);
        cliquer(profil->x + profil->largeur / 2, profil->y + profil->hauteur / 2);
        ASSERT_TRUE(q.montre("Transférer mes données", 20000)) << Accessibilite::decrire(pid);
    }
    ASSERT_TRUE(q.montre("Enregistrer sa première réunion", 20000)) << Accessibilite::decrire(pid);
    patienter(1200);  // la carte finit de monter
    const auto message = Accessibilite::trouver(
        pid,
        "Ouvrez une nouvelle note et appuyez sur Enregistrer : la transcription s'écrit pendant que "
        "vous parlez.");
    const auto barre = plusAGauche(pid, "Réglages");
    const auto menus = Accessibilite::trouver(pid, "Fenêtre", "menu item");
    ASSERT_TRUE(message && barre && menus) << Accessibilite::decrire(pid);
    const std::pair<const char*, QPoint> points[] = {
        {"la barre latérale", QPoint(barre->x + barre->largeur - 12, barre->y + barre->hauteur / 2)},
        {"la barre des menus", QPoint(menus->x + menus->largeur + 60, menus->y + menus->hauteur / 2)},
        {"la page", QPoint(barre->x + barre->largeur + 40, barre->y + barre->hauteur / 2)},
        {"la carte", QPoint(message->x + message->largeur / 2, message->y + message->hauteur / 2)},
    };
    const QImage avant = captureLue(dossier, rendu + u"-avant.png"_qs);
    ASSERT_FALSE(avant.isNull());
    ASSERT_TRUE(Accessibilite::presser(pid, "Transférer mes données"));
    ASSERT_TRUE(q.montre("Adresse de la personne qui reprend votre contenu", 20000)) << Accessibilite::decrire(pid);
    patienter(1200);  // le voile finit de venir
    const QImage pendant = captureLue(dossier, rendu + u"-feuille.png"_qs);
    ASSERT_FALSE(pendant.isNull());
    for (const auto& [ou, point] : points) {
        const int a = clarte(avant, point), p = clarte(pendant, point);
        EXPECT_LE(p, a * 85 / 100) << ou << " en " << point.x() << "," << point.y() << " : " << a << " puis " << p
                                   << ", sans voile";
    }
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre(
        [&] { return !Accessibilite::trouver(pid, "Adresse de la personne qui reprend votre contenu"); }, 10000));
    patienter(600);
}

}  // namespace VoileSousCompositeur

namespace {

namespace VC = VoileSousCompositeur;

TEST(VoileSousCompositeur, laFenetreEtSaCarteSeVoilentSousUneFeuille) {
    if (!pret())
        GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    if (QStandardPaths::findExecutable(u"picom"_qs).isEmpty())
        GTEST_SKIP() << "pas de compositeur (picom)";
    Tests::PortailDeTest portail;
    ASSERT_TRUE(portail.ouvrir(false));
    portail.definirSchema(2);
    struct Cas {
        const char* nom;
        QStringList options;
    };
    for (const Cas& c : {Cas{"xrender-ombres", {u"--backend"_qs, u"xrender"_qs, u"--shadow"_qs}},
                         Cas{"glx", {u"--backend"_qs, u"glx"_qs}}}) {
        SCOPED_TRACE(c.nom);
        QProcess compositeur;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, ecran());
        compositeur.setProcessEnvironment(env);
        compositeur.start(u"picom"_qs, c.options);
        ASSERT_TRUE(compositeur.waitForStarted(10000));
        patienter(1500);
        if (compositeur.state() != QProcess::Running) {
            // Sans ce rendu sur cet écran (glx absent) : le cas suivant.
            std::cerr << c.nom << " : picom ne tient pas " << compositeur.readAllStandardError().toStdString() << "\n";
            continue;
        }
        Plateforme::StockageCookiesSecrets().effacer();
        Doublure doublure({u"--bibliotheque"_qs});
        ASSERT_FALSE(doublure.base().isEmpty());
        QTemporaryDir dossier;
        {
            Quorel q(doublure.base(), dossier);
            ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
            q.seConnecter();
            ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
            VC::laFenetreSeVoile(q, dossier, u"voile-sous-compositeur-"_qs + QLatin1String(c.nom));
        }
        compositeur.terminate();
        compositeur.waitForFinished(5000);
    }
}

// Sans compositeur, la fenêtre se voile de même, barre latérale comprise, à
// chaque taille d'écran et dans chaque aspect.
TEST(VoileSousCompositeur, sansCompositeurToutCeQueLaFeuilleBloqueSeVoile) {
    if (!pret())
        GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    surLesDeuxEcrans([](const QString& nom, bool) {
        Tests::PortailDeTest portail;
        ASSERT_TRUE(portail.ouvrir(false));
        portail.definirSchema(2);
        Plateforme::StockageCookiesSecrets().effacer();
        Doublure doublure({u"--bibliotheque"_qs});
        ASSERT_FALSE(doublure.base().isEmpty());
        QTemporaryDir dossier;
        Quorel q(doublure.base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
        for (const bool sombre : {false, true}) {
            SCOPED_TRACE(sombre ? "sombre" : "clair");
            portail.definirSchema(sombre ? 1 : 2);
            patienter(900);
            VC::laFenetreSeVoile(q, dossier,
                                 u"voile-sans-compositeur-"_qs + nom + (sombre ? u"-sombre"_qs : u"-clair"_qs));
            if (HasFatalFailure())
                return;
        }
    });
}

}  // namespace
