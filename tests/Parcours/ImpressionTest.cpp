// Le vrai programme imprime une note dans un fichier : connecté au clavier,
// la note ouverte dans la colonne de l'écran des notes, Ctrl+P, le panneau
// d'impression du bureau mené au clavier (« Print to File (PDF) », le chemin
// tapé, Entrée) ; le PDF écrit se lit par pdftotext et porte le texte de la
// note. Les captures vont dans build/rendus/impression-*.png.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QFileInfo>

using namespace ProgrammeReel;

namespace {

const QString titreAImprimer = u"Point budget du trimestre"_qs;
const QString phraseAImprimer = u"Les chiffres du trimestre sont arrêtés"_qs;

class Impression : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
            GTEST_SKIP() << "pdftotext absent (poppler-utils)";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer();
        const std::string note = R"({"id":"n1","title":")" + titreAImprimer.toStdString() + R"(","text":"# )" +
                                 titreAImprimer.toStdString() + R"(\n\n)" + phraseAImprimer.toStdString() +
                                 R"(.","version":1})";
        serveur.deposer("/notes/n1", note);
    }
    void TearDown() override { serveur.arreter(); }
    QString base() const { return QString::fromStdString(serveur.base()); }
    static QString texteDuPdf(const QString& chemin) {
        QProcess p;
        p.start(u"pdftotext"_qs, {chemin, u"-"_qs});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    ServeurLocal serveur;
};

}  // namespace

TEST_F(Impression, ctrlPImprimeLaNoteDeLaColonneDansLeFichierChoisi) {
    Quorel q(base(), dossier);
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();

    // L'écran des notes, puis la note dans sa colonne.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Notes")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre(titreAImprimer.toStdString(), 30000)) << Accessibilite::decrire(q.pid());
    const auto rangee = Accessibilite::trouver(q.pid(), titreAImprimer.toStdString());
    ASSERT_TRUE(rangee);
    cliquer(rangee->x + rangee->largeur / 2, rangee->y + rangee->hauteur / 2);
    ASSERT_TRUE(q.montre("Titre de la note", 30000)) << Accessibilite::decrire(q.pid());
    capturer(u"impression-note-dans-la-colonne.png"_qs);

    // Ctrl+P : le panneau du bureau, au clavier.
    const QString chemin = dossier.filePath(u"note-imprimee.pdf"_qs);
    touche(u"ctrl+p"_qs);
    ASSERT_TRUE(q.montre("Print", 20000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Print")) << Accessibilite::decrire(q.pid());
    capturer(u"impression-panneau.png"_qs);
    ASSERT_TRUE(q.tabulerJusqua("Output file:", 8) || Accessibilite::focaliser(q.pid(), "Output file:"))
        << Accessibilite::decrire(q.pid());
    // Le chemin relu au bus avant Entrée : sous charge, le serveur X perd parfois une touche.
    touche(u"ctrl+a"_qs);
    ASSERT_TRUE(q.saisir("Output file:", chemin)) << Accessibilite::decrire(q.pid());
    touche(u"Return"_qs);

    ASSERT_TRUE(attendre([&] { return QFileInfo(chemin).size() > 0; }, 30000)) << "rien n'est écrit au chemin choisi\n"
                                                                               << q.journal().toStdString();
    // Le fichier fini (écrit d'un coup) : son texte est celui de la note.
    const QString texte = texteDuPdf(chemin);
    EXPECT_TRUE(texte.contains(phraseAImprimer)) << texte.toStdString();
    EXPECT_TRUE(texte.contains(titreAImprimer)) << texte.toStdString();
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Print")) << "le panneau s'est fermé";
}
