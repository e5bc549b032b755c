// L'aperçu d'un fichier joint (téléchargé par l'ouvreur depuis la doublure,
// montré, puis effacé à la fermeture) et la barre du jour du choix de la
// réunion ; rendus en clair et en sombre.

#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/ApercuPdf/VueDePdf.h"
#include "UI/Editeur/ChoixReunion.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtPdf/QPdfDocument>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

// Follows an attached file from a scripted GET answer to its erased local copy, and drives the day
// bar of the meeting chooser, with the server, clock and API client coming from BancBail. In the
// preview tests OuvreurDeFichierJoint fetches the file, ApercuDeFichierJoint shows a
// FeuilleApercuFichier for the copy, and closing that sheet must remove the copy's folder.
// Downloads finish later than the call that starts them, so the tests wait with Tests::attendreQue
// before touching a sheet. Tests that write files by hand share the folder of
// FichiersPoses::dossierFichiersJoints() and keep apart by subfolder name.
class ApercuEtJour : public BancBail {
protected:
    static void rendre(QWidget* feuille, const QString& nom) {
        // The loop ends on the dark aspect and does not restore the first one, so whatever a test
        // does with the sheet afterwards happens in dark.
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(feuille, aspect);
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString fichier =
                nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
            // The picture is not compared with a reference: only a failed grab or save fails here,
            // and EXPECT still lets the second aspect be drawn.
            EXPECT_TRUE(feuille->grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
        }
    }
    static std::string png() {
        QImage image(240, 120, QImage::Format_ARGB32);
        image.fill(QColor(0x3b, 0x82, 0xf6));
        QPainter p(&image);
        p.fillRect(QRect(20, 20, 80, 80), Qt::white);
        // The painter lets go of the image before save() reads it.
        p.end();
        QByteArray octets;
        QBuffer tampon(&octets);
        tampon.open(QIODevice::WriteOnly);
        image.save(&tampon, "PNG");
        // toStdString() keeps the length of the array, so the zero bytes inside a PNG do not cut
        // the body short.
        return octets.toStdString();
    }
};

}  // namespace

TEST(FeuilleApercuFichier, LeGenreParLExtension) {
    using G = FeuilleApercuFichier::Genre;
    // The rows cover the edges: photo.JPEG shows that case does not matter, archive.tar.gz that a
    // double extension ends as autre, and sans-point that a name without a dot does too.
    const struct {
        const char* nom;
        G genre;
    } cas[] = {{"photo.JPEG", G::image},  {"a.png", G::image},          {"notes.md", G::texte},  {"t.csv", G::texte},
               {"rapport.pdf", G::pdf},   {"archive.tar.gz", G::autre}, {"sans-point", G::autre}};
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
    // A QPointer, because this sheet gives way to another one below and a plain pointer could
    // dangle.
    QPointer<FeuilleApercuFichier> image = apercu.feuille();
    // The path is kept as a string since it is checked again after the sheet that owned it has
    // been replaced.
    const QString copie = image->chemin();
    EXPECT_TRUE(QFileInfo(copie).absolutePath().startsWith(FichiersPoses::dossierFichiersJoints()));
    EXPECT_EQ(image->genre(), FeuilleApercuFichier::Genre::image);
    ASSERT_TRUE(image->findChild<QLabel*>(u"image"_qs));
    EXPECT_FALSE(image->findChild<QLabel*>(u"image"_qs)->pixmap().isNull());
    image->resize(640, 420);
    rendre(image, u"apercu-fichier-image"_qs);

    // D'une copie à une autre : la feuille change, la première copie reste.
    ouvreur.ouvrir(u"/api/files/f_txt"_qs, u"ordre.txt"_qs, api1.get());
    // While the first sheet lives, the second test tells the two apart; once it is destroyed
    // image.data() is null, and the first test alone keeps the wait from ending with no sheet at
    // all.
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu.feuille() && apercu.feuille() != image.data(); }));
    EXPECT_TRUE(QFileInfo::exists(copie));
    FeuilleApercuFichier* texte = apercu.feuille();
    ASSERT_TRUE(texte->findChild<Texte*>(u"texte"_qs));
    EXPECT_TRUE(texte->findChild<Texte*>(u"texte"_qs)->text().startsWith(u"Ordre du jour"_qs));
    texte->resize(640, 360);
    rendre(texte, u"apercu-fichier-texte"_qs);
    // Read before close(), after which the sheet must no longer be used.
    const QString dossierTexte = QFileInfo(texte->chemin()).absolutePath();
    // Fermer la feuille retire l'aperçu de l'ouvreur et efface le dossier de la copie.
    texte->close();
    QApplication::processEvents();
    EXPECT_FALSE(ouvreur.apercu());
    EXPECT_FALSE(QDir(dossierTexte).exists());
    // Closing the text preview takes away its own folder only; the image copy, whose sheet was
    // replaced and not closed by the user, is still there.
    EXPECT_TRUE(QFileInfo::exists(copie));
}

TEST_F(ApercuEtJour, seuleUneCopieDesFichiersJointsSEfface) {
    QTemporaryDir ailleurs;
    QDir(ailleurs.path()).mkpath(u"f1"_qs);
    // Same shape as a real copy, one file in its own subfolder, so only its place outside the root
    // can explain the refusal.
    const QString dehors = ailleurs.filePath(u"f1/a.txt"_qs);
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(dehors).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ApercuDeFichierJoint::effacerLaCopie(dehors));
    EXPECT_TRUE(QFileInfo::exists(dehors));
    const QString racine = FichiersPoses::dossierFichiersJoints();
    ASSERT_FALSE(racine.isEmpty());
    // Le dossier des fichiers joints lui-même ne s'efface pas.
    QDir().mkpath(racine);
    // The parent of this path is the root itself: since erasing a copy removes its whole folder,
    // accepting it would take every other copy along.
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
    // genreDe() answers pdf for this extension, yet the sheet reports autre: its genre tells what
    // it could show, not just what the name promises.
    EXPECT_EQ(feuille.genre(), FeuilleApercuFichier::Genre::autre);
    ASSERT_TRUE(feuille.findChild<Texte*>(u"sansApercu"_qs));
    EXPECT_EQ(feuille.findChild<Texte*>(u"sansApercu"_qs)->text(), FeuilleApercuFichier::messageSansApercu);
    feuille.resize(600, 300);
    feuille.show();
    rendre(&feuille, u"apercu-fichier-autre"_qs);
}

TEST_F(ApercuEtJour, laBarreDuJourChangeLeJourLu) {
    // Both days are in the one deposited answer, so the waits below also check that the list keeps
    // to the chosen day: r1 on 4 March, r3 on 5 March, nothing on 3 March.
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z",)"
        R"("heures":"10:00 – 11:00","participants":[],"estReunion":true},)"
        R"({"id":"r3","titre":"Comité du jeudi","debut":"2026-03-05T09:00:00Z","fin":"2026-03-05T10:00:00Z",)"
        R"("heures":"10:00 – 11:00","participants":[],"estReunion":true}]})");
    const QString uuid = u"3f2b8c1e-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_qs;
    // The sheet has no parent, so the test deletes it at the end; choix is obtained from it and is
    // not used after that.
    auto* feuille = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
    feuille->resize(600, 520);
    feuille->show();
    ChoixReunionDeNote* choix = feuille->choix();
    const auto attendreLignes = [&](QStringList ids) {
        EXPECT_TRUE(Tests::attendreQue([&] {
            QStringList lues;
            for (const auto& r : choix->lignes())
                lues << r.id;
            // Both halves are needed: during a load the lines may still be those of the previous
            // day, and the ids must match in order.
            return !choix->chargement() && lues == ids;
        })) << ids.join(u',').toStdString();
        // Lets the widgets catch up with the new lines before their texts are read.
        QApplication::processEvents();
    };
    attendreLignes({u"r1"_qs});
    // isVisibleTo() asks about the bar relative to the sheet, so the result does not depend on the
    // sheet's own window being shown.
    EXPECT_TRUE(feuille->barreDuJour()->isVisibleTo(feuille));
    EXPECT_EQ(feuille->libelleDuJour()->text(), u"Mercredi 4 mars"_qs);
    EXPECT_EQ(feuille->jourPrecedent()->accessibleName(), u"Jour précédent"_qs);
    rendre(feuille, u"feuille-choix-reunion-jour"_qs);
    feuille->jourSuivant()->click();
    EXPECT_EQ(choix->jour, QDate(2026, 3, 5));
    attendreLignes({u"r3"_qs});
    EXPECT_EQ(feuille->libelleDuJour()->text(), u"Jeudi 5 mars"_qs);
    // Two clicks with no wait between them: from 5 March to 4, then to 3. The load for 4 March is
    // overtaken, and its r1 must not be what remains.
    feuille->jourPrecedent()->click();
    feuille->jourPrecedent()->click();
    attendreLignes({});
    EXPECT_EQ(feuille->libelleDuJour()->text(), u"Mardi 3 mars"_qs);
    EXPECT_EQ(feuille->message()->text(), ChoixReunion::messageAucune);
    // « Aujourd'hui » : le jour de l'horloge du programme, midi le 1er janvier 2026.
    horloge.avancer(12 * 3600 * 1000);
    feuille->aujourdhui()->click();
    EXPECT_EQ(choix->jour, QDate(2026, 1, 1));
    // Une recherche cache la barre ; rien trouvé se dit autrement.
    choix->recherche = u"introuvable"_qs;
    // The load is started explicitly after the search text is set, and awaited, before the bar and
    // the message are checked.
    Tests::attendre(choix->charger());
    QApplication::processEvents();
    EXPECT_FALSE(feuille->barreDuJour()->isVisibleTo(feuille));
    EXPECT_EQ(feuille->message()->text(), ChoixReunion::messageAucuneTrouvee);
    delete feuille;
}

TEST_F(ApercuEtJour, unPdfSeLitParQtPdfEtUnAutreFichierSeConfieALApplicationParDefaut) {
    const QString racine = FichiersPoses::dossierFichiersJoints();
    QDir().mkpath(racine + u"/f_pdf2"_qs);
    const QString pdf = racine + u"/f_pdf2/compte-rendu.pdf"_qs;
    {
        // The inner block matters: the painter is destroyed first, then the writer, and only then
        // is the file complete enough to be opened.
        QPdfWriter ecrivain(pdf);
        QPainter p(&ecrivain);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QPointF(400, 800), QStringLiteral("Compte rendu du comité"));
    }
    // The factory is shared by all sheets, so it is set before a sheet is built and taken away
    // again further down, lest later tests inherit it.
    FeuilleApercuFichier::definirFabriqueDePdf(
        [](const QString& chemin, QWidget* parent) -> QWidget* { return VueDePdf::ouvrir(chemin, parent); });
    {
        FeuilleApercuFichier feuille(pdf);
        EXPECT_EQ(feuille.genre(), FeuilleApercuFichier::Genre::pdf);
        auto* vue = feuille.findChild<VueDePdf*>(u"pdf"_qs);
        ASSERT_TRUE(vue);
        EXPECT_EQ(vue->document()->pageCount(), 1);
        EXPECT_FALSE(feuille.boutonOuvrir()) << "un PDF montré n'a pas besoin d'une autre application";
        feuille.resize(640, 520);
        feuille.show();
        // Les pages se dessinent en tâche de fond : un court temps avant le rendu (rien n'en dépend).
        laisserPasser(400);
        rendre(&feuille, u"apercu-fichier-pdf"_qs);
    }
    // Un PDF illisible, même avec la vue : montré comme un autre fichier.
    const QString casse = racine + u"/f_pdf2/casse.pdf"_qs;
    QFile f(casse);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    {
        FeuilleApercuFichier feuille(casse);
        EXPECT_EQ(feuille.genre(), FeuilleApercuFichier::Genre::autre);
        EXPECT_FALSE(feuille.findChild<VueDePdf*>());
    }
    FeuilleApercuFichier::definirFabriqueDePdf({});

    // Sans aperçu : le bouton de l'application par défaut, seulement pour une extension qu'une note accepte.
    Plateforme::OuvreurDeLiensDouble bureau;
    // The double replaces the opener for the whole program but lives on this function's stack,
    // hence the installer(nullptr) at the end.
    Plateforme::OuvreurDeLiens::installer(&bureau);
    const struct {
        const char* nom;
        bool bouton;
    } cas[] = {{"budget.xlsx", true}, {"archive.zip", true}, {"archive.tar.gz", false}, {"outil.exe", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString chemin = racine + u"/f_pdf2/"_qs + QString::fromUtf8(c.nom);
        // The files are left empty: the extension alone decides whether the button appears.
        QFile x(chemin);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.close();
        FeuilleApercuFichier feuille(chemin);
        // ASSERT and not EXPECT, so that a missing button stops the test before it is dereferenced
        // below.
        ASSERT_EQ(feuille.boutonOuvrir() != nullptr, c.bouton);
        if (!c.bouton)
            continue;
        EXPECT_EQ(feuille.boutonOuvrir()->text(), FeuilleApercuFichier::titreOuvrir);
        feuille.show();
        QTest::mouseClick(feuille.boutonOuvrir(), Qt::LeftButton);
        ASSERT_FALSE(bureau.fichiers().isEmpty());
        EXPECT_EQ(bureau.fichiers().last(), chemin);
        if (QString::fromUtf8(c.nom) == u"budget.xlsx"_qs) {
            feuille.resize(600, 320);
            rendre(&feuille, u"apercu-fichier-ouvrir"_qs);
        }
    }
    // The list grows over the whole loop: one entry each for budget.xlsx and archive.zip, none for
    // the two names without a button.
    EXPECT_EQ(bureau.fichiers().size(), 2);
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

TEST_F(ApercuEtJour, deuxApercusDUnMemeFichierGardentChacunSaCopie) {
    // Une réponse par téléchargement.
    for (int i = 0; i < 2; ++i)
        serveur.scripter("GET", "/api/files/f_pareil", {200, "Même fichier\n", {{"Content-Type", "text/plain"}}});
    QWidget hote1, hote2;
    for (QWidget* h : {&hote1, &hote2}) {
        h->resize(700, 500);
        h->show();
    }
    OuvreurDeFichierJoint ouvreur1, ouvreur2;
    ApercuDeFichierJoint apercu1(&ouvreur1, &hote1), apercu2(&ouvreur2, &hote2);
    ouvreur1.ouvrir(u"/api/files/f_pareil"_qs, u"pareil.txt"_qs, api1.get());
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu1.feuille() != nullptr; }));
    // Started only once the first copy is on screen, so a download that reused its folder would be
    // caught.
    ouvreur2.ouvrir(u"/api/files/f_pareil"_qs, u"pareil.txt"_qs, api1.get());
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu2.feuille() != nullptr; }));
    const QString copie1 = apercu1.feuille()->chemin();
    const QString copie2 = apercu2.feuille()->chemin();
    // The folders are compared, not just the paths, because closing a preview erases the whole
    // folder: a shared one would lose both copies.
    EXPECT_NE(QFileInfo(copie1).absolutePath(), QFileInfo(copie2).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(copie1)) << "le second téléchargement n'efface pas la copie du premier";
    // Fermer le premier n'emporte que sa copie.
    apercu1.feuille()->close();
    ASSERT_TRUE(Tests::attendreQue([&] { return !ouvreur1.apercu(); }));
    EXPECT_FALSE(QFileInfo::exists(copie1));
    EXPECT_TRUE(QFileInfo::exists(copie2));
    // Trimmed because the served text ends with a line break.
    EXPECT_EQ(apercu2.feuille()->findChild<Texte*>(u"texte"_qs)->text().trimmed(), u"Même fichier"_qs);
}

TEST_F(ApercuEtJour, lApercuEstSaPropreFenetreQuEchapFermeAvecSaCopie) {
    serveur.scripter("GET", "/api/files/f_fen", {200, "Compte rendu\n", {{"Content-Type", "text/plain"}}});
    QWidget hote;
    hote.resize(700, 500);
    hote.show();
    OuvreurDeFichierJoint ouvreur;
    ApercuDeFichierJoint apercu(&ouvreur, &hote);
    ouvreur.ouvrir(u"/api/files/f_fen"_qs, u"compte-rendu.txt"_qs, api1.get());
    // Waits for the window to be visible too, since the focus widget is looked up next.
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu.feuille() && apercu.feuille()->isVisible(); }));
    FeuilleApercuFichier* fenetre = apercu.feuille();
    // Une fenêtre à elle, titrée du nom du fichier, qui ne bloque pas la note.
    EXPECT_TRUE(fenetre->isWindow());
    EXPECT_EQ(fenetre->windowTitle(), u"compte-rendu.txt"_qs);
    EXPECT_EQ(fenetre->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QString dossierDeLaCopie = QFileInfo(fenetre->chemin()).absolutePath();
    ASSERT_TRUE(QDir(dossierDeLaCopie).exists());
    // Échap la ferme : l'aperçu est retiré, sa copie effacée.
    QWidget* cible = QApplication::focusWidget();
    // Without a focus widget, or with the focus in another window such as hote, the key goes
    // straight to the preview window.
    if (!cible || cible->window() != fenetre)
        cible = fenetre;
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the key at once, so fenetre may be gone on return; the folder was read
    // beforehand for that reason.
    QApplication::sendEvent(cible, &appui);
    ASSERT_TRUE(Tests::attendreQue([&] { return !ouvreur.apercu(); }));
    EXPECT_FALSE(QDir(dossierDeLaCopie).exists());
    EXPECT_TRUE(hote.isVisible());
}
