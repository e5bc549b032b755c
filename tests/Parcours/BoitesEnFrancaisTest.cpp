// Le vrai programme contre la doublure de ce processus, ses boîtes de fichiers
// menées de dehors (bus d'accessibilité, clavier, souris), son dossier
// personnel dans un dossier temporaire :
// - « Joindre un document » du composeur et l'export Markdown d'une note
//   (« Plus d'actions » de la note ouverte) ouvrent des boîtes en français (« Ouvrir »,
//   « Enregistrer », « Annuler », « Nom de fichier : »), dans le dossier des
//   documents ; l'export s'y écrit ;
// - sans dossier des documents, la boîte s'ouvre dans le dossier personnel,
//   jamais dans le dossier courant du processus ;
// - avec un portail du bureau qui offre ses boîtes de fichiers, elles lui sont
//   demandées (titre, dossier des documents, nom proposé) : l'export s'écrit au
//   fichier qu'il répond, la pièce qu'il répond est jointe, sans boîte de Qt.
// Les captures vont dans build/rendus/boite-*.png, claires et sombres.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <memory>

using namespace ProgrammeReel;

namespace {

// Serves as the stored note's title, its Markdown heading, the name looked up in the interface and
// the base of the proposed file name, so all of these follow if it changes.
const QString titreDeLaNote = u"Comité de pilotage de mars"_qs;
// Appears in the note's text but not in its title: finding it in an exported file shows that the
// body was written, not just the heading.
const QString phraseDeLaNote = u"Le budget du salon est validé"_qs;

// Une boîte de Qt de ce titre, ouverte par le programme, et ses éléments.
std::optional<Accessibilite::Fenetre> boite(long pid, const std::string& titre) {
    // Titles are compared whole and the first match wins. The result is a copy taken at this
    // moment, so a caller waiting for new content has to call again rather than look at the old
    // value.
    for (auto& f : Accessibilite::fenetres(pid))
        if (f.cadre.nom == titre)
            return f;
    return std::nullopt;
}

// The name must match exactly: "Ouvrir" is not found through an element called "Ouvrir dans une
// fenêtre".
bool contient(const Accessibilite::Fenetre& f, const std::string& nom) {
    for (const auto& e : f.elements)
        if (e.nom == nom)
            return true;
    return false;
}

// One line per element for failure messages, for example: push button « Annuler ».
std::string decrire(const Accessibilite::Fenetre& f) {
    std::string s;
    for (const auto& e : f.elements)
        s += e.role + " « " + e.nom + " »\n";
    return s;
}

// Each test creates the folders it needs, opens the portal, then starts its own Quorel as a local
// variable. That local is destroyed at the end of the test body, so before TearDown stops the
// server it talks to.
class BoitesEnFrancais : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp before the server exists; the test body does not run, but
        // TearDown still does.
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        // Clears the stored session so that the program starts on its login form, which connecter
        // relies on.
        Plateforme::StockageCookiesSecrets().effacer();
        serveur = std::make_unique<ServeurLocal>();
        serveur->ajouterCompte(
            {Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur->demarrer("127.0.0.1", 0);
        // The \n\n sits in a raw string, so it reaches the JSON as an escape and becomes a blank
        // line once parsed: the text is "# Comité de pilotage de mars", an empty line, then the
        // sentence. Title and sentence are pasted in without escaping, so neither may contain a
        // quote or a backslash.
        const std::string note = R"({"id":"n1","title":")" + titreDeLaNote.toStdString() + R"(","text":"# )" +
                                 titreDeLaNote.toStdString() + R"(\n\n)" + phraseDeLaNote.toStdString() +
                                 R"(.","version":1})";
        serveur->deposer("/notes/n1", note);
        // Both paths lie inside the temporary folder, but only the personal one is created below.
        // "Documents" is left to each test, because one of them needs it to be absent.
        maison = dossier.filePath(u"maison"_qs);
        documents = QDir(maison).filePath(u"Documents"_qs);
        ASSERT_TRUE(QDir().mkpath(maison));
    }
    void TearDown() override {
        // Null when SetUp skipped the test.
        if (serveur)
            serveur->arreter();
    }
    QString base() const { return QString::fromStdString(serveur->base()); }
    // Starts from an empty set rather than from the system environment, and carries HOME alone, so
    // that the program's personal folder is the temporary one.
    QProcessEnvironment environnement() const {
        QProcessEnvironment env;
        env.insert(u"HOME"_qs, maison);
        return env;
    }
    // Connectée, sur l'écran d'accueil.
    void connecter(Quorel& q) {
        q.seConnecter();
        // A fatal assertion only leaves the function it is in. Each helper's failure therefore has
        // to be checked again by its caller, here and after every call in the tests.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    }
    // Une nouvelle conversation, « + » de son composeur, puis « Joindre un document ».
    void joindre(Quorel& q) {
        // The button is already there when a composer is on screen; a new conversation is opened
        // only when it is missing.
        if (!Accessibilite::trouver(q.pid(), "Ajouter une pièce ou changer de modèle")) {
            ASSERT_TRUE(Accessibilite::presser(q.pid(), "Nouvelle conversation")) << Accessibilite::decrire(q.pid());
            ASSERT_TRUE(q.montre("Ajouter une pièce ou changer de modèle", 15000)) << Accessibilite::decrire(q.pid());
        }
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Ajouter une pièce ou changer de modèle"))
            << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre("Joindre un document", 10000)) << Accessibilite::decrire(q.pid());
        // Looked up again once shown, to get its position. The click goes to the centre: x 100 and
        // width 40 give 120.
        const auto ligne = Accessibilite::trouver(q.pid(), "Joindre un document");
        ASSERT_TRUE(ligne);
        cliquer(ligne->x + ligne->largeur / 2, ligne->y + ligne->hauteur / 2);
    }
    // La note dans sa fenêtre (le menu de sa rangée sur l'écran des notes),
    // puis « Plus d'actions », « Markdown ».
    void exporterEnMarkdown(Quorel& q) {
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Notes")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre(titreDeLaNote.toStdString(), 30000)) << Accessibilite::decrire(q.pid());
        const auto rangee = Accessibilite::trouver(q.pid(), titreDeLaNote.toStdString());
        ASSERT_TRUE(rangee);
        cliquer(rangee->x + rangee->largeur / 2, rangee->y + rangee->hauteur / 2);
        // The title may be carried by several elements, so the role "list item" singles out the
        // row, and the wait lasts until it is visible. Its position is read again afterwards,
        // since the one found in the lambda is gone.
        ASSERT_TRUE(attendre([&] {
            const auto item = Accessibilite::trouver(q.pid(), titreDeLaNote.toStdString(), "list item");
            return item && item->visible;
        })) << Accessibilite::decrire(q.pid());
        const auto item = Accessibilite::trouver(q.pid(), titreDeLaNote.toStdString(), "list item");
        // Button 3 is the right button: it opens the row's context menu.
        xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(item->x + item->largeur / 2),
                 QString::number(item->y + item->hauteur / 2), u"click"_qs, u"3"_qs});
        ASSERT_TRUE(q.montre("Ouvrir dans une fenêtre", 10000)) << Accessibilite::decrire(q.pid());
        const auto ouvrirEnFenetre = Accessibilite::trouver(q.pid(), "Ouvrir dans une fenêtre");
        cliquer(ouvrirEnFenetre->x + ouvrirEnFenetre->largeur / 2, ouvrirEnFenetre->y + ouvrirEnFenetre->hauteur / 2);
        std::optional<Accessibilite::Element> plus;
        ASSERT_TRUE(attendre(
            [&] {
                // Looks for the note's own window: an active frame whose title is not "Quorel".
                // Without this filter, a button of the same name in the main window could be taken
                // instead. The button must also be enabled, which leaves the note up to 30 seconds
                // to load.
                for (const auto& f : Accessibilite::fenetres(q.pid()))
                    if (f.cadre.role == "frame" && f.cadre.nom != "Quorel" && f.cadre.active)
                        for (const auto& e : f.elements)
                            if (e.nom == "Plus d'actions" && e.actif) {
                                // Copied out, because the list of windows lives only as long as
                                // this loop.
                                plus = e;
                                return true;
                            }
                return false;
            },
            30000))
            << Accessibilite::decrire(q.pid());
        cliquer(plus->x + plus->largeur / 2, plus->y + plus->hauteur / 2);
        ASSERT_TRUE(q.montre("Markdown", 10000)) << Accessibilite::decrire(q.pid());
        const auto markdown = Accessibilite::trouver(q.pid(), "Markdown");
        ASSERT_TRUE(markdown);
        cliquer(markdown->x + markdown->largeur / 2, markdown->y + markdown->hauteur / 2);
    }
    std::optional<Accessibilite::Fenetre> attendreLaBoite(Quorel& q, const std::string& titre) {
        std::optional<Accessibilite::Fenetre> f;
        // The frame can be listed before its contents, hence the wait for "Annuler". The outcome
        // of the wait is not reported: after 20 seconds the caller gets the last state seen, which
        // is empty if no box has this title.
        attendre(
            [&] {
                f = boite(q.pid(), titre);
                return f && contient(*f, "Annuler");
            },
            20000);
        return f;
    }

    Tests::PortailDeTest portail;
    // Holds the personal folder and is also handed to each Quorel.
    QTemporaryDir dossier;
    QString maison;
    QString documents;
    std::unique_ptr<ServeurLocal> serveur;
};

}  // namespace

TEST_F(BoitesEnFrancais, laPieceJointeEtLExportSOuvrentEnFrancaisDansLesDocuments) {
    // This folder name exists only under "Documents", so seeing it in a box proves which folder
    // the box opened in.
    ASSERT_TRUE(QDir().mkpath(QDir(documents).filePath(u"Dossiers de Zoé"_qs)));
    ASSERT_TRUE(portail.ouvrir(false));
    Quorel q(base(), dossier, {}, environnement());
    connecter(q);
    ASSERT_FALSE(HasFatalFailure());

    // La pièce jointe : une boîte d'ouverture en français, dans les documents.
    joindre(q);
    ASSERT_FALSE(HasFatalFailure());
    auto ouverture = attendreLaBoite(q, "Joindre un document");
    ASSERT_TRUE(ouverture) << Accessibilite::decrire(q.pid());
    // The box is fetched anew on each try, since the file list may fill in after the buttons.
    ASSERT_TRUE(attendre([&] {
        ouverture = boite(q.pid(), "Joindre un document");
        return ouverture && contient(*ouverture, "Dossiers de Zoé");
    })) << "la boîte ne montre pas le dossier des documents\n"
        << decrire(*ouverture);
    for (const char* texte : {"Ouvrir", "Annuler", "Nom de fichier :", "Voir dans :"})
        EXPECT_TRUE(contient(*ouverture, texte)) << texte << "\n" << decrire(*ouverture);
    for (const char* anglais : {"Open", "Cancel", "File name:", "Look in:"})
        EXPECT_FALSE(contient(*ouverture, anglais)) << anglais;
    capturer(u"boite-joindre-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"boite-joindre-sombre.png"_qs);
    // Back to light before the next box, otherwise boite-exporter-clair.png would be captured
    // dark.
    portail.definirSchema(2);
    touche(u"Escape"_qs);
    // The export that follows clicks at screen positions, which a box still open could cover.
    ASSERT_TRUE(attendre([&] { return !boite(q.pid(), "Joindre un document"); })) << Accessibilite::decrire(q.pid());

    exporterEnMarkdown(q);
    ASSERT_FALSE(HasFatalFailure());

    auto enregistrement = attendreLaBoite(q, "Exporter la note");
    ASSERT_TRUE(enregistrement) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] {
        enregistrement = boite(q.pid(), "Exporter la note");
        return enregistrement && contient(*enregistrement, "Dossiers de Zoé");
    })) << decrire(*enregistrement);
    for (const char* texte : {"Enregistrer", "Annuler", "Nom de fichier :", "Voir dans :"})
        EXPECT_TRUE(contient(*enregistrement, texte)) << texte << "\n" << decrire(*enregistrement);
    for (const char* anglais : {"Save", "Cancel", "File name:", "Look in:"})
        EXPECT_FALSE(contient(*enregistrement, anglais)) << anglais;
    capturer(u"boite-exporter-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"boite-exporter-sombre.png"_qs);
    portail.definirSchema(2);

    // Entrée garde le nom proposé : l'export s'écrit dans les documents.
    ASSERT_TRUE(q.aLeClavier("Enregistrer")) << decrire(*enregistrement);
    touche(u"Return"_qs);
    QString ecrit;
    ASSERT_TRUE(attendre(
        [&] {
            // The folder held no file before, so any .md found is the export. An empty one does
            // not count yet: it may have been created but not written.
            const auto md = QDir(documents).entryInfoList({u"*.md"_qs}, QDir::Files);
            if (md.isEmpty() || md.first().size() == 0)
                return false;
            ecrit = md.first().absoluteFilePath();
            return true;
        },
        30000))
        << "rien n'est écrit dans " << documents.toStdString() << "\n"
        << q.journal().toStdString();
    QFile f(ecrit);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(phraseDeLaNote)) << ecrit.toStdString();
}

TEST_F(BoitesEnFrancais, sansDossierDesDocumentsLaBoiteSOuvreDansLeDossierPersonnel) {
    // Le dossier personnel sans « Documents » ; le dossier courant du
    // processus (celui du test) en a un autre.
    ASSERT_TRUE(QDir().mkpath(QDir(maison).filePath(u"Rangements de Zoé"_qs)));
    // Guards the premise: with a "Documents" folder present, the box could open there and the test
    // would no longer cover the fallback.
    ASSERT_FALSE(QFileInfo::exists(documents));
    ASSERT_TRUE(portail.ouvrir(false));
    Quorel q(base(), dossier, {}, environnement());
    connecter(q);
    ASSERT_FALSE(HasFatalFailure());
    joindre(q);
    ASSERT_FALSE(HasFatalFailure());
    auto ouverture = attendreLaBoite(q, "Joindre un document");
    ASSERT_TRUE(ouverture) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] {
        ouverture = boite(q.pid(), "Joindre un document");
        return ouverture && contient(*ouverture, "Rangements de Zoé");
    })) << "la boîte ne montre pas le dossier personnel\n"
        << decrire(*ouverture);
    touche(u"Escape"_qs);
    EXPECT_TRUE(attendre([&] { return !boite(q.pid(), "Joindre un document"); }));
}

TEST_F(BoitesEnFrancais, avecLePortailDuBureauLesBoitesLuiSontDemandees) {
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString rapport = QDir(documents).filePath(u"rapport-du-salon.txt"_qs);
    {
        // The block closes the file, and so flushes it, before the program has to read it.
        QFile f(rapport);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Stand B12, 40 visiteurs.\n");
    }
    portail.offrirLesFichiers();
    ASSERT_TRUE(portail.ouvrir(false));
    Quorel q(base(), dossier, {}, environnement());
    connecter(q);
    ASSERT_FALSE(HasFatalFailure());

    // La pièce jointe : le fichier répondu est joint, sans boîte de Qt.
    portail.repondre(rapport);
    joindre(q);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(attendre([&] { return !portail.boites().isEmpty(); }, 20000)) << "le portail n'est pas demandé\n"
                                                                              << Accessibilite::decrire(q.pid());
    const auto ouverture = portail.boites().first();
    EXPECT_EQ(ouverture.methode, u"OpenFile"_qs);
    EXPECT_EQ(ouverture.titre, u"Joindre un document"_qs);
    EXPECT_TRUE(attendre(
        [&] {
            // Matches part of the name, without the extension, so the attachment may be labelled
            // with other text around it.
            for (const auto& e : Accessibilite::elements(q.pid()))
                if (e.nom.find("rapport-du-salon") != std::string::npos)
                    return true;
            return false;
        },
        15000))
        << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(boite(q.pid(), "Joindre un document"));

    // L'export : le portail reçoit le titre, les documents et le nom proposé ;
    // la note s'écrit au fichier qu'il répond, sans boîte de Qt.
    const QString exporte = QDir(documents).filePath(u"pilotage-exporte.md"_qs);
    // Differs from the proposed name, "Comité de pilotage de mars.md": a file written here shows
    // that the program follows the portal's answer and not its own proposal.
    portail.repondre(exporte);
    exporterEnMarkdown(q);
    ASSERT_FALSE(HasFatalFailure());
    // Requests accumulate in order: index 0 is still the attachment, index 1 is the export.
    ASSERT_TRUE(attendre([&] { return portail.boites().size() >= 2; }, 20000)) << "le portail n'est pas demandé\n"
                                                                               << Accessibilite::decrire(q.pid());
    const auto enregistrement = portail.boites().at(1);
    EXPECT_EQ(enregistrement.methode, u"SaveFile"_qs);
    EXPECT_EQ(enregistrement.titre, u"Exporter la note"_qs);
    EXPECT_EQ(enregistrement.dossier, documents);
    EXPECT_EQ(enregistrement.nom, titreDeLaNote + u".md"_qs);
    // The size is 0 for a missing file as well as for an empty one, so one test covers both.
    ASSERT_TRUE(attendre([&] { return QFileInfo(exporte).size() > 0; }, 30000)) << q.journal().toStdString();
    {
        QFile f(exporte);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(phraseDeLaNote));
    }
    EXPECT_FALSE(boite(q.pid(), "Exporter la note"));

    // Exactly one request per action: neither box was asked for twice.
    EXPECT_EQ(portail.boites().size(), 2);
}
