// Pendant un enregistrement dont la note est hors de vue, la pastille flottante
// se pose à sa place, dans le coin bas à droite de l'écran, là où finit le
// composeur de la fenêtre principale : le composeur passe au-dessus d'elle,
// son champ et son bouton d'envoi à découvert, pour une discussion comme pour
// l'accueil, sur un grand écran et sur un petit. Les captures vont dans
// build/rendus/pastille-sur-le-composeur-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/EcranDeTaille.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QHash>
#include <QtCore/QSettings>
#include <QtGui/QImage>

#include <optional>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace PastilleSurLeComposeur {

constexpr const char* pastille = "Enregistrement en cours. Cliquez pour revenir à la note.";
constexpr const char* champ = "Écrire un message · « @ » pour citer ou lancer une recette";

std::optional<QRect> geometrie(const QString& id) {
    QString lu;
    xdotool({u"getwindowgeometry"_qs, u"--shell"_qs, id}, &lu);
    QHash<QString, int> g;
    for (const QString& ligne : lu.split(u'\n'))
        g.insert(ligne.section(u'=', 0, 0), ligne.section(u'=', 1).toInt());
    if (g.value(u"WIDTH"_qs) <= 0)
        return std::nullopt;
    return QRect(g.value(u"X"_qs), g.value(u"Y"_qs), g.value(u"WIDTH"_qs), g.value(u"HEIGHT"_qs));
}

// La pastille à l'écran : la fenêtre du panneau (la plus petite des fenêtres
// visibles du processus) moins sa marge transparente de 16 points.
std::optional<QRect> laPastille(long pid) {
    QString ids;
    xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid), u"."_qs}, &ids);
    std::optional<QRect> plusPetite;
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
        if (const auto g = geometrie(id); g && g->width() < 400 && (!plusPetite || g->width() < plusPetite->width()))
            plusPetite = g;
    if (!plusPetite)
        return std::nullopt;
    return plusPetite->adjusted(16, 16, -16, -16);
}

QRect rectangle(const Element& e) {
    return {e.x, e.y, e.largeur, e.hauteur};
}

}  // namespace PastilleSurLeComposeur

namespace {

namespace PC = PastilleSurLeComposeur;

// Le champ d'un composeur et son bouton d'envoi (caché tant que le champ est vide, selon le composeur).
struct Composeur {
    const char* ou;
    const char* champ;
};

// Au-dessus de la pastille là où ils se croisent en largeur, sans la toucher.
void auDessus(const Element& e, const QRect& pilule, const char* quoi) {
    const QRect r = PC::rectangle(e);
    EXPECT_FALSE(r.intersects(pilule)) << quoi << " en " << e.x << "," << e.y << " " << e.largeur << "×" << e.hauteur
                                       << " sous la pastille en " << pilule.x() << "," << pilule.y();
    if (r.right() >= pilule.left() && r.left() <= pilule.right()) {
        EXPECT_LE(r.bottom(), pilule.top()) << quoi;
    }
}

// `sousLaFin` : la pastille tombe, à cette taille, sous la fin du composeur.
void leComposeurPasseAuDessus(long pid, const QRect& pilule, const Composeur& c, bool sousLaFin) {
    SCOPED_TRACE(c.ou);
    const auto saisie = Accessibilite::trouver(pid, c.champ);
    ASSERT_TRUE(saisie) << Accessibilite::decrire(pid);
    if (sousLaFin) {
        EXPECT_GT(pilule.right(), PC::rectangle(*saisie).right() - 120)
            << "la pastille n'est pas sous la fin du composeur";
    }
    auDessus(*saisie, pilule, "le champ");
    if (const auto envoyer = Accessibilite::trouver(pid, "Envoyer", "push button"); envoyer && envoyer->largeur > 0)
        auDessus(*envoyer, pilule, "« Envoyer »");
}

// Sur l'écran de test (1440 × 900) et sur un écran de 1280 × 720 : le composeur
// d'une discussion puis celui de l'accueil passent au-dessus de la pastille.
TEST(PastilleSurLeComposeur, leComposeurPasseAuDessusDeLaPastille) {
    if (!pret())
        GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    surLesDeuxEcrans([](const QString& taille, bool petit) {
        // Les rendus de l'écran de test gardent leur nom d'avant.
        const QString nom = petit ? u"-"_qs + taille : QString();
        Tests::PortailDeTest portail;
        ASSERT_TRUE(portail.ouvrir(false));
        portail.definirSchema(2);
        Plateforme::StockageCookiesSecrets().effacer();
        QTemporaryDir dossier;
        Doublure doublure({u"--magasin"_qs, dossier.filePath(u"magasin.json"_qs)});
        ASSERT_FALSE(doublure.base().isEmpty());
        // La langue des réunions déjà choisie : l'anglais, dont le modèle est installé.
        QSettings(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat)
            .setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
        QProcessEnvironment ajouts;
        ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
        Quorel q(doublure.base(), dossier, {}, ajouts);
        const long pid = q.pid();
        q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
            << q.journal().toStdString();

        // Une réunion qui enregistre, dans sa fenêtre de note.
        touche(u"ctrl+shift+r"_qs);
        ASSERT_TRUE(attendre(
            [&] {
                for (const Element& e : Accessibilite::elements(pid))
                    if (e.nom.rfind("Enregistrement en cours, ", 0) == 0)
                        return true;
                return false;
            },
            20000))
            << Accessibilite::decrire(pid) << q.journal().toStdString();
        patienter(1500);

        // La principale sur une discussion, devant ; la fenêtre de la note retirée de l'écran.
        ASSERT_TRUE(Accessibilite::presser(pid, "Nouvelle conversation"));
        ASSERT_TRUE(q.montre(PC::champ, 20000)) << Accessibilite::decrire(pid);
        const QString principale = q.fenetre(u"^Nouvelle conversation$"_qs);
        ASSERT_FALSE(principale.isEmpty()) << Accessibilite::decrire(pid);
        QString notes;
        xdotool({u"search"_qs, u"--name"_qs, u"^Sans titre$"_qs}, &notes);
        for (const QString& id : notes.split(u'\n', Qt::SkipEmptyParts))
            if (id != principale)
                xdotool({u"windowunmap"_qs, id});
        ASSERT_TRUE(q.montre(PC::pastille, 20000)) << Accessibilite::decrire(pid);
        std::optional<QRect> pilule;
        ASSERT_TRUE(attendre(
            [&] {
                pilule = PC::laPastille(pid);
                return pilule.has_value();
            },
            10000));
        patienter(1500);  // la mise en page suit la pastille

        const QRect coin(pilule->right() - 700, pilule->bottom() - 300, 700, 310);
        const auto capturer = [&](const QString& ecran, bool sombre) {
            const QString chemin = dossier.filePath(u"ecran.png"_qs);
            ASSERT_EQ(executer(QStringLiteral(QUOREL_CAPTURE), {chemin}), 0);
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            QImage(chemin).copy(coin).save(QDir(QStringLiteral(QUOREL_RENDUS))
                                               .filePath(u"pastille-sur-le-composeur"_qs + ecran + nom +
                                                         (sombre ? u"-sombre.png"_qs : u"-clair.png"_qs)));
        };
        for (const auto& [ecran, composeur] :
             {std::pair{QString(), Composeur{"discussion", PC::champ}},
              std::pair{u"-accueil"_qs, Composeur{"accueil", "Engager une nouvelle discussion"}}}) {
            if (!ecran.isEmpty()) {
                ASSERT_TRUE(Accessibilite::presser(pid, "Accueil"));
                ASSERT_TRUE(q.montre(composeur.champ, 20000)) << Accessibilite::decrire(pid);
                // La carte d'annonce de la démonstration remise : seul le composeur compte ici.
                if (q.montre("Plus tard", 3000))
                    Accessibilite::presser(pid, "Plus tard");
                patienter(1500);
            }
            // L'accueil, à colonne centrée, n'atteint le coin que sur le petit écran.
            leComposeurPasseAuDessus(pid, *pilule, composeur, ecran.isEmpty() || petit);
            for (const bool sombre : {false, true}) {
                portail.definirSchema(sombre ? 1 : 2);
                patienter(900);
                capturer(ecran, sombre);
            }
            portail.definirSchema(2);
            patienter(600);
        }
    });
}

}  // namespace
