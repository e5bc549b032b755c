// La page d'une note ouverte pour de vrai dans une fenêtre de l'écran X
// virtuel qui tient lieu de colonne des notes : sa vue web est le vrai pont
// de l'éditeur, qui charge la page de l'éditeur de la doublure. Le bail pris
// à l'ouverture, la recherche et les panneaux au clavier, un passage à une
// autre note avec une frappe en attente, la barre selon les droits ; rendus
// en clair et en sombre.

#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/NotesCollab/BailNote.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/VueWeb/VueWeb.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/RailSommaire.h"
#include "UI/PageNote/PageNote.h"
#include "UI/PageNote/VuesDeLaPage.h"
#include "UI/Theme.h"
#include "UI/ValeursFocalisees.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UIPageNote/WebEspion.h"

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

class PageNoteVue : public BancBail {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        pret = true;
        PanneauxDeNote::parNote().clear();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour à tous, bonne)"
                                     R"( réunion.","version":"3"})");
        serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"# Budget\n\nLes chiffres","version":"1",)"
                                     R"("synthese":{"texte":"Trois postes en hausse."}})");
        base = QUrl(QString::fromStdString(serveur.base()));
        fenetre.resize(900, 720);
        fenetre.setWindowTitle(u"Notes"_qs);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 8, 0, 0);
        l->setSpacing(8);
        fenetre.setAutoFillBackground(true);
        Theme::suivrePalette(&fenetre, [](QPalette& pal, const QWidget* vue) {
            pal.setColor(QPalette::Window, Theme::couleur(&Palette::fond, vue));
        });
    }
    void TearDown() override {
        if (!pret)
            return;
        delete page.data();
        laisserPasser(100);
        delete espion;
        delete pont;
        delete vue;
        BancBail::TearDown();
    }

    NoteDetail lire(const QString& id) { return Tests::attendre(api1->note(&proprietaire, id, std::nullopt)); }

    void ouvrir(PageNote::Parametres p) {
        vue = new Plateforme::VueWebMoteur();
        for (const auto& c : Plateforme::MagasinCookies::partage().cookiesPour(base))
            vue->poserCookie(c, base);
        pont = new CoordinateurEditeurWeb(vue);
        espion = new WebEspion(pont);
        PageNote::Services s;
        s.api = api1.get();
        s.web = espion;
        s.base = base;
        s.pressePapiers = &pressePapiers;
        s.noteEnregistree = [this] { return enregistree; };
        page = new PageNote(std::move(p), s, &fenetre);
        fenetre.layout()->addWidget(page);
        if (page->actionsDeBarre()) {
            // La barre de contexte de la fenêtre principale : ici, au-dessus de la page.
            static_cast<QVBoxLayout*>(fenetre.layout())->insertWidget(0, page->actionsDeBarre(), 0, Qt::AlignRight);
            page->definirMasquee(false);
        }
        fenetre.show();
        fenetre.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        ASSERT_TRUE(Tests::attendreQue([&] { return page->modeleEditeur()->editeurPret(); }, 30000));
        ASSERT_TRUE(Tests::attendreQue(
            [&] { return texteDeLaPage().contains(u"Bonjour"_qs) || texteDeLaPage().contains(u"chiffres"_qs); },
            20000));
    }

    QVariant evaluer(const QString& script) {
        std::optional<QVariant> r;
        vue->evaluer(script, [&](const QVariant& v) { r = v; });
        Tests::attendreQue([&] { return r.has_value(); }, 10000);
        return r.value_or(QVariant());
    }
    QString texteDeLaPage() { return evaluer(u"document.querySelector('.ProseMirror').innerText"_qs).toString(); }

    void touche(int cle, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QWidget* cible = QApplication::focusWidget();
        if (!cible || !page->isAncestorOf(cible))
            cible = page;
        QTest::keyClick(cible, Qt::Key(cle), mod);
        laisserPasser(30);
    }

    void rendre(const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(&fenetre, aspect);
            evaluer(aspect == Aspect::sombre ? u"document.body.className = 'sombre'"_qs
                                             : u"document.body.className = ''"_qs);
            for (auto* w : fenetre.findChildren<QWidget*>())
                w->update();
            laisserPasser(500);
            const QPixmap image = fenetre.screen()->grabWindow(fenetre.winId());
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString fichier =
                nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
            EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
        }
        Theme::imposerAspect(&fenetre, std::nullopt);
    }

    static PageNote::Parametres colonne(NoteDetail n) {
        PageNote::Parametres p;
        p.note = std::move(n);
        p.chemins = {CheminDossier{}};
        return p;
    }

    QUrl base;
    QWidget fenetre;
    Plateforme::VueWebMoteur* vue = nullptr;
    CoordinateurEditeurWeb* pont = nullptr;
    WebEspion* espion = nullptr;
    QPointer<PageNote> page;
    Plateforme::PressePapiersEnMemoire pressePapiers;
    std::optional<QString> enregistree;
    bool pret = false;
    // Une vue web sans moteur, pour les pages qu'on ne montre pas.
    Plateforme::VueWebEnMemoire vueEnMemoire;
    CoordinateurEditeurWeb pontEnMemoire{&vueEnMemoire};
    PageNote::Services sansEcran() {
        PageNote::Services s;
        s.api = api1.get();
        s.base = base;
        s.web = &pontEnMemoire;
        s.noteEnregistree = [] { return std::nullopt; };
        return s;
    }
};

}  // namespace

TEST_F(PageNoteVue, ouvreLaNoteSousSonBailEtRepondAuClavier) {
    ouvrir(colonne(lire(u"n1"_qs)));
    EXPECT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    // Un id qui n'est pas un UUID : le genre d'écran, puis rien après la barre.
    EXPECT_EQ(Defauts::standard().texte(MemoireDEcran::cle), u"note|");
    // Les commandes du menu offertes par la page ; sans impression branchée, pas d'impression.
    EXPECT_FALSE(page->imprimerNote()->isEnabled());
    EXPECT_TRUE(page->rechercherNote()->isEnabled());
    EXPECT_TRUE(page->assistantDeNote()->isEnabled());
    // Aucune transcription, rien n'enregistre : la transcription ne se déplie pas.
    EXPECT_FALSE(page->transcriptionDeNote()->isEnabled());

    // Le mode lecture ne propose pas la recherche.
    page->modele()->definirModeLecture(true);
    EXPECT_FALSE(page->rechercherNote()->isEnabled());
    page->modele()->definirModeLecture(false);

    // Ctrl+F : la barre de recherche, le champ au clavier.
    touche(Qt::Key_F, Qt::ControlModifier);
    auto* barre = page->barreDeRecherche();
    ASSERT_TRUE(barre->isVisible());
    EXPECT_TRUE(Tests::attendreQue([&] { return barre->champ()->hasFocus(); }, 2000));
    // Elle vient en fondu, le champ au clavier dès le début.
    EXPECT_TRUE(barre->enFondu());
    avancer(BarreDeRechercheDeNote::dureeDuFondu + 16);
    EXPECT_FALSE(barre->enFondu());
    EXPECT_EQ(barre->graphicsEffect(), nullptr);
    // Les commandes du menu vont à la page qui a le focus.
    EXPECT_EQ(PageNote::focalisee(), page.data());
    const int avant = int(espion->recherches.size());
    QTest::keyClicks(barre->champ(), u"bon"_qs);
    laisserPasser(50);
    EXPECT_EQ(page->modele()->demandeRecherche(), (DemandeRecherche{u"bon"_qs, u"meme"_qs, 3}));
    // Chaque demande nouvelle est passée à la vue web de l'éditeur.
    ASSERT_GT(espion->recherches.size(), avant);
    EXPECT_EQ(espion->recherches.back(), page->modele()->demandeRecherche());
    EXPECT_FALSE(barre->compteur()->isVisible());
    EXPECT_FALSE(barre->suivant()->isEnabled());
    // La page de l'éditeur rend ses résultats : le compteur, les flèches.
    evaluer(u"window.webkit.messageHandlers.quorel.postMessage({type:'recherche',total:2,courant:1})"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return barre->compteur()->text() == u"1 sur 2"; }, 5000));
    EXPECT_TRUE(barre->suivant()->isEnabled());
    // Entrée : le suivant ; Maj+Entrée : le précédent ; Ctrl+G aussi.
    touche(Qt::Key_Return);
    EXPECT_EQ(page->modele()->demandeRecherche()->sens, u"suivant");
    touche(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(page->modele()->demandeRecherche()->sens, u"precedent");
    touche(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(page->modele()->demandeRecherche()->sens, u"suivant");
    EXPECT_EQ(page->modele()->demandeRecherche()->n, 6);
    rendre(u"page-note"_qs);

    // Le dock posé à sa place : en bas, devant la page, et la note garde sa hauteur au-dessus.
    auto* dock = new QWidget;
    dock->setFixedHeight(60);
    page->poserBarreBasse(dock);
    laisserPasser(50);
    EXPECT_EQ(dock->geometry().bottom(), page->height() - 1 - (page->barre() ? page->barre()->height() : 0));
    // Un dock dont le texte passe à la ligne prend la hauteur de ses lignes à cette largeur, ni plus ni moins.
    auto* dockQuiPlie = new QWidget;
    auto* pileDuDock = new QVBoxLayout(dockQuiPlie);
    auto* long_ = new QLabel(QString(u"Le dépôt a échoué : le service n'a pas répondu. Rien n'est perdu, réessayez. "_qs)
                                 .repeated(6),
                             dockQuiPlie);
    long_->setWordWrap(true);
    pileDuDock->addWidget(long_);
    page->poserBarreBasse(dockQuiPlie);
    laisserPasser(50);
    ASSERT_NE(dockQuiPlie->heightForWidth(dockQuiPlie->width()), dockQuiPlie->sizeHint().height());
    EXPECT_EQ(dockQuiPlie->height(), dockQuiPlie->heightForWidth(dockQuiPlie->width()));
    page->poserBarreBasse(dock = new QWidget);
    dock->setFixedHeight(60);
    laisserPasser(50);
    EXPECT_EQ(page->findChild<QWidget*>(u"contenuDeLaNote"_qs)->graphicsEffect(), nullptr);
    page->definirMenuPropriete(true);
    avancer(16);  // le voile vient en glissant
    EXPECT_NE(page->findChild<QWidget*>(u"contenuDeLaNote"_qs)->graphicsEffect(), nullptr);
    page->definirMenuPropriete(false);
    avancer(200);
    EXPECT_EQ(page->findChild<QWidget*>(u"contenuDeLaNote"_qs)->graphicsEffect(), nullptr);

    // Ctrl+J : l'assistant ; Échap ferme la recherche d'abord, puis le panneau.
    touche(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(page->modele()->panneau(), PanneauDeNote::assistant);
    EXPECT_EQ(PanneauxDeNote::lire(u"n1"_qs), PanneauDeNote::assistant);
    touche(Qt::Key_Escape);
    // Elle part en fondu, le clavier rendu à la page aussitôt.
    EXPECT_FALSE(barre->champ()->hasFocus());
    EXPECT_TRUE(barre->enFondu());
    avancer(BarreDeRechercheDeNote::dureeDuFondu + 16);
    EXPECT_FALSE(barre->isVisible());
    EXPECT_EQ(page->modele()->demandeRecherche()->requete, u"");
    EXPECT_EQ(page->modele()->panneau(), PanneauDeNote::assistant);
    touche(Qt::Key_Escape);
    EXPECT_EQ(page->modele()->panneau(), std::nullopt);

    // Ctrl+R présent et actif (rien n'enregistre) ; pendant l'enregistrement de cette note, Ctrl+P et Ctrl+. à la
    // place.
    int demarrages = 0;
    page->demarrerDepuisLeBouton = [&]() -> QCoro::Task<> {
        ++demarrages;
        co_return;
    };
    touche(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(demarrages, 1);
    int pauses = 0;
    page->basculerPause = [&] { ++pauses; };
    touche(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pauses, 0);
    enregistree = u"n1"_qs;
    page->enregistrementChange();
    touche(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pauses, 1);
    touche(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(demarrages, 1);
    EXPECT_TRUE(page->transcriptionDeNote()->isEnabled());
    touche(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->modele()->panneau(), PanneauDeNote::transcription);
}

TEST_F(PageNoteVue, unPassageAvecUneFrappeEnAttente) {
    ouvrir(colonne(lire(u"n1"_qs)));
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    serveur.oublierRequetes();
    // Une frappe dans la page : le corps est modifié, l'écriture attend encore sa pause.
    evaluer(
        u"(function(){var z=document.querySelector('.ProseMirror');z.focus();"
        "z.textContent='Bonjour à tous, bonne réunion. Ajout';"
        "z.dispatchEvent(new Event('input',{bubbles:true}));})()"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return page->modeleEditeur()->etat() == EtatNote::modifie; }));
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n1").empty() ||
                requetesSur("/api/assistant/notes/n1").back().methode != "PUT");

    // L'hôte donne une autre note : la frappe part vers n1 tout de suite, le bail passe à n2.
    page->donnerNote(lire(u"n2"_qs));
    EXPECT_EQ(page->modele()->detail().id, u"n2");
    // La requête se voit dès sa réception, le magasin une fois la route passée : on attend le magasin.
    EXPECT_TRUE(Tests::attendreQue(
        [&] { return magasin("/notes/n1/text").get<std::string>().find("Ajout") != std::string::npos; }))
        << magasin("/notes/n1/text").dump();
    EXPECT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n2"_qs; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return texteDeLaPage().contains(u"chiffres"_qs); }));
    // La note n2 a une synthèse : deux onglets ; Ctrl+2 la montre, l'éditeur reste en place, replié.
    EXPECT_TRUE(page->modele()->avecOnglets());
    NoteEditeur* editeur = page->editeur();
    touche(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(page->modele()->onglet(), OngletNote::synthese);
    EXPECT_TRUE(page->synthese()->isVisible());
    EXPECT_FALSE(reinterpret_cast<QWidget*>(editeur)->isVisible());
    EXPECT_EQ(page->synthese()->texte(), u"Trois postes en hausse.");
    touche(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(page->editeur(), editeur);
    EXPECT_TRUE(reinterpret_cast<QWidget*>(editeur)->isVisible());
    // Le départ : plus de bail une fois la purge finie, et la mémoire de l'écran dit « notes ».
    page->hide();
    EXPECT_EQ(Defauts::standard().texte(MemoireDEcran::cle), u"notes|");
    QPointer<BailNote> bail = page->bail();
    EXPECT_TRUE(Tests::attendreQue([&] { return !bail->noteTenue(); }));
    // La page détruite : son bail part avec elle une fois les départs finis.
    delete page.data();
    EXPECT_TRUE(Tests::attendreQue([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return bail.isNull();
    }));
}

TEST_F(PageNoteVue, unTitreEnregistreParLEnTeteMeneLeTexteDesEcrituresSuivantes) {
    ouvrir(colonne(lire(u"n1"_qs)));
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    page->modele()->definirTitre(u"Bilan"_qs);
    Tests::attendre(page->modele()->enregistrerTitre());
    ASSERT_EQ(magasin("/notes/n1/title"), "Bilan");
    serveur.oublierRequetes();
    // Une frappe après le titre : le texte écrit commence par le nouveau titre, pas par l'ancien.
    evaluer(
        u"(function(){var z=document.querySelector('.ProseMirror');z.focus();"
        "z.textContent='Bonjour à tous, bonne réunion. Ajout';"
        "z.dispatchEvent(new Event('input',{bubbles:true}));})()"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return page->modeleEditeur()->etat() == EtatNote::modifie; }));
    // Le passage à une autre note écrit la frappe tout de suite.
    page->donnerNote(lire(u"n2"_qs));
    const std::string attendu = "# Bilan\n\nBonjour à tous, bonne réunion. Ajout\n";
    Tests::attendreQue([&] { return magasin("/notes/n1/text").get<std::string>() == attendu; }, 15000);
    EXPECT_EQ(magasin("/notes/n1/text").get<std::string>(), attendu);
}

// Un nouveau résumé des commentaires de la note montrée, donné par l'hôte ou
// relu, passe aux compteurs ; un résumé absent n'y touche pas.
TEST_F(PageNoteVue, lesComptesDeCommentairesSuiventUnNouveauResumeDeLaMemeNote) {
    NoteDetail n1 = lire(u"n1"_qs);
    n1.commentaires = CommentairesDeNote{.ouverts = 1, .nonLus = 0, .compteurs = {}};
    ouvrir(colonne(n1));
    CommentairesDeNoteModele* c = page->commentaires();
    EXPECT_EQ(c->ouverts(), 1);

    NoteDetail donnee = n1;
    donnee.commentaires = CommentairesDeNote{.ouverts = 3, .nonLus = 2, .compteurs = {{u"b1"_qs, 2}}};
    page->donnerNote(donnee);
    EXPECT_EQ(c->note(), u"n1"_qs);
    EXPECT_EQ(c->ouverts(), 3);
    EXPECT_EQ(c->nonLus(), 2);
    EXPECT_EQ(c->compteurs().value(u"b1"_qs), 2);

    donnee.commentaires.reset();
    page->donnerNote(donnee);
    EXPECT_EQ(c->ouverts(), 3) << "sans résumé, les compteurs restent";

    // La note relue par la page porte un autre résumé.
    serveur.deposer("/notes/n1/commentaires", R"({"ouverts":5,"nonLus":0,"compteurs":{}})");
    Tests::attendre(page->modele()->relire());
    EXPECT_EQ(c->ouverts(), 5);
    EXPECT_EQ(c->nonLus(), 0);
    EXPECT_TRUE(c->compteurs().isEmpty());
}

TEST_F(PageNoteVue, leTitreALeFocusUnQuartDeSecondeApresLOuverture) {
    PageNote::Parametres p = colonne(lire(u"n1"_qs));
    p.focaliserTitre = true;
    int signales = 0;
    p.titreFocalise = [&] { ++signales; };
    ouvrir(p);
    int focus = 0;
    page->focaliserLeTitre = [&] { ++focus; };
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    // Le titre doit avoir le focus : le curseur ne va pas au corps.
    EXPECT_EQ(page->modele()->curseurCorps(), 0);
    avancer(249);
    EXPECT_EQ(focus, 0);
    avancer(1);
    EXPECT_TRUE(Tests::attendreQue([&] { return focus == 1; }));
    EXPECT_EQ(signales, 1);
    EXPECT_TRUE(page->modele()->titreFocalise());
    // Rouverte puis passée à une autre note avant l'échéance : rien.
    page->hide();
    page->show();
    laisserPasser(100);
    page->donnerNote(lire(u"n2"_qs));
    avancer(300);
    laisserPasser(100);
    EXPECT_EQ(focus, 1);
    // Passée à une note dont l'hôte demande le titre : il prend le focus, le bail de la note pris.
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n2"_qs; }));
    page->donnerNote(lire(u"n1"_qs), true);
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    EXPECT_TRUE(Tests::attendreQue([&] {
        avancer(50);
        return focus == 2;
    }));
    EXPECT_EQ(signales, 2);
}

TEST_F(PageNoteVue, laBarreSelonLesDroitsEtLaPlace) {
    struct Cas {
        const char* nom;
        std::optional<AccesDeNote> acces;
        bool partager;
    };
    AccesDeNote lecteur;
    lecteur.role = u"lecture"_qs;
    for (const Cas& c : {Cas{"sans accès", std::nullopt, true}, Cas{"lecteur", lecteur, false}}) {
        NoteDetail n = lire(u"n1"_qs);
        n.acces = c.acces;
        PageNote::Parametres p = colonne(n);
        PageNote sans(p, sansEcran());
        QWidget* barre = sans.actionsDeBarre();
        ASSERT_TRUE(barre) << c.nom;
        EXPECT_EQ(!barre->findChild<BoutonPartager*>()->isHidden(), c.partager) << c.nom;
        // Aucune entrée d'actions : « Plus d'actions » inactif ; sans `fermer`, seul « Ouvrir dans une fenêtre ».
        EXPECT_FALSE(barre->findChild<BoutonPlusDActions*>()->isEnabled());
        EXPECT_TRUE(barre->findChild<QWidget*>(u"ouvrirDansUneFenetre"_qs));
        EXPECT_FALSE(barre->findChild<QWidget*>(u"fermerLaNote"_qs));
        // Le lecteur ne peut pas imprimer ni demander à l'assistant.
        sans.imprimer = [] {};
        sans.modele()->poserDetail(n);
        EXPECT_EQ(sans.imprimerNote()->isEnabled(), c.partager) << c.nom;
        EXPECT_EQ(sans.assistantDeNote()->isEnabled(), c.partager) << c.nom;
    }
    // « Ouvrir dans une fenêtre » demande la fenêtre de la note ; « Fermer la note » ferme la colonne.
    PageNote::Parametres p = colonne(lire(u"n1"_qs));
    int fermetures = 0;
    p.fermer = [&] { ++fermetures; };
    PageNote colonnePage(p, sansEcran());
    QString demandee;
    colonnePage.ouvrirFenetre = [&](const QString& cle) { demandee = cle; };
    colonnePage.elementsDActions = [] {
        ElementMenu e;
        e.titre = u"Dupliquer"_qs;
        return ElementsMenu{e};
    };
    colonnePage.modele()->poserDetail(colonnePage.modele()->detail());
    QWidget* barre = colonnePage.actionsDeBarre();
    EXPECT_TRUE(barre->findChild<BoutonPlusDActions*>()->isEnabled());
    barre->findChild<BoutonDeBarre*>(u"ouvrirDansUneFenetre"_qs)->bouton()->click();
    EXPECT_EQ(demandee, u"n1");
    barre->findChild<BoutonDeBarre*>(u"fermerLaNote"_qs)->bouton()->click();
    EXPECT_EQ(fermetures, 1);
    // Dans une fenêtre de note : la barre en haut de la page, sans ces deux boutons ; le titre de la fenêtre.
    p.enFenetre = true;
    p.note.title = u"   "_qs;
    PageNote fenetrePage(p, sansEcran());
    EXPECT_FALSE(fenetrePage.actionsDeBarre());
    ASSERT_TRUE(fenetrePage.barre());
    EXPECT_FALSE(fenetrePage.barre()->findChild<QWidget*>(u"ouvrirDansUneFenetre"_qs));
    EXPECT_FALSE(fenetrePage.barre()->findChild<QWidget*>(u"fermerLaNote"_qs));
    EXPECT_EQ(PageNote::titreDeFenetre(u"   "_qs), u"Sans titre");
    EXPECT_EQ(PageNote::titreDeFenetre(u"Point"_qs), u"Point");
}

TEST_F(PageNoteVue, dansUneFenetreDeNoteLaBarreEnHaut) {
    PageNote::Parametres p = colonne(lire(u"n2"_qs));
    p.enFenetre = true;
    ouvrir(p);
    ASSERT_TRUE(page->barre());
    EXPECT_TRUE(page->barre()->isVisible());
    EXPECT_EQ(page->barre()->height(), 44);
    EXPECT_EQ(fenetre.windowTitle(), u"Budget");
    EXPECT_EQ(page->bail()->libelle(), u"Linux · fenêtre");
    // L'onglet de la synthèse, au clavier.
    page->setFocus();
    touche(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(page->modele()->onglet(), OngletNote::synthese);
    rendre(u"page-note-fenetre"_qs);
}

// Ouverte pour enregistrer d'emblée, la page démarre une fois le bail pris, et
// pose le curseur dans le corps seulement après le démarrage.
TEST_F(PageNoteVue, lEnregistrementDEmbleePartAvantLeCurseur) {
    PageNote::Parametres p = colonne(lire(u"n1"_qs));
    p.demarrerDEmblee = true;
    p.curseurALOuverture = true;
    auto* montree = new PageNote(p, sansEcran(), &fenetre);
    std::optional<qint64> curseurAuDemarrage;
    bool bailPris = false;
    montree->demarrer = [&]() -> QCoro::Task<> {
        curseurAuDemarrage = montree->modele()->curseurCorps();
        bailPris = montree->bail()->peutEcrire();
        co_return;
    };
    const qint64 avant = montree->modele()->curseurCorps();
    fenetre.layout()->addWidget(montree);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    ASSERT_TRUE(Tests::attendreQue([&] { return montree->modele()->curseurCorps() > avant; }));
    ASSERT_TRUE(curseurAuDemarrage);
    EXPECT_EQ(*curseurAuDemarrage, avant);
    EXPECT_TRUE(bailPris);
    delete montree;
}

// Le menu d'une propriété voile le contenu à moitié : en glissant de 1 à 0,5 et
// retour, l'effet retiré au bout ; d'un coup sous le mouvement réduit.
TEST_F(PageNoteVue, leVoileDuMenuDeProprieteGlisseSaufSousLeMouvementReduit) {
    auto* montree = new PageNote(colonne(lire(u"n1"_qs)), sansEcran(), &fenetre);
    fenetre.layout()->addWidget(montree);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    QWidget* contenu = montree->findChild<QWidget*>(u"contenuDeLaNote"_qs);
    ASSERT_TRUE(contenu);
    const auto opacite = [&]() -> double {
        auto* voile = qobject_cast<QGraphicsOpacityEffect*>(contenu->graphicsEffect());
        return voile ? voile->opacity() : 1.0;
    };
    const auto aLaFin = [&] {
        for (int i = 0; i < 15; ++i)
            avancer(16);
    };
    Theme::definirMouvementReduit(false);
    montree->definirMenuPropriete(true);
    avancer(16);
    EXPECT_GT(opacite(), 0.5);
    EXPECT_LT(opacite(), 1.0);
    aLaFin();
    EXPECT_DOUBLE_EQ(opacite(), 0.5);
    montree->definirMenuPropriete(false);
    avancer(16);
    EXPECT_GT(opacite(), 0.5);
    EXPECT_LT(opacite(), 1.0);
    aLaFin();
    EXPECT_EQ(contenu->graphicsEffect(), nullptr);

    Theme::definirMouvementReduit(true);
    montree->definirMenuPropriete(true);
    EXPECT_DOUBLE_EQ(opacite(), 0.5);
    montree->definirMenuPropriete(false);
    EXPECT_EQ(contenu->graphicsEffect(), nullptr);
    Theme::definirMouvementReduit(false);
    delete montree;
}

// Une note à titres dont le texte est connu quand sa page se construit (rouverte,
// ou venue d'un résultat de recherche) : l'éditeur donne le sommaire dès son
// constructeur, avant que la page ait son éditeur et son rail ; le rail se
// montre une fois la page construite, puis suit le texte.
TEST_F(PageNoteVue, uneNoteATitresConnueALaConstructionMontreSonRail) {
    serveur.deposer("/notes/n3", R"({"id":"n3","title":"Port","text":"# Port\n\n## Ordre du jour\n\nLe quai.)"
                                 R"(\n\n## Décisions\n\nDeux grues.\n\n## Suite\n\nLundi.","version":"2"})");
    const NoteDetail note = lire(u"n3"_qs);
    ASSERT_TRUE(note.text.contains(u"## Décisions"_qs));
    page = new PageNote(colonne(note), sansEcran(), &fenetre);
    fenetre.layout()->addWidget(page);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    const auto rail = [&]() -> RailSommaire* {
        for (auto* r : page->findChildren<RailSommaire*>())
            if (r->parentWidget()->objectName() == u"zone-de-la-page-de-note")
                return r;
        return nullptr;
    };
    ASSERT_TRUE(rail());
    EXPECT_TRUE(Tests::attendreQue([&] { return rail()->isVisible(); }, 5000));
    EXPECT_EQ(rail()->barres().size(), 3);
    // Le texte change : le rail suit, et part avec le dernier titre.
    page->modeleEditeur()->changerMarkdown(u"## Ordre du jour\n\nLe quai.\n\n## Suite\n\nLundi."_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return rail()->barres().size() == 2; }, 5000));
    page->modeleEditeur()->changerMarkdown(u"Plus aucun titre."_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return !rail()->isVisible(); }, 5000));
}

// Pendant l'enregistrement de sa note, et seulement alors, la page dit aux
// menus de la fenêtre active où elle se trouve que Ctrl+P y met en pause.
TEST_F(PageNoteVue, laPauseDeCtrlPSePublieAuxMenusDeSaFenetre) {
    PageNote::Services s = sansEcran();
    s.noteEnregistree = [this] { return enregistree; };
    page = new PageNote(colonne(lire(u"n1"_qs)), s, &fenetre);
    fenetre.layout()->addWidget(page);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    QApplication::setActiveWindow(&fenetre);
    int pauses = 0;
    page->basculerPause = [&] { ++pauses; };
    const auto pause = [] {
        return ValeursFocalisees::partagees().valeur(ValeursFocalisees::Cle::pauseEnregistrement);
    };
    EXPECT_FALSE(pause());
    // Une autre note enregistre : Ctrl+P n'est pas à la pause ici.
    enregistree = u"n2"_qs;
    page->enregistrementChange();
    EXPECT_FALSE(pause());
    enregistree = u"n1"_qs;
    page->enregistrementChange();
    ASSERT_TRUE(pause());
    pause()();
    EXPECT_EQ(pauses, 1);
    page->setFocus(Qt::OtherFocusReason);
    touche(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(pauses, 2);
    // Une autre fenêtre active ne la voit pas.
    QWidget autre;
    autre.resize(200, 100);
    autre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&autre));
    QApplication::setActiveWindow(&autre);
    EXPECT_FALSE(pause());
    QApplication::setActiveWindow(&fenetre);
    EXPECT_TRUE(pause());
    // L'enregistrement fini, Ctrl+P revient à l'impression.
    enregistree.reset();
    page->enregistrementChange();
    EXPECT_FALSE(pause());
}
