// Les partages du bureau pour de vrai. Le lien et l'image dans la même carte
// (titre, sous-titre, feuille étroite, geste centré), dans une vraie fenêtre,
// rendus en clair et en sombre ; copier et ouvrir le lien. Un fichier remis
// par la boîte d'enregistrement (la doublure), copié, puis montré par un
// gestionnaire de fichiers de remplacement sur le bus de session des tests ;
// une destination déjà prise est remplacée, une destination impossible donne
// un seul message d'erreur.

#include "Core/Apparence/Toasts.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/Fichiers/GestionnaireDeFichiers.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/Partage/LivraisonDeFichier.h"
#include "UI/Partage/PartageSheet.h"
#include "UI/Theme.h"
#include "tests/Partage/OutilsDePartage.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

// Le gestionnaire de fichiers de remplacement : il retient chaque ShowItems.
class FauxGestionnaire : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry per call received, each holding the URIs of that call, so the size of this list is
    // the number of calls and the tests compare it directly.
    QList<QStringList> montres;

public slots:
    // The slot's name and its two parameters are what callers on the bus see, since SetUp
    // registers the object with ExportAllSlots; renaming it or changing its parameters would stop
    // the calls from landing here. The second argument is ignored.
    void ShowItems(const QStringList& adresses, const QString&) { montres.append(adresses); }
};

using OutilsDePartage::laisserPasser;
using OutilsDePartage::rendre;

namespace {

// A file that cannot be opened yields a marker rather than an empty array, so a missing file never
// compares equal to an empty one and the failure message shows which it was.
QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// WriteOnly truncates, so earlier content is replaced. The parent folder must already exist,
// because QFile does not create it. A failed ASSERT_TRUE returns from this helper only; the
// calling test goes on.
void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

}  // namespace

TEST(PartagesDuBureau, leLienEtLImageDansLaMemeCarte) {
    QWidget fenetre;
    fenetre.resize(900, 700);
    fenetre.show();
    laisserPasser();
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor("#7FA8D8"));
    const QUrl lien(u"https://quorel.fr/n/abc?jeton=1"_qs);
    struct Cas {
        const char* rendu;
        std::function<QDialog*()> presenter;
        QString geste;
    };
    const Cas cas[] = {
        {"partage-lien", [&] { return PartageSheet::presenter(&fenetre, lien); }, u"Partager le lien"_qs},
        {"partage-image-carte", [&] { return PartageImage::presenter(&fenetre, image); }, u"Partager l'image"_qs},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.rendu);
        // QPointer, because closing may destroy the dialog: the last wait of the loop accepts
        // either a null pointer or a hidden window.
        QPointer<QDialog> cadre = c.presenter();
        ASSERT_TRUE(cadre);
        ASSERT_TRUE(Tests::attendreQue([&] { return cadre->isVisible(); }));
        laisserPasser();
        auto* carte = cadre->findChild<CarteDePartage*>();
        ASSERT_TRUE(carte);
        EXPECT_EQ(carte->entete()->titre()->text(), u"Partager"_qs);
        ASSERT_TRUE(carte->entete()->sousTitre());
        EXPECT_EQ(carte->entete()->sousTitre()->text(), CarteDePartage::sousTitre);
        // The cast is unchecked, so both presenters must return a FeuilleModale.
        EXPECT_EQ(static_cast<FeuilleModale*>(cadre.data())->surface().width(),
                  Feuilles::largeur(TailleDeFeuille::etroite));
        QWidget* geste = carte->controle();
        EXPECT_EQ(geste->accessibleName(), c.geste);
        // Centré dans sa carte, à un point près, et entier.
        const QRect dansLaCarte(geste->mapTo(carte->contenu(), QPoint(0, 0)), geste->size());
        // One point is allowed because QRect::center() works in whole numbers: a 300-wide card has
        // its centre at 149, while a 101-wide control placed at x = 100 has its own at 150.
        EXPECT_LE(std::abs(dansLaCarte.center().x() - carte->contenu()->rect().center().x()), 1);
        EXPECT_TRUE(carte->contenu()->rect().contains(dansLaCarte));
        rendre(&fenetre, cadre, QString::fromLatin1(c.rendu));
        cadre->close();
        EXPECT_TRUE(Tests::attendreQue([&] { return !cadre || !cadre->isVisible(); }));
    }
}

TEST(PartagesDuBureau, leLienSeCopieOuSOuvreDansLeNavigateur) {
    QWidget fenetre;
    fenetre.resize(900, 700);
    fenetre.show();
    laisserPasser();
    Plateforme::PressePapiersEnMemoire pressePapiers;
    Plateforme::PressePapiers::installer(&pressePapiers);
    Plateforme::OuvreurDeLiensDouble liens;
    Plateforme::OuvreurDeLiens::installer(&liens);
    struct Cas {
        const char* nom;
        QUrl url;
        bool copier;
        // Expected outcome of the click: true when the sheet closes. For the opening cases it also
        // says whether one more link must have reached the opener.
        bool fermee;
    };
    const Cas cas[] = {
        {"copier", QUrl(u"https://quorel.fr/n/abc?jeton=1"_qs), true, true},
        {"ouvrir", QUrl(u"https://quorel.fr/n/abc"_qs), false, true},
        // Ce que le navigateur ne prend pas laisse la feuille ouverte.
        {"ouvrir refusé", QUrl(u"file:///etc/passwd"_qs), false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The clipboard double is shared by the cases. Without this reset, the address copied by
        // the first case would still be there when the second expects no text.
        pressePapiers.poser(std::nullopt);
        // The opener also keeps its links from case to case, so the check is relative: "ouvrir"
        // goes from 0 to 1, then the refused address must leave it at 1.
        const auto avant = liens.ouvertes().size();
        QPointer<QDialog> cadre = PartageSheet::presenter(&fenetre, c.url);
        ASSERT_TRUE(Tests::attendreQue([&] { return cadre && cadre->isVisible(); }));
        auto* partage = cadre->findChild<PartageSheet*>();
        ASSERT_TRUE(partage);
        (c.copier ? partage->boutonCopier() : partage->boutonOuvrir())->click();
        if (c.copier) {
            EXPECT_EQ(pressePapiers.texte(), c.url.toString());
        } else {
            EXPECT_FALSE(pressePapiers.texte());
            EXPECT_EQ(liens.ouvertes().size(), avant + (c.fermee ? 1 : 0));
        }
        if (c.fermee) {
            EXPECT_TRUE(Tests::attendreQue([&] { return !cadre || !cadre->isVisible(); }));
        } else {
            // There is no event to wait for when nothing should happen, so the loop runs for a
            // while to give an unwanted closing time to show.
            laisserPasser();
            EXPECT_TRUE(cadre && cadre->isVisible());
            cadre->close();
        }
    }
    // Both doubles are locals of this test; they are uninstalled before the end of the scope
    // destroys them.
    Plateforme::PressePapiers::installer(nullptr);
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

class LivraisonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "pas de bus de session (scripts/environnement-de-test.sh)";
        ASSERT_TRUE(dossier.isValid());
        // Les téléchargements de l'utilisateur, lus dans user-dirs.dirs.
        configAvant = qgetenv("XDG_CONFIG_HOME");
        // The variable has to point at the temporary folder before anything looks up the downloads
        // folder; the config folder is then created first, as ecrire() cannot create it.
        qputenv("XDG_CONFIG_HOME", dossier.filePath(u"config"_qs).toUtf8());
        QDir().mkpath(dossier.filePath(u"config"_qs));
        telechargements = dossier.filePath(u"Téléchargements"_qs);
        ecrire(dossier.filePath(u"config/user-dirs.dirs"_qs),
               "XDG_DOWNLOAD_DIR=\"" + telechargements.toUtf8() + "\"\n");
        QDir().mkpath(telechargements);
        source = dossier.filePath(u"cache/rapport.pdf"_qs);
        QDir().mkpath(dossier.filePath(u"cache"_qs));
        ecrire(source, "%PDF contenu");
        Plateforme::DialoguesDeFichiers::installer(&boites);
        Plateforme::GestionnaireDeFichiers::installer(&gestionnaire);
        pair = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("faux-gestionnaire")));
        // The object is registered before the name is claimed, so whoever sees the name on the bus
        // finds the object answering. Claiming the name fails if another process already owns it,
        // which stops the test here.
        ASSERT_TRUE(pair->registerObject(u"/org/freedesktop/FileManager1"_qs, &faux, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(pair->registerService(u"org.freedesktop.FileManager1"_qs));
        // Closed before the signal is connected, so a message left by an earlier test is not
        // recorded as one of this test's.
        Toasts::partage().fermer();
        // Messages that are not errors are recorded too, as empty strings. An empty list therefore
        // means no message at all, and a non-empty first entry proves that it was an error.
        // Changes that leave no current message add nothing. The temoin object bounds the
        // connection to the fixture's lifetime.
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &temoin, [this] {
            if (const auto& m = Toasts::partage().courant())
                erreurs.append(m->nature == Toasts::Nature::erreur ? m->texte : QString());
        });
        vue.resize(400, 300);
        vue.show();
    }
    void TearDown() override {
        Plateforme::DialoguesDeFichiers::installer(nullptr);
        Plateforme::GestionnaireDeFichiers::installer(nullptr);
        // GoogleTest runs TearDown even when SetUp skipped or failed an assertion, so the
        // connection may never have been created.
        if (pair) {
            pair->unregisterService(u"org.freedesktop.FileManager1"_qs);
            QDBusConnection::disconnectFromBus(QStringLiteral("faux-gestionnaire"));
        }
        Toasts::partage().fermer();
        qputenv("XDG_CONFIG_HOME", configAvant);
        if (configAvant.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
    }

    // Remet la source par la liaison et attend la boîte.
    void remettre(Liaison<std::optional<QString>>& fichier) {
        // The count is taken before the delivery, since the double keeps the requests of the whole
        // test.
        const auto avant = boites.enregistrements.size();
        // The liaison is emptied within this very call, so delivering the same path again still
        // goes from nothing to a value.
        fichier.definir(source);
        // Remise à rien aussitôt, avant même la boîte.
        EXPECT_FALSE(fichier.valeur());
        ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == avant + 1; }));
        // The request is recorded before its consequences are finished; this short run of the loop
        // lets the copy or the error message happen before the caller looks at files.
        laisserPasser(50);
    }

    QTemporaryDir dossier;
    QByteArray configAvant;
    QString telechargements;
    QString source;
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    // The launcher given to the manager starts no process: it notes the program and its arguments
    // as one space-separated line and reports success.
    Plateforme::GestionnaireDuBureau gestionnaire{[this](const QString& p, const QStringList& a) {
        lances.append(p + u' ' + a.join(u' '));
        return true;
    }};
    QStringList lances;
    FauxGestionnaire faux;
    // Held by pointer because QDBusConnection has no default constructor and the connection is
    // opened only once SetUp has found a session bus.
    std::unique_ptr<QDBusConnection> pair;
    QObject temoin;
    QStringList erreurs;
    QWidget vue;
};

TEST_F(LivraisonFixture, enregistrerPuisMontrerDansLeGestionnaire) {
    Liaison<std::optional<QString>> fichier;
    new LivraisonDeFichier(&vue, fichier);
    const QString destination = telechargements + u"/rapport.pdf"_qs;
    // The path the box double will answer with; left empty, it stands for a user who cancels.
    boites.aEnregistrer = destination;
    remettre(fichier);
    // This reference points into the list of requests, so it must not be used after the next
    // remettre(), which appends to that list and may move its elements.
    const Plateforme::DemandeDEnregistrement& d = boites.enregistrements.last();
    EXPECT_EQ(d.nom, u"rapport.pdf"_qs);
    EXPECT_EQ(d.dossier, telechargements);
    ASSERT_TRUE(d.type);
    EXPECT_TRUE(d.type->motifs.contains(u"*.pdf"_qs));
    EXPECT_EQ(lire(destination), "%PDF contenu");
    EXPECT_EQ(lire(source), "%PDF contenu");
    ASSERT_TRUE(Tests::attendreQue([&] { return !faux.montres.isEmpty(); }));
    // Full equality checks three things together: a single call, a single address in it, and that
    // address written as an encoded file URL rather than a plain path.
    EXPECT_EQ(faux.montres, QList<QStringList>{{QUrl::fromLocalFile(destination).toString(QUrl::FullyEncoded)}});
    // When the service on the bus answers, no program may be launched as well.
    EXPECT_TRUE(lances.isEmpty());

    // Le même fichier remis une seconde fois est reproposé ; le fichier déjà
    // là est remplacé sans autre question.
    ecrire(destination, "ancien");
    // The source changes too, so the final content can come neither from the old destination nor
    // from the first delivery.
    ecrire(source, "%PDF nouveau");
    remettre(fichier);
    EXPECT_EQ(boites.enregistrements.size(), 2);
    EXPECT_EQ(lire(destination), "%PDF nouveau");
    ASSERT_TRUE(Tests::attendreQue([&] { return faux.montres.size() == 2; }));
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.join(u" | ").toStdString();

    // Renoncer : rien de copié, rien de montré, rien de dit.
    boites.aEnregistrer.reset();
    // Removed beforehand, so that any copy made despite the cancelled box would show up as an
    // existing file. The number of calls must stay at the 2 made by the earlier deliveries.
    QFile::remove(destination);
    remettre(fichier);
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_EQ(faux.montres.size(), 2);
    EXPECT_TRUE(erreurs.isEmpty());

    // La source choisie pour destination reste entière.
    boites.aEnregistrer = source;
    // Clearing the destination before copying would destroy the only copy here, since both paths
    // are the same file.
    remettre(fichier);
    EXPECT_EQ(lire(source), "%PDF nouveau");
    EXPECT_TRUE(erreurs.isEmpty());
}

TEST_F(LivraisonFixture, leTypeEtLeDossierProposes) {
    struct Cas {
        const char* nom;
        QString fichier;
        bool telechargementsLa;
        bool type;
    };
    // The case without downloads must stay last: it deletes the folder and nothing recreates it
    // for a later row.
    const Cas cas[] = {
        {"pdf, téléchargements là", u"rapport.pdf"_qs, true, true},
        {"extension inconnue", u"export.qzx9"_qs, true, false},
        {"sans téléchargements", u"notes.txt"_qs, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        if (!c.telechargementsLa)
            QDir(telechargements).removeRecursively();
        source = dossier.filePath(u"cache/"_qs + c.fichier);
        ecrire(source, "x");
        boites.aEnregistrer.reset();
        const auto avant = boites.enregistrements.size();
        // Called directly, without a liaison or a parent widget. The count is still unchanged on
        // return because the box is opened from the event loop.
        EnregistrementMac::proposer(source);
        // La main revient avant la boîte.
        EXPECT_EQ(boites.enregistrements.size(), avant);
        ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == avant + 1; }));
        const auto& d = boites.enregistrements.last();
        EXPECT_EQ(d.nom, c.fichier);
        EXPECT_EQ(d.type.has_value(), c.type);
        // When the downloads folder does not exist, the proposed folder is an empty string rather
        // than a path to nowhere.
        EXPECT_EQ(d.dossier, c.telechargementsLa ? telechargements : QString());
    }
}

TEST_F(LivraisonFixture, uneDestinationImpossibleDonneUnSeulMessage) {
    ecrire(dossier.filePath(u"un-fichier"_qs), "pas un dossier");
    // mkpath creates every level, so rapport.pdf is itself a folder containing "dedans".
    QDir().mkpath(dossier.filePath(u"occupe/rapport.pdf/dedans"_qs));
    struct Cas {
        const char* nom;
        QString destination;
    };
    const Cas cas[] = {
        // Sous un fichier : la copie échoue.
        {"copie impossible", dossier.filePath(u"un-fichier/rapport.pdf"_qs)},
        // Un dossier plein porte le nom : il ne s'efface pas.
        {"retrait impossible", dossier.filePath(u"occupe/rapport.pdf"_qs)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The list and the current message are both reset, so the count of exactly one applies to
        // this case alone.
        erreurs.clear();
        Toasts::partage().fermer();
        boites.aEnregistrer = c.destination;
        const auto avant = boites.enregistrements.size();
        EnregistrementMac::proposer(source, &vue);
        ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == avant + 1; }));
        laisserPasser(50);
        // An ASSERT rather than an EXPECT, because the next line reads the first element and needs
        // it to exist.
        ASSERT_EQ(erreurs.size(), 1);
        EXPECT_FALSE(erreurs[0].isEmpty());
        // isFile() rather than a plain existence check: in the second case the destination does
        // exist, as a folder, and must not have become a file.
        EXPECT_FALSE(QFileInfo(c.destination).isFile());
        EXPECT_EQ(lire(source), "%PDF contenu");
    }
    // A call to the file manager would arrive over the bus with some delay, so the loop runs again
    // before concluding that none was made.
    laisserPasser(100);
    EXPECT_TRUE(faux.montres.isEmpty());
}

// Une copie qui échoue (la source a disparu) laisse le fichier déjà là intact.
TEST_F(LivraisonFixture, uneCopieEchoueeGardeLAncienFichier) {
    const QString destination = telechargements + u"/rapport.pdf"_qs;
    ecrire(destination, "ancien");
    QFile::remove(source);
    boites.aEnregistrer = destination;
    const auto avant = boites.enregistrements.size();
    // The box is still shown although the source is gone; the failure comes only afterwards, at
    // the copy.
    EnregistrementMac::proposer(source, &vue);
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == avant + 1; }));
    laisserPasser(50);
    ASSERT_EQ(erreurs.size(), 1);
    EXPECT_EQ(lire(destination), "ancien");
    // Hidden files are listed too, so a temporary copy under a dotted name would also break the
    // equality.
    EXPECT_EQ(QDir(telechargements).entryList(QDir::Files | QDir::Hidden), QStringList{u"rapport.pdf"_qs})
        << "aucune copie à moitié faite ne reste à côté";
    laisserPasser(100);
    EXPECT_TRUE(faux.montres.isEmpty());
}

TEST_F(LivraisonFixture, sansGestionnaireSurLeBusLeDossierSOuvre) {
    // With the name released, no one on the bus offers the service, which forces the other route:
    // launching a program.
    pair->unregisterService(u"org.freedesktop.FileManager1"_qs);
    const QString destination = telechargements + u"/rapport final.pdf"_qs;
    boites.aEnregistrer = destination;
    EnregistrementMac::proposer(source);
    ASSERT_TRUE(Tests::attendreQue([&] { return !lances.isEmpty(); }));
    // The folder is opened, not the file, and its address is encoded: the "é" of Téléchargements
    // becomes %C3%A9. The space in the file name must not hinder the copy checked next.
    EXPECT_EQ(lances, QStringList{u"xdg-open "_qs + QUrl::fromLocalFile(telechargements).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(lire(destination), "%PDF contenu");
    EXPECT_TRUE(faux.montres.isEmpty());
}

#include "PartagesDuBureauTest.moc"
