// Le module des pages de note que charge le programme, chargé ici pour de
// vrai sur l'écran de test : il branche la page des fenêtres de note sur les
// objets de ce processus (le programme de tests les exporte, comme quorel) et
// prépare d'avance une page de l'éditeur dans la réserve du processus, et
// pose les documents des propriétés « fichier ».

#include "Banc.h"

#include "Core/Session/Session.h"
#include "Plateforme/Impression/Imprimante.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/ApercuFichierView/VueHTML.h"
#include "UI/Application/CommandesQuorel.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/ModuleDuProgramme.h"
#include "UI/Editeur/Reserve.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/NotesView/PageDeLaColonne.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/Theme.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QVBoxLayout>

#include <QtGui/QGuiApplication>
#include <QtGui/QOpenGLContext>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRendererInterface>
#include <QtQuickWidgets/QQuickWidget>
#include <QtWidgets/QLabel>

using Tests::BancBureau;

namespace {

ProprieteDeNote proprieteFichier() {
    ProprieteDeNote p;
    p.cle = QStringLiteral("pieces");
    p.type = QStringLiteral("fichier");
    p.multiple = true;
    return p;
}

// Le moteur web de ce processus réglé comme celui du programme sur l'écran de test.
void preparerLeMoteurWeb() {
    auto env = QProcessEnvironment::systemEnvironment();
    Tests::pourLeMoteurWeb(env);
    for (const char* cle : {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"})
        if (env.contains(QString::fromLatin1(cle)))
            qputenv(cle, env.value(QString::fromLatin1(cle)).toUtf8());
}

bool montreUnePageDeNote(QWidget* page) {
    if (!page)
        return false;
    for (auto* w : page->findChildren<QWidget*>())
        if (qstrcmp(w->metaObject()->className(), "PageNote") == 0)
            return true;
    return false;
}

// La feuille d'aperçu montre une page servie dans la vue HTML que pose le
// module, sur le vrai moteur : la page paraît, un lien cliqué ou un script qui
// change l'adresse ne l'emmènent nulle part.
void apercuDUnePageServie(ServeurLocal& serveur, Session& session) {
    ASSERT_TRUE(ApercuFichierSheet::fabriqueHTML());
    const std::string ailleurs = serveur.base() + "/ailleurs";
    const std::string page = "<p id=\\\"p\\\">Bonjour</p><a id=\\\"l\\\" href=\\\"" + ailleurs + "\\\">Ailleurs</a>";
    serveur.scripter("GET", "/api/files/f1/preview",
                     {200,
                      R"({"file":{"id":"f1","filename":"page.html","format":"html","bytes":10},)"
                      R"("preview":{"kind":"html","html":")" +
                          page + R"("}})",
                      {},
                      {},
                      false,
                      1});
    GeneratedFile fichier;
    fichier.id = QStringLiteral("f1");
    fichier.filename = QStringLiteral("page.html");
    fichier.format = QStringLiteral("html");
    ApercuFichierSheet feuille(session, fichier);
    feuille.resize(680, 640);
    feuille.show();
    VueHTML* vue = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] { return (vue = feuille.findChild<VueHTML*>()) != nullptr; }, 20000));
    EXPECT_EQ(vue->parentWidget()->height(), ApercuFichierSheet::hauteurHTML);
    const auto lire = [&](const QString& script) {
        QVariant resultat;
        bool fini = false;
        vue->page()->evaluer(script, [&](const QVariant& v) {
            resultat = v;
            fini = true;
        });
        EXPECT_TRUE(Tests::attendreQue([&] { return fini; }, 20000));
        return resultat.toString();
    };
    const QString texte =
        QStringLiteral("String(document.getElementById('p') && document.getElementById('p').textContent)");
    ASSERT_TRUE(Tests::attendreQue([&] { return lire(texte) == u"Bonjour"_qs; }, 20000));
    EXPECT_EQ(lire(QStringLiteral("location.protocol")), u"data:"_qs);
    EXPECT_FALSE(vue->barriere().attendLaPage);
    lire(QStringLiteral("document.getElementById('l').click(); ''"));
    lire(QStringLiteral("location.href = '") + QString::fromStdString(ailleurs) + QStringLiteral("'; ''"));
    // Laissé le temps d'une navigation, rien n'est parti vers l'autre adresse.
    QTest::qWait(500);
    EXPECT_EQ(lire(texte), u"Bonjour"_qs);
    EXPECT_EQ(lire(QStringLiteral("location.protocol")), u"data:"_qs);
    for (const auto& r : serveur.requetes())
        EXPECT_NE(r.chemin, "/ailleurs");
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(&feuille, aspect);
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        feuille.grab().save(QDir(QStringLiteral(QUOREL_RENDUS))
                                .filePath(QStringLiteral("apercu-html-") +
                                          (aspect == Aspect::sombre ? u"sombre"_qs : u"clair"_qs) + u".png"_qs));
    }
}

}  // namespace

// Les noms que Mesa donne à ses rendus par le processeur, et ceux de vrais pilotes.
TEST(RenduOpenGL, seulsLesRendusDuProcesseurSontLogiciels) {
    const struct {
        const char* nom;
        bool logiciel;
    } cas[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ModuleDuProgramme::renduLogiciel(c.nom), c.logiciel) << c.nom;
}

TEST_F(BancBureau, sousX11LeModuleDesNotesBrancheLaPageDesFenetresEtPrechauffeLEditeur) {
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
    // Comme dans quorel, rien n'a demandé le contexte OpenGL commun au lancement.
    ASSERT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    ASSERT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    preparerLeMoteurWeb();
    ServeurLocal serveur;
    serveur.ajouterCompte({"zoe@example.org", "correct cheval", "Zoé", false});
    serveur.demarrer();
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point budget","text":"# Point budget\n\nLes chiffres",)"
                                 R"("version":1})");
    Session session(QUrl(QString::fromStdString(serveur.base())));
    Tests::attendre(session.connexion(QStringLiteral("zoe@example.org"), QStringLiteral("correct cheval")));
    ASSERT_TRUE(session.etat().est(Session::Etat::Genre::pret));
    const auto provisoire = [](const PageEnFenetre&, QWidget* parent) -> QWidget* {
        auto* cadre = new QLabel(QStringLiteral("Cadre provisoire"), parent);
        cadre->setObjectName(QStringLiteral("provisoire"));
        return cadre;
    };
    ASSERT_FALSE(FenetreNote::fabriqueDePage());
    ASSERT_EQ(Reserve::partagee(), nullptr);
    // Ce que le programme a posé avant le module y reste : le module n'en refait pas sa copie.
    QStringList ouvertes;
    FenetrePrincipale::ouvrir = [&](const QString& scene, const QString& valeur) { ouvertes << scene + u':' + valeur; };
    {
        ModuleDuProgramme module(ModuleDuProgramme::notes, QStringLiteral(QUOREL_MODULE_NOTES_DE_TEST));
        ASSERT_TRUE(module.brancher(&session));
        EXPECT_TRUE(module.branche());
        // Créé avant le module : le moteur web partage ses contextes avec lui.
        ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
        EXPECT_TRUE(QOpenGLContext::globalShareContext()->isValid());
        ASSERT_TRUE(FenetrePrincipale::ouvrir);
        FenetrePrincipale::ouvrir(u"note"_qs, u"n9"_qs);
        EXPECT_EQ(ouvertes, QStringList{u"note:n9"_qs});
        EXPECT_TRUE(FenetreNote::fabriqueDePage());
        // Une propriété « fichier » montre ses documents.
        EXPECT_NE(LigneProprieteVue(&session.api(), proprieteFichier(), false, false, std::nullopt, {}, {}, {}).fichiers(),
                  nullptr);
        // La réserve du processus, avec une page de l'éditeur déjà chargée.
        ASSERT_NE(Reserve::partagee(), nullptr);
        EXPECT_EQ(Reserve::partagee()->libres(), 1);
        {
            FenetreNote fenetre(QStringLiteral("n1"), session, provisoire, nullptr);
            fenetre.resize(500, 560);
            fenetre.show();
            ASSERT_TRUE(Tests::attendreQue([&] { return fenetre.page() != nullptr; }, 20000));
            EXPECT_NE(fenetre.page()->objectName(), u"provisoire"_qs);
            EXPECT_TRUE(montreUnePageDeNote(fenetre.page()));
            // Sur l'écran de test, OpenGL est rendu par le processeur : la page
            // web se peint sans texture, et la fenêtre ne se recompose pas en
            // entier à chaque image d'un petit rectangle.
            const auto vues = fenetre.findChildren<QQuickWidget*>();
            ASSERT_FALSE(vues.isEmpty());
            for (QQuickWidget* vue : vues)
                EXPECT_EQ(vue->quickWindow()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software)
                    << vue->metaObject()->className();
            // La page prise à la réserve ; une de rechange s'y prépare.
            EXPECT_TRUE(Tests::attendreQue([] { return Reserve::partagee()->libres() == 1; }));
        }
        // La page partie, sa vue revient à la réserve.
        EXPECT_TRUE(Tests::attendreQue([] { return Reserve::partagee()->libres() == 2; }));
        EXPECT_TRUE(module.brancher(&session));
        apercuDUnePageServie(serveur, session);
    }
    // Sans le module, la feuille d'aperçu n'a plus de vue HTML.
    EXPECT_FALSE(ApercuFichierSheet::fabriqueHTML());
    EXPECT_EQ(LigneProprieteVue(&session.api(), proprieteFichier(), false, false, std::nullopt, {}, {}, {}).fichiers(),
              nullptr);
    // Le module défait : les fenêtres reprennent leur page provisoire, la réserve part.
    EXPECT_FALSE(FenetreNote::fabriqueDePage());
    EXPECT_EQ(Reserve::partagee(), nullptr);
    FenetreNote fenetre(QStringLiteral("n1"), session, provisoire, nullptr);
    fenetre.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return fenetre.page() != nullptr; }, 20000));
    EXPECT_EQ(fenetre.page()->objectName(), u"provisoire"_qs);
    FenetrePrincipale::ouvrir = {};
    serveur.arreter();
}

namespace {

// Les commandes de la page dans la colonne : ses actions, par leur texte.
QAction* actionDeLaPage(QWidget* page, const QString& texte) {
    for (auto* w : page->findChildren<QWidget*>())
        if (qstrcmp(w->metaObject()->className(), "PageNote") == 0)
            for (QAction* a : w->actions())
                if (a->text() == texte)
                    return a;
    return nullptr;
}

bool montreSaRecherche(QWidget* page) {
    for (auto* w : page->findChildren<QWidget*>())
        if (qstrcmp(w->metaObject()->className(), "BarreDeRechercheDeNote") == 0 && w->isVisible())
            return true;
    return false;
}

}  // namespace

// Une note ouverte dans la colonne de la fenêtre principale : ses menus
// offrent les commandes de la note (la transcription quand elle en a une) et en
// portent les touches, que la page ne leur dispute pas ; Ctrl+P imprime la note.
// Sans note, ou une autre fenêtre active, les commandes sont grises.
TEST_F(BancBureau, sousX11LesMenusDeLaPrincipaleCommandentLaNoteDeLaColonne) {
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
    preparerLeMoteurWeb();
    ServeurLocal serveur;
    serveur.ajouterCompte({"zoe@example.org", "correct cheval", "Zoé", false});
    serveur.demarrer();
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point budget","text":"# Point budget\n\nLes chiffres du )"
                                 R"(trimestre","version":1,"annexes":[{"kind":"transcription","chars":120}]})");
    Session session(QUrl(QString::fromStdString(serveur.base())));
    Tests::attendre(session.connexion(QStringLiteral("zoe@example.org"), QStringLiteral("correct cheval")));
    ASSERT_TRUE(session.etat().est(Session::Etat::Genre::pret));
    const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
    Plateforme::ImprimanteEnPdf imprimante(pdf);
    Plateforme::Imprimante::installer(&imprimante);
    {
        ModuleDuProgramme module(ModuleDuProgramme::notes, QStringLiteral(QUOREL_MODULE_NOTES_DE_TEST));
        ASSERT_TRUE(module.brancher(&session));
        ASSERT_TRUE(PagesDeLaColonne::fabrique());
        QMainWindow principale;
        principale.resize(900, 700);
        auto* commandes = new CommandesQuorel(principale.menuBar(), IntentionsMac::partagees(), MisesAJour::partagee(),
                                              session, [] {});
        auto* centre = new QWidget;
        auto* pile = new QVBoxLayout(centre);
        pile->setContentsMargins(0, 0, 0, 0);
        principale.setCentralWidget(centre);
        principale.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
        principale.activateWindow();
        ASSERT_TRUE(Tests::attendreQue([&] { return QApplication::activeWindow() == &principale; }));
        const QStringList noms = {u"Imprimer…"_qs, u"Rechercher dans la note…"_qs, u"Demander à l'assistant"_qs,
                                  u"Transcription"_qs};
        const auto actives = [&] {
            QStringList l;
            for (const QString& nom : noms)
                if (commandes->commande(nom)->isEnabled())
                    l << nom;
            return l;
        };
        Tests::tourDeBoucle();
        EXPECT_EQ(actives(), QStringList()) << "sans note, rien à commander";

        ArgumentsDePage a;
        QObject proprietaire;
        a.note = Tests::attendre(session.api().note(&proprietaire, u"n1"_qs, std::nullopt));
        a.chemins = {CheminDossier{}};
        QWidget* page = PagesDeLaColonne::fabrique()(a, centre);
        pile->addWidget(page);
        page->show();
        ASSERT_TRUE(Tests::attendreQue([&] { return actives() == noms; }, 20000))
            << actives().join(u", ").toStdString();
        // Les touches sont aux menus : la page ne garde pas les siennes.
        for (const QString& nom : noms) {
            QAction* aLaPage = actionDeLaPage(page, nom);
            ASSERT_TRUE(aLaPage) << nom.toStdString();
            EXPECT_TRUE(aLaPage->shortcut().isEmpty()) << nom.toStdString();
            EXPECT_FALSE(commandes->commande(nom)->shortcut().isEmpty()) << nom.toStdString();
        }
        // Ctrl+F, du menu, ouvre la recherche de la note.
        page->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(Tests::attendreQue([&] { return montreSaRecherche(page); }));
        // Ctrl+P, du menu, imprime la note de la colonne.
        QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
        ASSERT_TRUE(Tests::attendreQue([&] { return QFileInfo(pdf).size() > 0; }, 30000)) << "rien d'imprimé";
        EXPECT_EQ(imprimante.demandes(), 1);
        QProcess lecture;
        lecture.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        lecture.waitForFinished(20000);
        EXPECT_TRUE(QString::fromUtf8(lecture.readAllStandardOutput()).contains(u"Les chiffres du trimestre"_qs));

        // Une autre fenêtre active : plus rien à commander d'ici.
        QWidget autre;
        autre.resize(200, 100);
        autre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&autre));
        autre.activateWindow();
        ASSERT_TRUE(Tests::attendreQue([&] { return QApplication::activeWindow() == &autre; }));
        EXPECT_TRUE(Tests::attendreQue([&] { return actives().isEmpty(); }));
        delete page;
        Tests::tourDeBoucle();
    }
    Plateforme::Imprimante::installer(nullptr);
    serveur.arreter();
}

// Le moteur des pages web libère certains de ses objets sous un autre type que
// celui de leur allocation : AddressSanitizer ne s'arrête pas là-dessus.
extern "C" const char* __asan_default_options() {
    // Les modules portent des copies, inertes, des objets du programme qu'ils
    // partagent : seules les copies de tailles différentes sont signalées.
    return "new_delete_type_mismatch=0:detect_odr_violation=1";
}
