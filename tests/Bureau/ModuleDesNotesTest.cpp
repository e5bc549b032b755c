// Le module des pages de note que charge le programme, chargé ici pour de
// vrai sur l'écran de test : il branche la page des fenêtres de note sur les
// objets de ce processus (le programme de tests les exporte, comme quorel) et
// prépare d'avance une page de l'éditeur dans la réserve du processus, et
// pose les documents des propriétés « fichier ».

#include "Banc.h"

#include "Core/Session/Session.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/ApercuFichierView/VueHTML.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/ModuleDuProgramme.h"
#include "UI/Editeur/Reserve.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/Theme.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <QtGui/QGuiApplication>
#include <QtGui/QOpenGLContext>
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

TEST_F(BancBureau, sousX11LeModuleDesNotesBrancheLaPageDesFenetresEtPrechauffeLEditeur) {
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "hors X11 : la cible tests_bureau_x11 le passe sur l'écran de test";
    // Comme dans quorel, rien n'a demandé le contexte OpenGL commun au lancement.
    ASSERT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    ASSERT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    auto env = QProcessEnvironment::systemEnvironment();
    Tests::pourLeMoteurWeb(env);
    for (const char* cle : {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"})
        if (env.contains(QString::fromLatin1(cle)))
            qputenv(cle, env.value(QString::fromLatin1(cle)).toUtf8());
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

// Le moteur des pages web libère certains de ses objets sous un autre type que
// celui de leur allocation : AddressSanitizer ne s'arrête pas là-dessus.
extern "C" const char* __asan_default_options() {
    // Les modules portent des copies, inertes, des objets du programme qu'ils
    // partagent : seules les copies de tailles différentes sont signalées.
    return "new_delete_type_mismatch=0:detect_odr_violation=1";
}
