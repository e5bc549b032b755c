// L'aperçu d'un fichier joint (téléchargé par l'ouvreur depuis la doublure,
// montré, puis effacé à la fermeture) et la barre du jour du choix de la
// réunion ; rendus en clair et en sombre.

#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/Editeur/ChoixReunion.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

class ApercuEtJour : public BancBail {
protected:
    static void rendre(QWidget* feuille, const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(feuille, aspect);
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString fichier =
                nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
            EXPECT_TRUE(feuille->grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
        }
    }
    static std::string png() {
        QImage image(240, 120, QImage::Format_ARGB32);
        image.fill(QColor(0x3b, 0x82, 0xf6));
        QPainter p(&image);
        p.fillRect(QRect(20, 20, 80, 80), Qt::white);
        p.end();
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        image.save(&tampon, "PNG");
        return octets.toStdString();
    }
};

}  // namespace

TEST(FeuilleApercuFichier, LeGenreParLExtension) {
    using G = FeuilleApercuFichier::Genre;
    const struct {
        const char* nom;
        G genre;
    } cas[] = {{"photo.JPEG", G::image},  {"a.png", G::image},          {"notes.md", G::texte},  {"t.csv", G::texte},
               {"rapport.pdf", G::autre}, {"archive.tar.gz", G::autre}, {"sans-point", G::autre}};
    for (const auto& c : cas)
        EXPECT_EQ(FeuilleApercuFichier::genreDe(QString::fromUtf8(c.nom)), c.genre) << c.nom;
}

TEST_F(ApercuEtJour, lApercuMontreLaCopieEtLEffaceALaFermeture) {
    serveur.scripter("GET", "/api/files/f_img", {200, png(), {{"Content-Type", "image/png"}}});
    serveur.scripter("GET", "/api/files/f_txt",
                     {200, "Ordre du jour\n- budget\n- calendrier\n", {{"Content-Type", "text/plain"}}});
    QWidget hote;
    hote.resize(700, 600);
    hote.show();
    OuvreurDeFichierJoint ouvreur;
    ApercuDeFichierJoint apercu(&ouvreur, &hote);
    ouvreur.ouvrir(u"/api/files/f_img"_qs, u"schéma.png"_qs, api1.get());
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu.feuille() != nullptr; }));
    QPointer<FeuilleApercuFichier> image = apercu.feuille();
    const QString copie = image->chemin();
    EXPECT_TRUE(QFileInfo(copie).absolutePath().startsWith(FichiersPoses::dossierFichiersJoints()));
    EXPECT_EQ(image->genre(), FeuilleApercuFichier::Genre::image);
    ASSERT_TRUE(image->findChild<QLabel*>(u"image"_qs));
    EXPECT_FALSE(image->findChild<QLabel*>(u"image"_qs)->pixmap().isNull());
    image->resize(640, 420);
    rendre(image, u"apercu-fichier-image"_qs);

    // D'une copie à une autre : la feuille change, la première copie reste.
    ouvreur.ouvrir(u"/api/files/f_txt"_qs, u"ordre.txt"_qs, api1.get());
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu.feuille() && apercu.feuille() != image.data(); }));
    EXPECT_TRUE(QFileInfo::exists(copie));
    FeuilleApercuFichier* texte = apercu.feuille();
    ASSERT_TRUE(texte->findChild<Texte*>(u"texte"_qs));
    EXPECT_TRUE(texte->findChild<Texte*>(u"texte"_qs)->text().startsWith(u"Ordre du jour"_qs));
    texte->resize(640, 360);
    rendre(texte, u"apercu-fichier-texte"_qs);
    const QString dossierTexte = QFileInfo(texte->chemin()).absolutePath();
    // Fermer la feuille retire l'aperçu de l'ouvreur et efface le dossier de la copie.
    texte->close();
    QApplication::processEvents();
    EXPECT_FALSE(ouvreur.apercu());
    EXPECT_FALSE(QDir(dossierTexte).exists());
    EXPECT_TRUE(QFileInfo::exists(copie));
}

TEST_F(ApercuEtJour, seuleUneCopieDesFichiersJointsSEfface) {
    QTemporaryDir ailleurs;
    QDir(ailleurs.path()).mkpath(u"f1"_qs);
    const QString dehors = ailleurs.filePath(u"f1/a.txt"_qs);
    QFile(dehors).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ApercuDeFichierJoint::effacerLaCopie(dehors));
    EXPECT_TRUE(QFileInfo::exists(dehors));
    const QString racine = FichiersPoses::dossierFichiersJoints();
    ASSERT_FALSE(racine.isEmpty());
    // Le dossier des fichiers joints lui-même ne s'efface pas.
    QDir().mkpath(racine);
    EXPECT_FALSE(ApercuDeFichierJoint::effacerLaCopie(racine + u"/a.txt"_qs));
    EXPECT_TRUE(QDir(racine).exists());
    QDir().mkpath(racine + u"/f9"_qs);
    QFile(racine + u"/f9/b.txt"_qs).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ApercuDeFichierJoint::effacerLaCopie(racine + u"/f9/b.txt"_qs));
    EXPECT_FALSE(QDir(racine + u"/f9"_qs).exists());
}

TEST_F(ApercuEtJour, unFichierSansApercuLeDit) {
    const QString racine = FichiersPoses::dossierFichiersJoints();
    QDir().mkpath(racine + u"/f_pdf"_qs);
    const QString chemin = racine + u"/f_pdf/rapport.pdf"_qs;
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    FeuilleApercuFichier feuille(chemin);
    EXPECT_EQ(feuille.genre(), FeuilleApercuFichier::Genre::autre);
    ASSERT_TRUE(feuille.findChild<Texte*>(u"sansApercu"_qs));
    EXPECT_EQ(feuille.findChild<Texte*>(u"sansApercu"_qs)->text(), FeuilleApercuFichier::messageSansApercu);
    feuille.resize(600, 300);
    feuille.show();
    rendre(&feuille, u"apercu-fichier-autre"_qs);
}

TEST_F(ApercuEtJour, laBarreDuJourChangeLeJourLu) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z",)"
        R"("heures":"10:00 – 11:00","participants":[],"estReunion":true},)"
        R"({"id":"r3","titre":"Comité du jeudi","debut":"2026-03-05T09:00:00Z","fin":"2026-03-05T10:00:00Z",)"
        R"("heures":"10:00 – 11:00","participants":[],"estReunion":true}]})");
    const QString uuid = u"3f2b8c1e-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_qs;
    auto* feuille = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
    feuille->resize(600, 520);
    feuille->show();
    ChoixReunionDeNote* choix = feuille->choix();
    const auto attendreLignes = [&](QStringList ids) {
        EXPECT_TRUE(Tests::attendreQue([&] {
            QStringList lues;
            for (const auto& r : choix->lignes())
                lues << r.id;
            return !choix->chargement() && lues == ids;
        })) << ids.join(u',').toStdString();
        QApplication::processEvents();
    };
    attendreLignes({u"r1"_qs});
    EXPECT_TRUE(feuille->barreDuJour()->isVisibleTo(feuille));
    EXPECT_EQ(feuille->libelleDuJour()->text(), u"Mercredi 4 mars"_qs);
    EXPECT_EQ(feuille->jourPrecedent()->accessibleName(), u"Jour précédent"_qs);
    rendre(feuille, u"feuille-choix-reunion-jour"_qs);
    feuille->jourSuivant()->click();
    EXPECT_EQ(choix->jour, QDate(2026, 3, 5));
    attendreLignes({u"r3"_qs});
    EXPECT_EQ(feuille->libelleDuJour()->text(), u"Jeudi 5 mars"_qs);
    feuille->jourPrecedent()->click();
    feuille->jourPrecedent()->click();
    attendreLignes({});
    EXPECT_EQ(feuille->libelleDuJour()->text(), u"Mardi 3 mars"_qs);
    EXPECT_EQ(feuille->message()->text(), ChoixReunion::messageAucune);
    feuille->aujourdhui()->click();
    EXPECT_EQ(choix->jour, QDate::currentDate());
    // Une recherche cache la barre ; rien trouvé se dit autrement.
    choix->recherche = u"introuvable"_qs;
    Tests::attendre(choix->charger());
    QApplication::processEvents();
    EXPECT_FALSE(feuille->barreDuJour()->isVisibleTo(feuille));
    EXPECT_EQ(feuille->message()->text(), ChoixReunion::messageAucuneTrouvee);
    delete feuille;
}
