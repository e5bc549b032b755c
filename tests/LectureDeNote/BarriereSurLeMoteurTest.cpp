// La barrière sur le vrai moteur, contre la page de lecture de la doublure du
// service : chaque lien cliqué pour de vrai, le script, le formulaire, le
// rafraîchissement et le cadre sans effet, une page de 3 Mo, le menu qui
// ne fait que copier, le rendu tué par son pid.

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/LectureDeNote/BarriereDeLecture.h"
#include "tests/commun/Attendre.h"
#include "tests/commun/MoteurWebDeTest.h"
#include "tests/commun/Signaux.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>

using namespace Plateforme;
using C = CibleDeLienDeLecture;

namespace {

// Le moteur web est lent à démarrer : une attente plus longue que celle par défaut.
bool attendreQue(const std::function<bool()>& fait, int limiteMs = 30000) {
    return Tests::attendreQue(fait, limiteMs);
}

// Les menus montrés pendant qu'il écoute.
class CompteurDeMenus final : public QObject {
public:
    explicit CompteurDeMenus(QList<QMenu*>& menus) : menus_(menus) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* m = qobject_cast<QMenu*>(o))
                menus_.append(m);
        return false;
    }

private:
    QList<QMenu*>& menus_;
};

class BarriereSurLeMoteur : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        adresse = QUrl(QString::fromStdString(serveur.base()));
        api = std::make_unique<API>(adresse);
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, QStringLiteral("zoe@example.org"),
                                              QStringLiteral("correct cheval pile agrafe"))),
                  API::Connexion::etablie);
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Réunion d'équipe","text":"Ordre du jour","version":1})");
        // La page piégée de la doublure : un lien de chaque sorte, rangée par rangée.
        serveur.deposer("/lectureDEssai", "true");
        html = Tests::attendre(api->lectureDeNote(&proprietaire, QStringLiteral("n1"), ThemeDeLecture::clair));
        vue = std::make_unique<VueWebMoteur>();
        barriere = std::make_unique<BarriereDeLecture>(vue.get());
        barriere->brancher([this](const C& c) { liens.append(c); }, [this] { ++rendues; }, [this] { ++echecs; });
        fenetre.resize(640, 480);
        vue->widget()->setParent(&fenetre);
        vue->widget()->resize(640, 480);
        fenetre.show();
    }
    void TearDown() override {
        barriere.reset();
        vue.reset();
        api.reset();
        serveur.arreter();
    }
    QWebEnginePage* page() { return static_cast<QWebEngineView*>(vue->widget())->page(); }
    void chaqueLienDevientSonGeste(const QString& page);
    // Clique au milieu de la rangée `n` (40 pixels chacune) de la page.
    void cliquer(int n) {
        QWidget* cible = vue->widget()->focusProxy();
        ASSERT_NE(cible, nullptr);
        QTest::mouseClick(cible, Qt::LeftButton, {}, QPoint(60, 40 * n + 20));
    }
    // La base de la page : l'origine du service et "/".
    QUrl base() const { return QUrl(adresse.toString(QUrl::RemoveUserInfo | QUrl::RemovePath) + u'/'); }

    ServeurLocal serveur;
    QUrl adresse;
    std::unique_ptr<API> api;
    QObject proprietaire;
    QString html;
    QWidget fenetre;
    std::unique_ptr<VueWebMoteur> vue;
    std::unique_ptr<BarriereDeLecture> barriere;
    QList<C> liens;
    int rendues = 0;
    int echecs = 0;
};

}  // namespace

void BarriereSurLeMoteur::chaqueLienDevientSonGeste(const QString& page) {
    barriere->charger(page, base());
    ASSERT_TRUE(attendreQue([&] { return rendues == 1; }));
    // Le moteur ne prend les clics qu'une fois la page peinte : le texte de sa
    // première rangée à l'écran.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    ASSERT_TRUE(attendreQue([&] { return Tests::textePeint(vue->widget(), QRect(0, 0, 320, 40)); }));
    // Sans script, le titre reste celui de la page ; le rafraîchissement et le
    // cadre n'ont mené nulle part.
    EXPECT_EQ(this->page()->title(), u"Réunion d'équipe");

    const QList<C> attendus = {
        C{C::Note{QStringLiteral("n-autre"), QStringLiteral("suite01")}},
        C{C::Fichier{QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd")}},
        C{C::Externe{QStringLiteral("https://exemple.org/ailleurs")}},
    };
    for (int n = 0; n < attendus.size(); ++n) {
        cliquer(n);
        ASSERT_TRUE(attendreQue([&] { return liens.size() == n + 1; })) << n;
        EXPECT_EQ(liens.back(), attendus[n]);
    }
    // La nouvelle fenêtre : un clic vers ailleurs, aucune fenêtre.
    cliquer(4);
    ASSERT_TRUE(attendreQue([&] { return liens.size() == 4; }));
    EXPECT_EQ(liens.back(), C{C::Externe{QStringLiteral("https://exemple.org/fenetre")}});
    // Le formulaire envoyé : annulé sans geste ; l'ancre : la page défile.
    cliquer(5);
    cliquer(3);
    ASSERT_TRUE(attendreQue([&] { return this->page()->scrollPosition().y() > 1000; }));
    EXPECT_EQ(liens.size(), 4);
    EXPECT_EQ(this->page()->title(), u"Réunion d'équipe");
    EXPECT_EQ(echecs, 0);
    EXPECT_EQ(rendues, 1);

    // La même page donnée encore : rien n'est rechargé, la page garde sa place.
    barriere->charger(page, base());
    QTest::qWait(0);
    EXPECT_GT(this->page()->scrollPosition().y(), 1000);
}

TEST_F(BarriereSurLeMoteur, ChaqueLienDevientSonGesteLaPageResteLaSienne) {
    chaqueLienDevientSonGeste(html);
}

TEST_F(BarriereSurLeMoteur, UnePageDeTroisMegaOctetsGardeSesGestesSurLaBaseDuService) {
    // Trop longue pour setHtml : la vue la sert elle-même, et ses liens se
    // lisent toujours contre l'origine du service.
    QString grosse = html;
    const qsizetype fin = grosse.lastIndexOf(QStringLiteral("</body>"));
    ASSERT_GT(fin, 0);
    grosse.insert(fin, QStringLiteral("<!--") + QString(3 * 1024 * 1024, u'x') + QStringLiteral("-->"));
    ASSERT_FALSE(tientEnAdresseDeDonnees(grosse));
    chaqueLienDevientSonGeste(grosse);
}

TEST_F(BarriereSurLeMoteur, LeMenuNOffreQueCopierEtSeulementSurUneSelection) {
    barriere->charger(html, base());
    ASSERT_TRUE(attendreQue([&] { return rendues == 1; }));
    QList<QMenu*> menus;
    CompteurDeMenus compteur(menus);
    qApp->installEventFilter(&compteur);
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    QWidget* cible = vue->widget()->focusProxy();
    ASSERT_NE(cible, nullptr);
    // Sans sélection : aucun menu.
    ASSERT_FALSE(page()->hasSelection());
    QTest::mouseClick(cible, Qt::RightButton, {}, QPoint(300, 60));
    // Puis tout sélectionné : « Copier », seul ; le premier clic n'en a pas montré.
    page()->triggerAction(QWebEnginePage::SelectAll);
    ASSERT_TRUE(attendreQue([&] { return page()->hasSelection(); }));
    QTest::mouseClick(cible, Qt::RightButton, {}, QPoint(300, 60));
    ASSERT_TRUE(attendreQue([&] { return !menus.isEmpty(); }));
    qApp->removeEventFilter(&compteur);
    ASSERT_EQ(menus.size(), 1);
    QMenu* menu = menus[0];
    QStringList textes;
    for (QAction* a : menu->actions())
        textes << a->text();
    EXPECT_EQ(textes, QStringList{QStringLiteral("Copier")});
    const QString choisi = page()->selectedText();
    ASSERT_TRUE(choisi.contains(QStringLiteral("Réunion d'équipe")));
    menu->actions().first()->trigger();
    // Le presse-papiers relu : le texte de la page sélectionnée, plus ce qu'il y avait.
    ASSERT_TRUE(attendreQue([&] { return QGuiApplication::clipboard()->text() != u"avant"; }))
        << QGuiApplication::clipboard()->text().toStdString();
    const QString copie = QGuiApplication::clipboard()->text();
    // Le moteur copie le texte rendu, qui ne diffère de la sélection que par ses blancs et ses champs.
    EXPECT_TRUE(copie.contains(QStringLiteral("Réunion d'équipe")));
    EXPECT_TRUE(copie.startsWith(choisi.left(40))) << copie.left(80).toStdString();
    if (menu->isVisible())
        menu->close();
    EXPECT_TRUE(liens.isEmpty());
}

TEST_F(BarriereSurLeMoteur, LeRenduTueUneFoisRevientDeuxFoisEchoue) {
    barriere->charger(html, base());
    ASSERT_TRUE(attendreQue([&] { return rendues == 1; }));
    const qint64 premier = page()->renderProcessPid();
    ASSERT_GT(premier, 0);
    Tests::signaler(premier, SIGKILL);
    ASSERT_TRUE(attendreQue([&] { return rendues == 2; }));
    EXPECT_EQ(echecs, 0);
    EXPECT_EQ(page()->title(), u"Réunion d'équipe");
    // La page revenue suit encore ses liens. Le moteur relancé peut avoir
    // rendu la page avant de lire la souris : un clic perdu se redonne.
    for (int essai = 0; essai < 20 && liens.isEmpty(); ++essai) {
        cliquer(2);
        attendreQue([&] { return !liens.isEmpty(); }, 1000);
    }
    ASSERT_FALSE(liens.isEmpty());
    for (const C& l : liens)
        EXPECT_EQ(l, C{C::Externe{QStringLiteral("https://exemple.org/ailleurs")}});

    const qint64 second = page()->renderProcessPid();
    ASSERT_GT(second, 0);
    Tests::signaler(second, SIGKILL);
    ASSERT_TRUE(attendreQue([&] { return echecs == 1; }));
    EXPECT_EQ(rendues, 2);
}
