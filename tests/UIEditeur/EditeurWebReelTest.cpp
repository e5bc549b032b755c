// Le pont et sa vue sur une vraie page de l'éditeur, servie par la doublure,
// sous l'écran X virtuel : la bande en vue et le rang du titre rapportés
// d'une colonne qui défile, "montrer" et "menu" postés par la page, la
// molette du moteur passée à la colonne ; puis les navigations telles que le
// moteur les décrit (lien, formulaire, cadre secondaire, nouvelle fenêtre),
// le champ de fichiers, et le clavier donné au corps ; la page en réserve
// tenue à l'écart des lecteurs d'écran.

#include "Core/API/API.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "tests/UIEditeur/BancEditeurWeb.h"
#include "tests/commun/Attendre.h"
#include "tests/commun/MoteurWebDeTest.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Plateforme;
using Tests::attendreQue;

using BancEditeurWeb::OuvreurQuiNote;

namespace {

class EditeurWebReel : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        auto& cookies = MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        base = QUrl(QString::fromStdString(serveur.base()) + u'/');
        api = std::make_unique<API>(base);
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, QStringLiteral("zoe@example.org"),
                                              QStringLiteral("correct cheval pile agrafe"))),
                  API::Connexion::etablie);
        OuvreurDeLiens::installer(&ouvreur);
        entrees.base = base;
        entrees.texte = u"Bonjour"_qs;
        entrees.noteOuverte = u"n1"_qs;
    }
    void TearDown() override {
        CoordinateurEditeurWeb::selecteurDeFichiers = {};
        OuvreurDeLiens::installer(nullptr);
        pont.reset();
        vue.reset();
        api.reset();
        serveur.arreter();
    }
    // Le pont sur une vraie vue, la page chargée et la note posée.
    void ouvrir() {
        vue = std::make_unique<VueWebMoteur>();
        pont = std::make_unique<CoordinateurEditeurWeb>(vue.get());
        pont->poser(entrees);
        ASSERT_TRUE(attendreQue([&] { return pont->prete(); }, 20000));
        ASSERT_TRUE(attendreQue(
            [&] { return evaluer(u"document.querySelector('.ProseMirror').textContent"_qs) == u"Bonjour"_qs; }, 10000));
    }
    QVariant evaluer(const QString& script) {
        std::optional<QVariant> r;
        vue->evaluer(script, [&](const QVariant& v) { r = v; });
        attendreQue([&] { return r.has_value(); }, 10000);
        return r.value_or(QVariant());
    }
    // Un message que la page poste elle-même à l'application.
    void poster(const QString& json) {
        evaluer(u"window.webkit.messageHandlers.quorel.postMessage("_qs + json + u")"_qs);
    }
    // Le widget du moteur qui reçoit les gestes.
    QWidget* surface() const {
        QWidget* page = pont->vueEditeur()->page();
        return page && page->focusProxy() ? page->focusProxy() : page;
    }
    // La fenêtre exposée, la page visible et l'élément sous le point du clic.
    bool pretACliquer(const QString& id) {
        QWidget* fenetre = pont->widget()->window();
        return attendreQue(
            [&] {
                return fenetre->windowHandle() && fenetre->windowHandle()->isExposed() &&
                       evaluer(
                           u"document.visibilityState === 'visible' && "
                           "document.elementFromPoint(20, 20) === document.getElementById('%1')"_qs.arg(id))
                           .toBool();
            },
            10000);
    }
    void cliquer(QPoint ici) {
        QWidget* w = surface();
        const QPointF p(ici), g(w->mapToGlobal(ici));
        QMouseEvent appui(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &appui);
        QMouseEvent relache(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &relache);
    }

    ServeurLocal serveur;
    QUrl base;
    QObject proprietaire;
    std::unique_ptr<API> api;
    OuvreurQuiNote ouvreur;
    EntreesEditeurNoteWeb entrees;
    std::unique_ptr<VueWebMoteur> vue;
    std::unique_ptr<CoordinateurEditeurWeb> pont;
};

}  // namespace

namespace {

// Les fenêtres de premier niveau que l'application montre aux lecteurs d'écran.
QStringList fenetresAccessibles() {
    QStringList noms;
    QAccessibleInterface* appli = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; appli && i < appli->childCount(); ++i)
        if (QAccessibleInterface* f = appli->child(i))
            noms << f->text(QAccessible::Name) + u" ["_qs +
                        QString::fromLatin1(f->object() ? f->object()->metaObject()->className() : "") + u']';
    return noms;
}

}  // namespace

// Une modification que le moteur n'a pas encore rendue : le rattrapage finit après son texte.
TEST_F(EditeurWebReel, leRattrapageFinitApresLeTexteQueLaPageTenait) {
    // Avant que la page soit prête, rien à attendre.
    vue = std::make_unique<VueWebMoteur>();
    pont = std::make_unique<CoordinateurEditeurWeb>(vue.get());
    Tests::attendre(pont->rattraper());
    pont.reset();
    vue.reset();
    ouvrir();
    QStringList recus;
    QObject::connect(pont.get(), &EditeurNoteWeb::texteChange, [&](const QString& t) { recus << t; });
    for (const QString& suite : {u"Bonjour, la suite"_qs, u"Bonjour, la suite, et la fin"_qs}) {
        vue->evaluer(
            u"(function () { var z = document.querySelector('.ProseMirror'); z.textContent = '%1'; "
            "z.dispatchEvent(new Event('input')); })()"_qs.arg(suite));
        Tests::attendre(pont->rattraper());
        ASSERT_FALSE(recus.isEmpty()) << suite.toStdString();
        EXPECT_EQ(recus.last(), suite);
    }
}

TEST_F(EditeurWebReel, unePageEnReserveNEstPasMontreeAuxLecteursDEcran) {
    // Chargée sans vue, la page dessine dans une fenêtre hors écran : aucune
    // fenêtre « Offscreen » parmi celles de l'application.
    QAccessible::setActive(true);
    ouvrir();
    const QWindowList fenetres = QGuiApplication::topLevelWindows();
    ASSERT_TRUE(
        std::any_of(fenetres.cbegin(), fenetres.cend(), [](const QWindow* w) { return w->inherits("QQuickWindow"); }));
    EXPECT_EQ(fenetresAccessibles(), QStringList());

    // Montrée dans une fenêtre, la page se lit par sa vue.
    QWidget fenetre;
    fenetre.setAccessibleName(u"Note"_qs);
    auto* pile = new QVBoxLayout(&fenetre);
    pile->addWidget(vue->widget());
    fenetre.resize(600, 400);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    EXPECT_TRUE(fenetresAccessibles().contains(u"Note [QWidget]"_qs))
        << fenetresAccessibles().join(u", ").toStdString();
    EXPECT_FALSE(fenetresAccessibles().join(u", ").contains(u"Offscreen"))
        << fenetresAccessibles().join(u", ").toStdString();
    // Sa page se lit sous la vue qui la porte.
    QAccessibleInterface* porteuse = QAccessible::queryAccessibleInterface(vue->widget());
    ASSERT_NE(porteuse, nullptr);
    ASSERT_EQ(porteuse->childCount(), 1);
    EXPECT_EQ(porteuse->child(0)->role(), QAccessible::WebDocument);
    QAccessible::setActive(false);
}

TEST_F(EditeurWebReel, bandeRangPlageEtMoletteDansUneColonneQuiDefile) {
    entrees.hauteurMin = 300;
    ouvrir();
    // La colonne : un en-tête de 100 points, puis l'éditeur à la hauteur de son contenu.
    QScrollArea zone;
    zone.resize(480, 400);
    zone.setFrameShape(QFrame::NoFrame);
    auto* colonne = new QWidget;
    auto* pile = new QVBoxLayout(colonne);
    pile->setContentsMargins(0, 100, 0, 0);
    pile->addWidget(pont->widget());
    pont->widget()->setFixedHeight(2000);
    zone.setWidget(colonne);
    zone.setWidgetResizable(true);
    zone.show();
    QList<int> rangs;
    QObject::connect(pont.get(), &EditeurNoteWeb::rangChange, [&](int r) { rangs.append(r); });
    // Deux titres : le premier en haut de la page, le second 840 points plus bas.
    evaluer(
        uR"((function () {
      document.body.style.padding = '0';
      document.querySelector('.ProseMirror').innerHTML =
        '<h1 style="margin:0;height:40px">Un</h1><div style="height:800px"></div><h2 style="margin:0">Deux</h2>';
    })())"_qs);

    const auto bande = [&] { return evaluer(u"window.quorelEditeur.bande"_qs).toList(); };
    zone.verticalScrollBar()->setValue(600);
    ASSERT_TRUE(attendreQue([&] { return bande() == QVariantList{500, 900}; }, 10000)) << bande().size();
    ASSERT_TRUE(attendreQue([&] { return !rangs.isEmpty() && rangs.last() == 0; }, 10000));
    zone.verticalScrollBar()->setValue(900);
    ASSERT_TRUE(attendreQue([&] { return bande() == QVariantList{800, 1200}; }, 10000));
    // Haut en vue 800 : le second titre (840) est à moins de 96 points.
    ASSERT_TRUE(attendreQue([&] { return rangs.last() == 1; }, 10000));
    zone.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(attendreQue([&] { return rangs.last() == -1; }, 10000));

    // La page demande une plage : la colonne défile juste assez.
    poster(uR"({type: 'montrer', haut: 1500, bas: 1520})"_qs);
    ASSERT_TRUE(attendreQue([&] { return zone.verticalScrollBar()->value() == 100 + 1520 + 96 - 400; }, 10000));

    // La molette verticale sur la page fait défiler la colonne…
    zone.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(attendreQue([&] { return surface() != nullptr; }));
    const auto molette = [&] {
        QWidget* w = surface();
        const QPointF ici(50, 50);
        QWheelEvent e(ici, w->mapToGlobal(ici), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    };
    molette();
    EXPECT_GT(zone.verticalScrollBar()->value(), 0);
    // … sauf quand un menu de la page est ouvert.
    poster(uR"({type: 'menu', ouvert: true})"_qs);
    ASSERT_TRUE(attendreQue([&] { return pont->vueEditeur()->menuOuvert; }, 10000));
    zone.verticalScrollBar()->setValue(0);
    molette();
    Tests::attendreQue([] { return false; }, 200);
    EXPECT_EQ(zone.verticalScrollBar()->value(), 0);
}

TEST_F(EditeurWebReel, lesNavigationsTellesQueLeMoteurLesDecrit) {
    ouvrir();
    QWidget fenetre;
    fenetre.resize(480, 320);
    auto* pile = new QVBoxLayout(&fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(pont->widget());
    fenetre.show();
    // Les demandes que le moteur fait, et ce que le pont en décide.
    QList<QPair<DemandeDeNavigation, bool>> demandes;
    PolitiqueDePage politique = vue->politique();
    const auto decider = politique.naviguer;
    politique.naviguer = [&, decider](const DemandeDeNavigation& d) {
        const bool suivie = decider(d);
        demandes.append({d, suivie});
        return suivie;
    };
    vue->poserPolitique(politique);
    const QString ailleurs = u"http://localhost:%1/editeur-note"_qs.arg(base.port());
    const auto demandePour = [&](const QString& debut) -> std::optional<QPair<DemandeDeNavigation, bool>> {
        for (const auto& d : demandes)
            if (d.first.adresse.toString().startsWith(debut))
                return d;
        return std::nullopt;
    };

    // Un lien activé : annulé, ouvert dehors.
    evaluer(
        uR"((function () { var a = document.createElement('a'); a.href = 'https://ailleurs.example/lien';
                document.body.appendChild(a); a.click(); })())"_qs);
    ASSERT_TRUE(attendreQue([&] { return ouvreur.ouvertes.contains(QUrl(u"https://ailleurs.example/lien"_qs)); }));
    ASSERT_TRUE(demandePour(u"https://ailleurs.example/lien"_qs));
    EXPECT_TRUE(demandePour(u"https://ailleurs.example/lien"_qs)->first.lien);
    EXPECT_TRUE(demandePour(u"https://ailleurs.example/lien"_qs)->first.cadrePrincipal);

    // Un cadre secondaire d'un autre hôte : suivi.
    evaluer(
        u"(function () { var f = document.createElement('iframe'); f.src = '%1?cadre=1';"
        " document.body.appendChild(f); })()"_qs.arg(ailleurs));
    ASSERT_TRUE(attendreQue([&] { return demandePour(ailleurs + u"?cadre=1"_qs).has_value(); }, 10000));
    EXPECT_FALSE(demandePour(ailleurs + u"?cadre=1"_qs)->first.cadrePrincipal);
    EXPECT_TRUE(demandePour(ailleurs + u"?cadre=1"_qs)->second);

    // Un formulaire vers un autre hôte : annulé, rien n'est ouvert, la page reste.
    evaluer(
        u"(function () { var f = document.createElement('form'); f.method = 'get'; f.action = '%1';"
        " var i = document.createElement('input'); i.name = 'envoi'; i.value = '1'; f.appendChild(i);"
        " document.body.appendChild(f); f.submit(); })()"_qs.arg(ailleurs));
    ASSERT_TRUE(attendreQue([&] { return demandePour(ailleurs + u"?envoi=1"_qs).has_value(); }, 10000));
    EXPECT_FALSE(demandePour(ailleurs + u"?envoi=1"_qs)->first.lien);
    EXPECT_FALSE(demandePour(ailleurs + u"?envoi=1"_qs)->second);
    EXPECT_EQ(ouvreur.ouvertes.size(), 1);
    EXPECT_EQ(evaluer(u"location.href"_qs).toString(), base.toString() + u"editeur-note"_qs);

    // Un lien à cible cliqué pour de vrai : aucune fenêtre, l'adresse sort.
    evaluer(
        uR"((function () { var a = document.createElement('a'); a.href = 'https://ailleurs.example/fenetre';
                a.target = '_blank'; a.textContent = 'ici';
                a.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:60px;display:block;z-index:9';
                a.id = 'cible'; document.body.appendChild(a); })())"_qs);
    ASSERT_TRUE(attendreQue([&] { return surface() != nullptr; }));
    ASSERT_TRUE(pretACliquer(u"cible"_qs));
    cliquer({20, 20});
    ASSERT_TRUE(
        attendreQue([&] { return ouvreur.ouvertes.contains(QUrl(u"https://ailleurs.example/fenetre"_qs)); }, 10000));
    EXPECT_EQ(evaluer(u"location.href"_qs).toString(), base.toString() + u"editeur-note"_qs);

    // Un formulaire de la même origine : suivi.
    evaluer(
        u"(function () { var f = document.createElement('form'); f.method = 'get'; f.action = '/editeur-note';"
        " var i = document.createElement('input'); i.name = 'essai'; i.value = '1'; f.appendChild(i);"
        " document.body.appendChild(f); f.submit(); })()"_qs);
    ASSERT_TRUE(attendreQue(
        [&] { return evaluer(u"location.href"_qs).toString().endsWith(u"/editeur-note?essai=1"_qs); }, 10000));
}

TEST_F(EditeurWebReel, leChampDeFichiersPasseParLeSelecteur) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"compte-rendu.pdf"_qs);
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    QList<CoordinateurEditeurWeb::ChoixDeFichiers> choix;
    QStringList rendus{chemin};
    CoordinateurEditeurWeb::selecteurDeFichiers = [&](const CoordinateurEditeurWeb::ChoixDeFichiers& c) {
        choix.append(c);
        return rendus;
    };
    ouvrir();
    QWidget fenetre;
    fenetre.resize(480, 320);
    auto* pile = new QVBoxLayout(&fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(pont->widget());
    fenetre.show();
    evaluer(
        uR"((function () { var i = document.createElement('input'); i.type = 'file'; i.multiple = true;
                i.id = 'fichiers';
                i.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:60px;z-index:9';
                document.body.appendChild(i); })())"_qs);
    ASSERT_TRUE(attendreQue([&] { return surface() != nullptr; }));
    ASSERT_TRUE(pretACliquer(u"fichiers"_qs));
    cliquer({20, 20});
    ASSERT_TRUE(attendreQue(
        [&] {
            return evaluer(
                       u"(function(){var f=document.getElementById('fichiers').files;"
                       "return f.length ? f[0].name : '';})()"_qs)
                       .toString() == u"compte-rendu.pdf"_qs;
        },
        10000));
    ASSERT_EQ(choix.size(), 1);
    EXPECT_TRUE(choix[0].plusieurs);

    // Annulé : le champ reste vide.
    rendus.clear();
    evaluer(u"(function(){var i=document.getElementById('fichiers'); i.value=''; i.multiple=false;})()"_qs);
    ASSERT_TRUE(pretACliquer(u"fichiers"_qs));
    cliquer({20, 20});
    ASSERT_TRUE(attendreQue([&] { return choix.size() == 2; }, 10000));
    EXPECT_FALSE(choix[1].plusieurs);
    EXPECT_EQ(evaluer(u"document.getElementById('fichiers').files.length"_qs).toInt(), 0);
}

// Le curseur demandé au corps, le clavier dans un autre champ de la fenêtre
// (le titre de la note) : la page prend le focus de Qt et son curseur, et les
// touches qui suivent vont au corps ; puis un clic dans la page sous la zone
// d'une ligne met le curseur à la fin du corps.
TEST_F(EditeurWebReel, leCurseurDemandeEtUnClicSousLaZoneDonnentLeClavierAuCorps) {
    entrees.hauteurMin = 200;
    ouvrir();
    QWidget fenetre;
    fenetre.resize(480, 320);
    auto* pile = new QVBoxLayout(&fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    auto* titre = new QLineEdit(&fenetre);
    pile->addWidget(titre);
    pile->addWidget(pont->widget(), 1);
    fenetre.show();
    fenetre.activateWindow();
    titre->setFocus();
    ASSERT_TRUE(attendreQue([&] { return titre->hasFocus(); }, 10000));
    QStringList textes;
    QObject::connect(pont.get(), &EditeurNoteWeb::texteChange, [&](const QString& t) { textes.append(t); });
    // Les touches par la fenêtre, comme celles du serveur X : elles vont au
    // widget qui a le focus de Qt, quel qu'il soit.
    const auto taper = [&](const char* touches) {
        for (const char* c = touches; *c; ++c)
            QTest::keyClick(fenetre.windowHandle(), *c);
    };
    const auto dansLaPage = [&] {
        QWidget* f = QApplication::focusWidget();
        QWidget* page = pont->vueEditeur()->page();
        return f && page && (f == page || page->isAncestorOf(f));
    };

    // Rien d'autre ne change : la demande se sert sans attendre une pose complète.
    entrees.curseur = 1;
    entrees.curseurAuDebut = true;
    pont->poser(entrees);
    ASSERT_TRUE(attendreQue(dansLaPage, 10000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "aucun focus");
    ASSERT_TRUE(attendreQue(
        [&] { return evaluer(u"document.activeElement === document.querySelector('.ProseMirror')"_qs).toBool(); },
        10000));
    // La vue posée dans cette fenêtre-ci y refait sa première image : « Bonjour ».
    ASSERT_TRUE(attendreQue([&] { return Tests::textePeint(pont->widget(), pont->widget()->rect()); }, 10000));
    taper("Oui ");
    ASSERT_TRUE(attendreQue([&] { return !textes.isEmpty() && textes.last() == u"Oui Bonjour"_qs; }, 10000))
        << textes.join(u" | "_qs).toStdString() << " ; page : "
        << evaluer(u"document.querySelector('.ProseMirror').textContent"_qs).toString().toStdString() << " ; focus : "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "aucun");

    // Un clic sous la ligne, dans la page vide : la suite à la fin du corps.
    titre->setFocus();
    ASSERT_TRUE(attendreQue([&] { return titre->hasFocus(); }, 10000));
    evaluer(u"document.body.insertAdjacentHTML('beforeend', '<div id=\"sous\"></div>')"_qs);
    ASSERT_TRUE(attendreQue([&] { return surface() != nullptr; }));
    ASSERT_TRUE(attendreQue(
        [&] {
            return fenetre.windowHandle() && fenetre.windowHandle()->isExposed() &&
                   evaluer(u"document.elementFromPoint(200, 150) === document.body"_qs).toBool();
        },
        10000));
    // Par la fenêtre, comme un clic du serveur X : le focus de Qt suit.
    QTest::mouseClick(fenetre.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      surface()->mapTo(&fenetre, QPoint(200, 150)));
    ASSERT_TRUE(attendreQue(dansLaPage, 10000));
    taper(" !");
    EXPECT_TRUE(attendreQue([&] { return !textes.isEmpty() && textes.last() == u"Oui Bonjour !"_qs; }, 10000))
        << textes.join(u" | "_qs).toStdString();
}

// La page de démonstration est en texte simple : son invite le dit (pas de menu
// « / » promis), une note vide la montre, une note écrite ou en lecture non.
TEST_F(EditeurWebReel, lInviteDeLaPageDitCeQuElleFait) {
    const QString invite = u"Page de démonstration, en texte simple : écrivez en Markdown, # pour un titre, - pour une "
                           "liste, - [ ] pour une tâche."_qs;
    entrees.texte = u"Bonjour"_qs;
    entrees.placeholder = u"Écrivez, ou tapez / pour un titre, une liste ou une tâche."_qs;
    ouvrir();
    const QString lire = u"document.querySelector('.ProseMirror').getAttribute('data-placeholder')"_qs;
    const QString montre = u"getComputedStyle(document.querySelector('.ProseMirror'), '::before').content"_qs;
    EXPECT_EQ(evaluer(lire).toString(), invite);
    EXPECT_EQ(evaluer(montre).toString(), u"none"_qs);
    // Vidée, la zone montre l'invite de la page.
    entrees.texte = QString();
    pont->poser(entrees);
    ASSERT_TRUE(attendreQue([&] { return evaluer(montre).toString() == u'"' + invite + u'"'; }, 10000))
        << evaluer(montre).toString().toStdString();
    // Sans invite demandée, aucune.
    entrees.placeholder = QString();
    pont->poser(entrees);
    EXPECT_TRUE(attendreQue([&] { return evaluer(lire).toString().isEmpty(); }, 10000))
        << evaluer(lire).toString().toStdString();
}
