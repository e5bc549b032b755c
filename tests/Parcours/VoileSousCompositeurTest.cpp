// Une feuille du vrai programme sous un compositeur (picom, par le rendu
// xrender puis par glx, avec et sans ses ombres) : la fenêtre qu'elle bloque
// se voile, la carte d'annonce « Premiers pas » comprise. Les captures vont
// dans build/rendus/voile-sous-compositeur-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace VoileSousCompositeur {

QImage capture(const QTemporaryDir& dossier, const QString& rendu) {
    const QString chemin = dossier.filePath(u"ecran.png"_qs);
    if (executer(QStringLiteral(QUOREL_CAPTURE), {chemin}) != 0)
        return {};
    QImage image = QImage(chemin).convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(rendu));
    return image;
}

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
            const long pid = q.pid();
            ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
            q.seConnecter();
            ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
            const auto profil = VC::plusAGauche(pid, "Zoé Martin");
            ASSERT_TRUE(profil) << Accessibilite::decrire(pid);
            cliquer(profil->x + profil->largeur / 2, profil->y + profil->hauteur / 2);
            ASSERT_TRUE(q.montre("Transférer mes données", 20000)) << Accessibilite::decrire(pid);
            ASSERT_TRUE(q.montre("Enregistrer sa première réunion", 20000)) << Accessibilite::decrire(pid);
            patienter(1200);  // la carte finit de monter
            const auto message = Accessibilite::trouver(
                pid, "Ouvrez une nouvelle note et appuyez sur Enregistrer : la transcription s'écrit pendant que "
                     "vous parlez.");
            const auto barre = VC::plusAGauche(pid, "Réglages");
            ASSERT_TRUE(message && barre) << Accessibilite::decrire(pid);
            // Le message de la carte, et la barre latérale loin de la feuille.
            const QPoint dansLaCarte(message->x + message->largeur / 2, message->y + message->hauteur / 2);
            const QPoint dansLaBarre(barre->x + barre->largeur - 12, barre->y + barre->hauteur / 2);
            const QImage avant = VC::capture(dossier, u"voile-sous-compositeur-"_qs + QLatin1String(c.nom) + u"-avant.png"_qs);
            ASSERT_FALSE(avant.isNull());

            ASSERT_TRUE(Accessibilite::presser(pid, "Transférer mes données"));
            ASSERT_TRUE(q.montre("Adresse de la personne qui reprend votre contenu", 20000))
                << Accessibilite::decrire(pid);
            patienter(1200);  // le voile finit de venir
            const QImage pendant =
                VC::capture(dossier, u"voile-sous-compositeur-"_qs + QLatin1String(c.nom) + u"-feuille.png"_qs);
            ASSERT_FALSE(pendant.isNull());
            for (const auto& [ou, point] : {std::pair{"la barre latérale", dansLaBarre}, {"la carte", dansLaCarte}}) {
                const int a = VC::clarte(avant, point), p = VC::clarte(pendant, point);
                EXPECT_LE(p, a * 85 / 100) << ou << " en " << point.x() << "," << point.y() << " : " << a << " puis " << p
                                           << ", sans voile";
            }
        }
        compositeur.terminate();
        compositeur.waitForFinished(5000);
    }
}

}  // namespace
