// La carte d'un bloc de fichier dans un vrai aperçu de blocs, contre la
// doublure : un clic télécharge le fichier par l'ouvreur de la carte (le rouet
// sur elle seule, un second clic sans effet), l'aperçu paraît et sa fermeture
// efface la copie ; la carte partie en route ne laisse rien.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/EditeurBlocs/ApercuDeBlocs.h"
#include "UI/EditeurBlocs/CartesDeBloc.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

using namespace std::chrono_literals;

namespace {

// The other fields of the block keep their defaults; the two strings are taken by value and moved
// in, so the callers' literals are copied once at most.
BlocNote fichier(QString texte, QString cible) {
    BlocNote b;
    b.nature = NatureBloc::fichier;
    b.texte = std::move(texte);
    b.cible = std::move(cible);
    return b;
}

class CarteContreLaDoublure : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toast holder is shared by the whole process. A toast left by an earlier test would
        // make the final checks on courant() fail here.
        Toasts::partage().fermer();
        // Comme le module des notes.
        CarteDeFichierJoint::definirApercu(
            [](OuvreurDeFichierJoint* ouvreur, QWidget* vue) { new ApercuDeFichierJoint(ouvreur, vue); });
    }
    void TearDown() override {
        // The factory is static, so without this reset it would outlive the fixture and serve the
        // tests that follow.
        CarteDeFichierJoint::definirApercu({});
        Toasts::partage().fermer();
        BancBail::TearDown();
    }
    // Un aperçu de blocs (celui des versions), ses rangées sur le client du banc.
    std::unique_ptr<ApercuDeBlocs> apercuDe(QList<BlocNote> blocs) {
        // The callback fills in the parameters of a row by reference; the row number is ignored,
        // so the rows share the client api1.
        auto apercu = std::make_unique<ApercuDeBlocs>(std::move(blocs), nullptr,
                                                      [this](qsizetype, ParametresDeRangee& p) { p.api = api1.get(); });
        apercu->resize(520, 400);
        apercu->show();
        // Lets the show and layout events through first: the click aims at a pixel of the laid-out
        // button, and rouet() reads real visibility.
        QApplication::processEvents();
        return apercu;
    }
    static CarteDeFichierJoint* carte(ApercuDeBlocs& apercu, qsizetype i) {
        // Null when the content of the row is not a file card, hence the ASSERT_TRUE before use in
        // the first test. The index must be that of an existing row.
        return qobject_cast<CarteDeFichierJoint*>(apercu.rangee(i)->contenu());
    }
    // isVisible() also asks that the ancestors be shown, so this depends on the show() done in
    // apercuDe.
    static bool rouet(CarteDeFichierJoint* c) { return c->findChild<QWidget*>(u"rouetDuFichier"_qs)->isVisible(); }
    static void cliquer(CarteDeFichierJoint* c) {
        // Aims 12 pixels in from the right edge and 12 down: (188, 12) on a button 200 wide.
        QTest::mouseClick(c->bouton(), Qt::LeftButton, {}, QPoint(c->bouton()->width() - 12, 12));
    }
    // Lists folders named after the file id, a dot and a suffix: "f_defait.ab" counts for
    // f_defait, "f_defait2.ab" does not.
    static QStringList copiesDe(const QString& id) {
        return QDir(FichiersPoses::dossierFichiersJoints())
            .entryList({id + u".*"_qs}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

}  // namespace

TEST_F(CarteContreLaDoublure, unClicOuvreLApercuEtSaFermetureEffaceLaCopie) {
    // The 500 ms delay keeps the download under way while the checks on the spinner and the second
    // click run.
    serveur.scripter("GET", "/api/files/f_carte", {200, "Ordre du jour", {{"Content-Type", "text/plain"}}, 500ms});
    // The first target has a space on both sides, yet the request is expected on the bare path.
    auto apercu = apercuDe(
        {fichier(u"ordre.txt"_qs, u" /api/files/f_carte "_qs), fichier(u"autre.txt"_qs, u"/api/files/f_autre"_qs)});
    CarteDeFichierJoint* premiere = carte(*apercu, 0);
    CarteDeFichierJoint* seconde = carte(*apercu, 1);
    ASSERT_TRUE(premiere && seconde);
    cliquer(premiere);
    EXPECT_TRUE(premiere->attend());
    EXPECT_TRUE(rouet(premiere));
    EXPECT_FALSE(rouet(seconde));
    // Deux clics rapides : un seul téléchargement.
    cliquer(premiere);
    auto* vue = premiere->findChild<ApercuDeFichierJoint*>();
    ASSERT_TRUE(vue);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->feuille() != nullptr; }));
    EXPECT_FALSE(rouet(premiere));
    EXPECT_EQ(requetesSur("/api/files/f_carte").size(), 1u);
    EXPECT_TRUE(requetesSur("/api/files/f_autre").empty());
    // The path is kept before closing, since the sheet that gives it is not to be used afterwards.
    const QString copie = vue->feuille()->chemin();
    EXPECT_EQ(QFileInfo(copie).fileName(), u"ordre.txt"_qs);
    ASSERT_TRUE(QFileInfo::exists(copie));
    vue->feuille()->close();
    QApplication::processEvents();
    EXPECT_FALSE(premiere->ouvreur()->apercu());
    // Looks at the folder that held the copy, so an empty folder left behind fails too.
    EXPECT_FALSE(QDir(QFileInfo(copie).absolutePath()).exists());
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(CarteContreLaDoublure, laCarteDefaiteEnRouteNeLaisseRien) {
    serveur.scripter("GET", "/api/files/f_defait", {200, "contenu", {{"Content-Type", "text/plain"}}, 400ms});
    auto apercu = apercuDe({fichier(u"defait.txt"_qs, u"/api/files/f_defait"_qs)});
    cliquer(carte(*apercu, 0));
    // Without a download in progress at this point, the rest of the test would prove nothing.
    ASSERT_TRUE(carte(*apercu, 0)->attend());
    apercu.reset();
    // The reply is due after 400 ms. Waiting 700 leaves it some 300 ms to do harm, by a toast or a
    // copy, before the checks.
    laisserPasser(700);
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_TRUE(copiesDe(u"f_defait"_qs).isEmpty());
    // A preview sheet could be a window of its own, outside the destroyed widget tree, so the
    // search covers the top-level windows of the application.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<FeuilleApercuFichier*>(w) && w->isVisible());
}
