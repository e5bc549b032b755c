// La page de note complète pour de vrai, sur l'écran X virtuel des tests,
// contre la doublure et la vraie page de l'éditeur : dans une fenêtre qui
// tient lieu de colonne des notes, menée au clavier (le titre tapé et
// enregistré, Tab vers le corps, la recherche jusqu'à la page, le menu et un
// export, l'enregistrement par les commandes en mémoire) ; puis dans les
// fenêtres de note, par clé de note et par clé de réunion ; les pastilles des
// fils des blocs et leur clic vers le volet ; rendus en clair
// et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Json/Json.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/NotesCollab/LectureDeNoteModele.h"
#include "Core/PageNote/ActionsDeNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/SuiviCollab.h"
#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/DiscussionDeportee/DiscussionDeportee.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/NoteEditeur.h"
#include "UI/Editeur/PastillesDesBlocs.h"
#include "UI/Editeur/Reserve.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/EnregistrementNote/BarreEnregistrementNote.h"
#include "UI/EnteteNote/ChampTitre.h"
#include "UI/EnteteNote/EnteteNote.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/HistoriqueNote/CommentairesVue.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"
#include "UI/LectureDeNote/LectureDeNoteVue.h"
#include "UI/MenuNote/MenuDeNote.h"
#include "UI/PageNote/PageNoteComplete.h"
#include "UI/PageNote/VuesDeLaPage.h"
#include "UI/Partage/FeuilleDePartage.h"
#include "UI/Theme.h"
#include "tests/MenuNote/CommandesEnMemoire.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UIPageNote/WebEspion.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <nlohmann/json.hpp>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// Tape un texte, accents compris, touche par touche.
void taper(QWidget* vue, const QString& texte) {
    for (const QChar c : texte) {
        QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(vue, &appui);
        QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(vue, &relache);
    }
}

// Évalue un script dans une vue et attend sa réponse.
QVariant evaluer(Plateforme::VueWeb* vue, const QString& script) {
    std::optional<QVariant> r;
    vue->evaluer(script, [&](const QVariant& v) { r = v; });
    Tests::attendreQue([&] { return r.has_value(); }, 10000);
    return r.value_or(QVariant());
}

QString texteDeLaPage(Plateforme::VueWeb* vue) {
    return evaluer(vue, u"(document.querySelector('.ProseMirror')||{}).innerText||''"_qs).toString();
}

// Rend une fenêtre en clair puis en sombre, la page web comprise.
void rendre(QWidget* fenetre, Plateforme::VueWeb* vue, const QString& nom) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(fenetre, aspect);
        evaluer(vue, aspect == Aspect::sombre ? u"document.body.className = 'sombre'"_qs
                                              : u"document.body.className = ''"_qs);
        for (auto* w : fenetre->findChildren<QWidget*>())
            w->update();
        BancBail::laisserPasser(600);
        const QPixmap image = fenetre->screen()->grabWindow(fenetre->winId());
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString fichier =
            nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
        EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
    }
    Theme::imposerAspect(fenetre, std::nullopt);
}

// Retient les recherches que la page de l'éditeur reçoit.
const QString espionDeRecherche = QStringLiteral(
    "(function(){window.__recherches=[];var m=window.quorelEditeur;var c=m.chercher;"
    "m.chercher=function(q,s){window.__recherches.push(q+'|'+s);return c&&c.apply(m,arguments);};return 1;})()");

// La fabrique du moteur, qui retient les vues qu'elle fait.
class FabriqueEspionne final : public Plateforme::FabriqueDeVues {
public:
    explicit FabriqueEspionne(QList<QPointer<Plateforme::VueWeb>>& vues) : vues_(vues) {}
    std::shared_ptr<Plateforme::ProfilWeb> nouveauProfil() override { return reel_.nouveauProfil(); }
    Plateforme::VueWeb* nouvelleVue(const std::shared_ptr<Plateforme::ProfilWeb>& profil) override {
        auto* v = reel_.nouvelleVue(profil);
        vues_.append(v);
        return v;
    }

private:
    Plateforme::FabriqueDeVuesMoteur reel_;
    QList<QPointer<Plateforme::VueWeb>>& vues_;
};

class PageNoteCompleteVue : public BancBail {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        pret = true;
        Toasts::partage().fermer();
        PanneauxDeNote::parNote().clear();
        NotesEnFenetre::partage().touchees.clear();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour à tous, bonne)"
                                     R"( réunion.\n\n- Budget du trimestre\n- Recrutements","version":"3"})");
        base = QUrl(QString::fromStdString(serveur.base()));
        commandes.v.peutEnregistrer = true;
        commandes.v.nuageAutorise = true;
    }
    void TearDown() override {
        if (!pret)
            return;
        fenetres.clear();
        delete complete.data();
        laisserPasser(100);
        delete espion;
        delete pont;
        delete vue;
        FenetreNote::definirFabriqueDePage({});
        Reserve::installer(nullptr);
        reserve.reset();
        fabrique.reset();
        session.reset();
        BancBail::TearDown();
    }

    PageNoteComplete::Services services(API* api) {
        PageNoteComplete::Services s;
        s.api = [api] { return api; };
        s.base = base;
        s.pressePapiers = &pressePapiers;
        s.commandes = &commandes;
        s.enregistreur = &enregistreur;
        s.ouvrirFenetre = [this](const QString& cle) { demandees << cle; };
        s.session = sessionDesServices;
        s.sansAnimation = sansAnimation;
        return s;
    }

    void ouvrirEnColonne() {
        fenetre.resize(960, 760);
        fenetre.setWindowTitle(u"Notes"_qs);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 8, 0, 0);
        l->setSpacing(8);
        fenetre.setAutoFillBackground(true);
        Theme::suivrePalette(&fenetre, [](QPalette& pal, const QWidget* v) {
            pal.setColor(QPalette::Window, Theme::couleur(&Palette::fond, v));
        });
        vue = new Plateforme::VueWebMoteur();
        for (const auto& c : Plateforme::MagasinCookies::partage().cookiesPour(base))
            vue->poserCookie(c, base);
        pont = new CoordinateurEditeurWeb(vue);
        espion = new WebEspion(pont);
        PageNote::Parametres p;
        p.note = Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt));
        p.chemins = {CheminDossier{}};
        complete = new PageNoteComplete(std::move(p), services(api1.get()), espion, &fenetre);
        l->addWidget(complete);
        PageNote* page = complete->page();
        // La barre de contexte de la fenêtre principale : ici, au-dessus de la page.
        l->insertWidget(0, page->actionsDeBarre(), 0, Qt::AlignRight);
        page->definirMasquee(false);
        fenetre.show();
        fenetre.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        ASSERT_TRUE(Tests::attendreQue([&] { return page->modeleEditeur()->editeurPret(); }, 30000));
        ASSERT_TRUE(Tests::attendreQue([&] { return texteDeLaPage(vue).contains(u"Bonjour"_qs); }, 20000));
    }

    void touche(int cle, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QWidget* cible = QApplication::focusWidget();
        if (!cible || !complete->isAncestorOf(cible))
            cible = complete->page();
        QTest::keyClick(cible, Qt::Key(cle), mod);
        laisserPasser(30);
    }

    void connecter() {
        session = std::make_unique<Session>(base);
        Tests::attendre(session->connexion(u"zoe@example.org"_qs, u"correct cheval pile agrafe"_qs));
        ASSERT_EQ(session->etat().genre, Session::Etat::Genre::pret);
    }
    FenetreNote* ouvrirFenetre(const QString& cle) {
        auto f = std::make_unique<FenetreNote>(cle, *session);
        f->setWindowTitle(u"Note"_qs);
        f->resize(820, 720);
        f->show();
        fenetres.push_back(std::move(f));
        return fenetres.back().get();
    }
    // La page complète d'une fenêtre, une fois son éditeur prêt et son texte posé.
    PageNoteComplete* pageDe(FenetreNote* f, const QString& texte) {
        if (!Tests::attendreQue([&] { return f->vueMontree() && f->vueMontree()->objectName() == u"page"; }, 20000))
            return nullptr;
        auto* c = qobject_cast<PageNoteComplete*>(f->page());
        if (!c || !Tests::attendreQue([&] { return c->page()->modeleEditeur()->editeurPret(); }, 30000))
            return nullptr;
        auto* web = c->page()->editeur()->web();
        auto* coordinateur = qobject_cast<CoordinateurEditeurWeb*>(web);
        if (!coordinateur)
            return nullptr;
        if (!texte.isEmpty() && !Tests::attendreQue([&] { return texteDeLaPage(vueDe(c)).contains(texte); }, 20000))
            return nullptr;
        return c;
    }
    Plateforme::VueWeb* vueDe(PageNoteComplete* c) {
        // La vue prise à la réserve est celle dont le widget est dans la page.
        for (const auto& v : reserveVues)
            if (v && v->widget() && c->isAncestorOf(v->widget()))
                return v;
        return nullptr;
    }

    QUrl base;
    QWidget fenetre;
    Plateforme::VueWebMoteur* vue = nullptr;
    CoordinateurEditeurWeb* pont = nullptr;
    WebEspion* espion = nullptr;
    QPointer<PageNoteComplete> complete;
    Plateforme::PressePapiersEnMemoire pressePapiers;
    EnregistreurDouble enregistreur;
    CommandesEnMemoire commandes{enregistreur};
    QStringList demandees;
    QTemporaryDir sortie;
    bool pret = false;
    std::unique_ptr<Session> session;
    QPointer<Session> sessionDesServices;  // la session que reçoit la page (la discussion à côté)
    bool sansAnimation = false;
    std::vector<std::unique_ptr<FenetreNote>> fenetres;
    std::unique_ptr<Plateforme::FabriqueDeVues> fabrique;
    std::unique_ptr<Reserve> reserve;
    QList<QPointer<Plateforme::VueWeb>> reserveVues;
};

}  // namespace

TEST_F(PageNoteCompleteVue, laColonneAuClavierDuTitreALExportEtALEnregistrement) {
    ouvrirEnColonne();
    PageNote* page = complete->page();
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    // Chaque pièce à sa place : l'en-tête, la barre d'enregistrement, la lecture, la pastille du dossier.
    ASSERT_TRUE(complete->tete());
    EXPECT_TRUE(complete->tete()->isVisible());
    ASSERT_TRUE(complete->barreDEnregistrement());
    EXPECT_TRUE(complete->barreDEnregistrement()->isVisible());
    EXPECT_FALSE(complete->lecture()->isVisible());
    // Le témoin déclare la fenêtre qui montre la note.
    EXPECT_TRUE(
        Tests::attendreQue([&] { return FenetresDeNote::partage().fenetres(u"n1"_qs, false).contains(&fenetre); }));
    // L'enregistreur de titre de la note montrée est inscrit auprès des commandes.
    EXPECT_TRUE(Tests::attendreQue([&] { return commandes.titres.values().contains(u"n1"_qs); }));
    // Le transport de la page va à la vue web, qui y pose sa page.
    ASSERT_FALSE(espion->transports.isEmpty());
    EXPECT_EQ(espion->transports.back(), page->transport());
    EXPECT_TRUE(Tests::attendreQue([&] { return page->transport()->page() != nullptr; }));

    // Le titre tapé au clavier, puis Tab : enregistré, et le curseur au début du corps.
    ChampTitre* champ = complete->tete()->entete()->champ();
    champ->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Tests::attendreQue([&] { return champ->hasFocus(); }, 2000));
    QTest::keyClick(champ, Qt::Key_End);
    taper(champ, u" d'équipe"_qs);
    laisserPasser(50);
    EXPECT_EQ(page->modele()->titre(), u"Point d'équipe");
    const qint64 curseurs = page->modele()->curseurCorps();
    QTest::keyClick(champ, Qt::Key_Tab);
    laisserPasser(50);
    EXPECT_FALSE(champ->hasFocus());
    EXPECT_EQ(page->modele()->curseurCorps(), curseurs + 1);
    EXPECT_TRUE(page->modele()->curseurAuDebut());
    QWidget* web = page->editeur()->web()->widget();
    EXPECT_TRUE(Tests::attendreQue(
        [&] {
            QWidget* f = QApplication::focusWidget();
            return f && (f == web || web->isAncestorOf(f) || f->focusProxy() == web);
        },
        3000));
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/title") == "Point d'équipe"; }))
        << magasin("/notes/n1/title").dump();

    // Ctrl+F : la barre de recherche ; la requête arrive jusqu'à la page de l'éditeur.
    ASSERT_EQ(evaluer(vue, espionDeRecherche).toInt(), 1);
    touche(Qt::Key_F, Qt::ControlModifier);
    auto* barre = page->barreDeRecherche();
    ASSERT_TRUE(barre->isVisible());
    ASSERT_TRUE(Tests::attendreQue([&] { return barre->champ()->hasFocus(); }, 2000));
    avancer(BarreDeRechercheDeNote::dureeDuFondu + 16);
    QTest::keyClicks(barre->champ(), u"bud"_qs);
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return evaluer(vue, u"window.__recherches.join(',')"_qs).toString().contains(u"bud|meme"_qs); }, 5000))
        << evaluer(vue, u"window.__recherches.join(',')"_qs).toString().toStdString();
    touche(Qt::Key_Return);
    EXPECT_TRUE(Tests::attendreQue(
        [&] { return evaluer(vue, u"window.__recherches.join(',')"_qs).toString().contains(u"bud|suivant"_qs); },
        5000));
    rendre(&fenetre, vue, u"note-complete-recherche"_qs);
    touche(Qt::Key_Escape);
    avancer(BarreDeRechercheDeNote::dureeDuFondu + 16);
    EXPECT_FALSE(barre->isVisible());

    // « Plus d'actions » a ses entrées ; Ctrl+P imprime (rien n'enregistre).
    auto* plus = page->actionsDeBarre()->findChild<BoutonPlusDActions*>();
    ASSERT_TRUE(plus);
    EXPECT_TRUE(plus->isEnabled());
    EXPECT_TRUE(page->imprimerNote()->isEnabled());

    // Le menu au clavier jusqu'à « Markdown » : l'export s'écrit dans le dossier choisi.
    complete->actions()->choisirEmplacement = [this](const QString& nom, const auto&) {
        return std::optional(sortie.filePath(nom));
    };
    QPointer<QWidget> menu = MenuDeNote::ouvrir(*complete->actions(), page, page->mapToGlobal(QPoint(600, 40)));
    ASSERT_TRUE(menu);
    auto* panneau = menu->findChild<PanneauDeMenu*>();
    ASSERT_TRUE(panneau);
    for (int i = 0; i < 40; ++i) {
        const auto s = panneau->selection();
        if (s && panneau->nettoyes()[*s].titre == u"Markdown")
            break;
        QTest::keyClick(panneau, Qt::Key_Down);
    }
    ASSERT_TRUE(panneau->selection());
    ASSERT_EQ(panneau->nettoyes()[*panneau->selection()].titre, u"Markdown");
    QTest::keyClick(panneau, Qt::Key_Return);
    EXPECT_TRUE(Tests::attendreQue([&] { return !menu; }));
    const QString fichier = sortie.filePath(u"Point d'équipe.md"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return QFile::exists(fichier); }, 10000)) << fichier.toStdString();
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Bonjour"));

    rendre(&fenetre, vue, u"note-complete"_qs);

    // Ctrl+R : l'enregistrement démarre par les commandes en mémoire ; la pastille passe au direct.
    page->setFocus(Qt::OtherFocusReason);
    touche(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur.noteId() == u"n1"_qs; }));
    ASSERT_EQ(commandes.demandes.size(), 1);
    EXPECT_EQ(commandes.demandes[0].note, u"n1");
    EXPECT_EQ(commandes.demandes[0].titre, u"Point d'équipe");
    EXPECT_TRUE(Tests::attendreQue([&] {
        return qobject_cast<BarreBasseNote::PastilleDirect*>(complete->barreDEnregistrement()->pastilleGauche());
    }));
    // Pendant l'enregistrement de la note, Ctrl+P met en pause au lieu d'imprimer.
    EXPECT_FALSE(page->imprimerNote()->isEnabled());
    touche(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(enregistreur.enPause());
    rendre(&fenetre, vue, u"note-complete-enregistrement"_qs);
}

TEST_F(PageNoteCompleteVue, lesEcrituresDeLaPageMarquentLaNoteTouchee) {
    ouvrirEnColonne();
    PageNote* page = complete->page();
    NoteDetail rattachee = page->modele()->detail();
    EXPECT_FALSE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
    // La réunion rendue par le choix des réunions : touchée, et adoptée par la page qui la montre.
    rattachee.title = u"Point avec réunion"_qs;
    complete->reunionChoisie(u"n1"_qs, rattachee);
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
    EXPECT_TRUE(Tests::attendreQue([&] { return page->modele()->detail().title == u"Point avec réunion"; }));
    // Rendue pour une note que la page ne montre plus : touchée quand même, la page ne l'adopte pas.
    NoteDetail autre = rattachee;
    autre.id = u"n9"_qs;
    autre.title = u"Autre"_qs;
    complete->reunionChoisie(u"n9"_qs, autre);
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n9"_qs));
    laisserPasser(50);
    EXPECT_EQ(page->modele()->detail().id, u"n1");
    // Une écriture des propriétés, de même.
    NotesEnFenetre::partage().touchees.clear();
    complete->proprietesEcrites(rattachee);
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));

    // Le mode lecture : la page du service rendue pour cette note, la page qui
    // défile s'efface ; la vue de lecture part avec le mode.
    page->modele()->definirModeLecture(true);
    ASSERT_TRUE(Tests::attendreQue([&] { return complete->lecture()->isVisible(); }));
    QPointer<LectureDeNoteVue> lue = complete->lecture()->findChild<LectureDeNoteVue*>();
    ASSERT_TRUE(lue);
    ASSERT_TRUE(Tests::attendreQue([&] { return lue->modele()->pageRendue(); }, 30000));
    EXPECT_TRUE(lue->modele()->etat().texte.contains(u"<h1>"));
    page->modele()->definirModeLecture(false);
    EXPECT_FALSE(complete->lecture()->isVisible());
    EXPECT_FALSE(lue);

    // Ctrl+J : le panneau de l'assistant, le même dans la page et dans la barre d'enregistrement.
    page->setFocus(Qt::OtherFocusReason);
    touche(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(page->modele()->panneau(), PanneauDeNote::assistant);
    EXPECT_EQ(complete->enregistrement()->panneau(), EnregistrementNote::Panneau::assistant);
    complete->enregistrement()->fermerLePanneau();
    EXPECT_EQ(page->modele()->panneau(), std::nullopt);

    // Une recette attend l'assistant ; le passage à une autre note l'oublie.
    complete->enregistrement()->ouvrirAssistant(u"compte-rendu"_qs);
    EXPECT_EQ(complete->enregistrement()->recetteALancer(), u"compte-rendu");
    complete->enregistrement()->fermerLePanneau();
    // Un passage à une autre note : le témoin déclare la nouvelle, l'inscription du titre la suit.
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"# Budget","version":"1"})");
    page->donnerNote(Tests::attendre(api1->note(&proprietaire, u"n2"_qs, std::nullopt)));
    EXPECT_FALSE(complete->enregistrement()->recetteALancer());
    EXPECT_TRUE(
        Tests::attendreQue([&] { return FenetresDeNote::partage().fenetres(u"n2"_qs, false).contains(&fenetre); }));
    EXPECT_FALSE(FenetresDeNote::partage().fenetres(u"n1"_qs, false).contains(&fenetre));
    EXPECT_TRUE(Tests::attendreQue([&] { return commandes.titres.values() == QList<QString>{u"n2"_qs}; }));
    // Vers le titre : la page remonte en 0,2 s, en ralentissant ; pas d'un coup.
    // La page rendue plus haute que sa vue, quelle que soit la hauteur de l'éditeur ici.
    page->defilement()->widget()->setMinimumHeight(4000);
    QScrollBar* barre = page->defilement()->verticalScrollBar();
    ASSERT_TRUE(Tests::attendreQue([&] { return barre->maximum() > 200; }));
    barre->setValue(barre->maximum());
    const int depart = barre->value();
    page->modele()->allerAuBlocTenu(u"@titre"_qs);
    laisserPasser(20);
    EXPECT_EQ(barre->value(), depart);
    avancer(100);
    EXPECT_GT(barre->value(), 0);
    EXPECT_LT(barre->value(), depart / 2);
    avancer(120);
    EXPECT_EQ(barre->value(), 0);
    // Sous le mouvement réduit, d'un coup.
    barre->setValue(barre->maximum());
    Theme::definirMouvementReduit(true);
    page->modele()->allerAuBlocTenu(u"@titre"_qs);
    laisserPasser(20);
    EXPECT_EQ(barre->value(), 0);
    Theme::definirMouvementReduit(false);
}

TEST_F(PageNoteCompleteVue, lesFenetresDeNoteMontrentLaPageComplete) {
    connecter();
    fabrique = std::make_unique<FabriqueEspionne>(reserveVues);
    reserve = std::make_unique<Reserve>(fabrique.get());
    Reserve::installer(reserve.get());
    installerLaPageDesFenetres(services(&session->api()));

    // Par clé de note.
    FenetreNote* f = ouvrirFenetre(u"n1"_qs);
    PageNoteComplete* c = pageDe(f, u"Bonjour"_qs);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->page()->barre()) << "la barre d'une fenêtre de note";
    EXPECT_EQ(c->page()->bail()->libelle(), u"Linux · fenêtre");
    EXPECT_TRUE(c->tete()->isVisible());
    EXPECT_TRUE(Tests::attendreQue([&] { return !FenetresDeNote::partage().fenetres(u"n1"_qs, true).isEmpty(); }));
    EXPECT_EQ(c->page()->editeur()->web()->widget()->window(), f->window());
    // Les boutons « Plus d'actions » de la barre et de la bande de l'éditeur gardent le retrait de la fenêtre.
    QList<BoutonPlusDActions*> plus;
    ASSERT_TRUE(Tests::attendreQue([&] {
        plus.clear();
        for (BoutonPlusDActions* b : c->page()->findChildren<BoutonPlusDActions*>())
            if (b->isVisible())
                plus << b;
        return plus.size() == 2;
    }));
    // (La bande peut perdre en plus la largeur d'une barre de défilement.)
    for (BoutonPlusDActions* b : plus) {
        const int droite = b->mapTo(f, QPoint(b->width(), 0)).x();
        EXPECT_LE(droite, f->width() - PageNote::retraitEnFenetre) << b->toolTip().toStdString();
        EXPECT_GE(droite, f->width() - PageNote::retraitEnFenetre - 20) << b->toolTip().toStdString();
    }
    rendre(f, vueDe(c), u"fenetre-note-complete"_qs);

    // Par clé de réunion : la note créée pour la réunion, dans la page complète.
    const QString cle = IntentionsMac::partagees().preparerLaNote(
        Agenda::Reunion{u"ev9"_qs, u"Revue de sprint"_qs, {}, {}, {}, std::nullopt, std::nullopt}, false);
    FenetreNote* r = ouvrirFenetre(cle);
    PageNoteComplete* cr = pageDe(r, QString());
    ASSERT_TRUE(cr);
    EXPECT_EQ(cr->page()->modele()->detail().title, u"Revue de sprint");
    EXPECT_EQ(r->modele().cle(), cr->page()->modele()->detail().id);
}

// Les feuilles et le volet de la page : « Historique des versions » et
// « Activité » choisis au menu par le clavier, le bouton des commentaires,
// « Partager » ; Échap ferme les feuilles, la croix le volet.
TEST_F(PageNoteCompleteVue, lesFeuillesEtLeVoletDeLaPageAuClavier) {
    ouvrirEnColonne();
    PageNote* page = complete->page();
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    auto* historique = complete->findChild<HistoriqueDeNote*>();
    ASSERT_TRUE(historique);
    VoletDeNote* volet = historique->volet();
    EXPECT_FALSE(volet->isVisible());
    NoteEditeurModele* editeur = page->modeleEditeur();
    const auto montree = []<class T>(T*) -> T* {
        for (auto* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<T*>(w); f && f->isVisible())
                return f;
        return nullptr;
    };
    // Le menu « Plus d'actions » au clavier jusqu'à l'entrée, puis Entrée.
    const auto choisir = [&](const QString& titre) {
        QPointer<QWidget> menu = MenuDeNote::ouvrir(*complete->actions(), page, page->mapToGlobal(QPoint(600, 40)));
        ASSERT_TRUE(menu);
        auto* panneau = menu->findChild<PanneauDeMenu*>();
        ASSERT_TRUE(panneau);
        for (int i = 0; i < 40; ++i) {
            const auto sel = panneau->selection();
            if (sel && panneau->nettoyes()[*sel].titre == titre)
                break;
            QTest::keyClick(panneau, Qt::Key_Down);
        }
        ASSERT_TRUE(panneau->selection());
        ASSERT_EQ(panneau->nettoyes()[*panneau->selection()].titre, titre);
        QTest::keyClick(panneau, Qt::Key_Return);
        ASSERT_TRUE(Tests::attendreQue([&] { return !menu; }));
    };
    // La fenêtre et la feuille posée dessus, prises à l'écran.
    const auto rendreLEcran = [&](const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            for (auto* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    Theme::imposerAspect(w, aspect);
            evaluer(vue, aspect == Aspect::sombre ? u"document.body.className = 'sombre'"_qs
                                                  : u"document.body.className = ''"_qs);
            for (auto* w : QApplication::allWidgets())
                w->update();
            laisserPasser(600);
            const QRect cadre = fenetre.frameGeometry();
            const QPixmap image = fenetre.screen()->grabWindow(0, cadre.x(), cadre.y(), cadre.width(), cadre.height());
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            EXPECT_TRUE(
                image.save(QDir(QStringLiteral(QUOREL_RENDUS))
                               .filePath(nom + (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs))));
        }
        for (auto* w : QApplication::topLevelWidgets())
            Theme::imposerAspect(w, std::nullopt);
    };
    // Échap au widget qui a le focus dans la feuille, sinon à la feuille.
    const auto echap = [&](QWidget* feuille) {
        QWidget* cible = QApplication::focusWidget();
        if (!cible || cible->window() != feuille->window())
            cible = feuille->window();
        QTest::keyClick(cible, Qt::Key_Escape);
    };

    // « Historique des versions » : la visionneuse pour la note et le jeton du bail ; Échap la ferme.
    choisir(u"Historique des versions"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return montree((VisionneuseDeVersions*)nullptr) != nullptr; }));
    auto* visionneuse = montree((VisionneuseDeVersions*)nullptr);
    EXPECT_EQ(visionneuse->noteId(), u"n1"_qs);
    EXPECT_EQ(visionneuse->jeton(), page->bail()->jeton());
    EXPECT_TRUE(editeur->versionsOuvertes);
    rendreLEcran(u"note-complete-versions"_qs);
    echap(visionneuse);
    EXPECT_TRUE(Tests::attendreQue([&] { return montree((VisionneuseDeVersions*)nullptr) == nullptr; }));
    EXPECT_FALSE(editeur->versionsOuvertes);

    // « Activité » ouvre le volet sur son onglet, à côté de la page ; une seconde fois le ferme.
    choisir(u"Activité"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return volet->isVisible(); }));
    EXPECT_EQ(volet->ongletMontre(), OngletDuVolet::activite);
    EXPECT_EQ(volet->width(), VoletDeNote::largeur);
    EXPECT_LE(page->geometry().right(), volet->mapTo(complete, QPoint(0, 0)).x());
    rendreLEcran(u"note-complete-volet-activite"_qs);
    choisir(u"Activité"_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return !volet->isVisible(); }));
    EXPECT_FALSE(editeur->activiteOuverte);

    // Le bouton des commentaires : le volet sur les commentaires ; sa croix le ferme.
    auto* commentaires = page->actionsDeBarre()->findChild<BoutonCommentaires*>();
    ASSERT_TRUE(commentaires);
    commentaires->bouton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(commentaires->bouton(), Qt::Key_Space);
    ASSERT_TRUE(Tests::attendreQue([&] { return volet->isVisible(); }));
    EXPECT_EQ(volet->ongletMontre(), OngletDuVolet::commentaires);
    rendreLEcran(u"note-complete-volet-commentaires"_qs);
    volet->boutonFermer()->click();
    EXPECT_TRUE(Tests::attendreQue([&] { return !volet->isVisible(); }));
    EXPECT_FALSE(editeur->activiteOuverte);

    // « Partager » : la feuille du partage pour la note et le jeton du bail ; Échap la ferme.
    auto* partager = page->actionsDeBarre()->findChild<BoutonPartager*>();
    ASSERT_TRUE(partager);
    partager->bouton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(partager->bouton(), Qt::Key_Space);
    ASSERT_TRUE(Tests::attendreQue([&] { return montree((FeuilleDePartage*)nullptr) != nullptr; }));
    auto* feuille = montree((FeuilleDePartage*)nullptr);
    EXPECT_EQ(feuille->entete()->titre()->text(), u"Partager"_qs);
    EXPECT_EQ(feuille->noteId(), u"n1"_qs);
    EXPECT_EQ(feuille->jeton(), page->bail()->jeton());
    rendreLEcran(u"note-complete-partage"_qs);
    echap(feuille);
    EXPECT_TRUE(Tests::attendreQue([&] { return montree((FeuilleDePartage*)nullptr) == nullptr; }));
    // Rouverte ensuite : la liaison a bien été remise à faux.
    QTest::keyClick(partager->bouton(), Qt::Key_Space);
    ASSERT_TRUE(Tests::attendreQue([&] { return montree((FeuilleDePartage*)nullptr) != nullptr; }));
    echap(montree((FeuilleDePartage*)nullptr));
    EXPECT_TRUE(Tests::attendreQue([&] { return montree((FeuilleDePartage*)nullptr) == nullptr; }));
}

TEST_F(PageNoteCompleteVue, laDiscussionSePoseDansLaPlaceDeLAssistant) {
    connecter();
    sessionDesServices = session.get();
    sansAnimation = true;  // le panneau replié part d'un coup
    ouvrirEnColonne();
    PageNote* page = complete->page();
    BarreEnregistrementNote* barre = complete->barreDEnregistrement();
    ASSERT_TRUE(barre);
    page->setFocus(Qt::OtherFocusReason);
    touche(Qt::Key_J, Qt::ControlModifier);
    auto* panneau = qobject_cast<DiscussionDeportee*>(barre->panneauAssistant());
    ASSERT_TRUE(panneau);
    ASSERT_TRUE(panneau->fil()->ancre());
    EXPECT_EQ(panneau->fil()->ancre()->noteId, u"n1"_qs);
    // L'ombre entière de la carte vient d'un calque sous le panneau, à la taille de la barre :
    // il ne prend aucun clic, et la carte ne peint plus d'ombre à elle.
    BarreBasseNote::OmbresDesCartes* ombres = barre->ombres();
    ASSERT_TRUE(ombres);
    laisserPasser(50);
    EXPECT_TRUE(ombres->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(ombres->geometry(), barre->rect());
    EXPECT_TRUE(BarreBasseNote::ombreALHote(panneau));
    ASSERT_EQ(ombres->cartes().size(), 1);
    const QRectF carte = ombres->cartes().first();
    EXPECT_EQ(carte, BarreBasseNote::carteDuPanneau(panneau).translated(panneau->mapTo(barre, QPointF(0, 0))));
    for (const QPoint ou : {carte.toRect().center(), QPoint(int(carte.left()) - 8, int(carte.center().y())),
                            QPoint(int(carte.center().x()), int(carte.bottom()) + 12)}) {
        QWidget* w = barre->childAt(ou);
        EXPECT_NE(w, ombres) << ou.x() << "," << ou.y();
    }
    rendre(&fenetre, vue, u"note-complete-discussion"_qs);
    // « Replier » ferme le panneau de la page.
    panneau->bouton(u"Replier"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !page->modele()->panneau().has_value(); }));
    laisserPasser(50);
    EXPECT_FALSE(barre->panneauAssistant());
}

// Une recette que le dock demande pendant que l'assistant est déjà ouvert part quand même.
TEST_F(PageNoteCompleteVue, uneRecetteDuDockAtteintLAssistantDejaOuvert) {
    connecter();
    sessionDesServices = session.get();
    sansAnimation = true;
    ouvrirEnColonne();
    PageNote* page = complete->page();
    BarreEnregistrementNote* barre = complete->barreDEnregistrement();
    ASSERT_TRUE(barre);
    page->setFocus(Qt::OtherFocusReason);
    touche(Qt::Key_J, Qt::ControlModifier);
    auto* panneau = qobject_cast<DiscussionDeportee*>(barre->panneauAssistant());
    ASSERT_TRUE(panneau);
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->fil()->demarre() && !panneau->fil()->premierChargement(); },
                                   5000));
    EXPECT_FALSE(panneau->fil()->conversationId());
    complete->enregistrement()->ouvrirAssistant(u"compte-rendu"_qs);
    EXPECT_EQ(barre->panneauAssistant(), panneau) << "le même panneau la prend";
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau->fil()->conversationId().has_value(); }, 5000));
    EXPECT_FALSE(complete->enregistrement()->recetteALancer());
    const auto tours = requetesSur("/api/assistant/chat");
    ASSERT_FALSE(tours.empty());
    const auto tour = nlohmann::json::parse(tours.back().corps, nullptr, false);
    EXPECT_EQ(tour.value("/recette/id"_json_pointer, std::string()), "compte-rendu") << tours.back().corps;
    ASSERT_TRUE(Tests::attendreQue([&] { return !panneau->fil()->envoi(); }, 5000));
    panneau->fil()->quitter();
}

TEST_F(PageNoteCompleteVue, echapReplieLePanneauEtUnDepotDeLaNoteLaRelit) {
    ouvrirEnColonne();
    PageNote* page = complete->page();
    BarreEnregistrementNote* barre = complete->barreDEnregistrement();
    ASSERT_TRUE(barre);
    const auto lectures = [&] {
        int n = 0;
        for (const auto& r : requetesSur("/api/assistant/notes/n1"))
            n += r.methode == "GET";
        return n;
    };

    // Le dépôt d'une autre note ne relit pas celle-ci.
    enregistreur.commencer(u"n2"_qs, u"Budget"_qs);
    QCoro::Task<> autre = enregistreur.deposerAvantDeQuitter();
    enregistreur.terminerDepot(true);
    Tests::attendre(std::move(autre));
    ASSERT_EQ(enregistreur.derniereDeposee(), u"n2"_qs);
    const int avant = lectures();
    laisserPasser(300);
    EXPECT_EQ(lectures(), avant);

    // La page enregistre sa note : la transcription se déplie en 220 ms, Échap la replie en 160 ms.
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    page->modele()->basculerTranscription();
    ASSERT_TRUE(barre->panneauTranscription());
    avancer(220);
    const int plein = barre->panneauTranscription()->height();
    EXPECT_GT(plein, 0);
    page->setFocus(Qt::OtherFocusReason);
    touche(Qt::Key_Escape);
    EXPECT_EQ(page->modele()->panneau(), std::nullopt);
    avancer(80);
    EXPECT_GT(barre->panneauTranscription()->height(), 0);
    EXPECT_LT(barre->panneauTranscription()->height(), plein);
    avancer(80);
    EXPECT_EQ(barre->panneauTranscription()->height(), 0);

    // Le dépôt de cette note : une relecture, et une seule.
    laisserPasser(300);
    const int avantLeDepot = lectures();
    QCoro::Task<> depot = enregistreur.deposerAvantDeQuitter();
    enregistreur.terminerDepot(true);
    Tests::attendre(std::move(depot));
    EXPECT_TRUE(Tests::attendreQue([&] { return lectures() == avantLeDepot + 1; }));
    laisserPasser(300);
    EXPECT_EQ(lectures(), avantLeDepot + 1);
}

namespace {

// Où sont, dans la fenêtre, le bas de l'en-tête, l'éditeur, son corps web et le haut du dock.
struct Geometrie {
    int basTete = 0;
    int hautEditeur = 0;
    int basEditeur = 0;
    int basWeb = 0;
    int hautDock = 0;
    bool operator==(const Geometrie&) const = default;
};

Geometrie mesurer(PageNoteComplete* c) {
    PageNote* page = c->page();
    QWidget* fenetre = page->window();
    const auto haut = [&](const QWidget* w) { return w->mapTo(fenetre, QPoint(0, 0)).y(); };
    const auto bas = [&](const QWidget* w) { return w->mapTo(fenetre, QPoint(0, w->height())).y(); };
    auto* tete = page->findChild<QWidget*>(u"haut-de-la-note"_qs);
    NoteEditeur* editeur = page->editeur();
    return {bas(tete), haut(editeur), bas(editeur), bas(editeur->web()->widget()), haut(c->barreDEnregistrement())};
}

// L'éditeur occupe exactement la place entre l'en-tête et le dock (moins la marge de 24 points du bas de
// la page), et son corps web va jusqu'en bas de l'éditeur.
Geometrie attendue(PageNoteComplete* c) {
    Geometrie g = mesurer(c);
    g.hautEditeur = g.basTete;
    g.basEditeur = g.hautDock - 24;
    g.basWeb = g.basEditeur;
    return g;
}

void verifierLaPlaceDeLEditeur(PageNoteComplete* c, const char* moment) {
    SCOPED_TRACE(moment);
    // La mise en page suit ses demandes en quelques tours de boucle.
    Tests::attendreQue([&] { return mesurer(c) == attendue(c); }, 3000);
    const Geometrie g = mesurer(c);
    const Geometrie a = attendue(c);
    EXPECT_EQ(g.hautEditeur, a.hautEditeur);
    EXPECT_EQ(g.basEditeur, a.basEditeur);
    EXPECT_EQ(g.basWeb, a.basWeb);
    EXPECT_GT(g.basWeb - g.hautEditeur, 200);
}

// La couleur du fond de la page web, prise à l'écran loin du texte (en bas à droite du corps).
QColor fondDeLaPage(PageNoteComplete* c) {
    QWidget* web = c->page()->editeur()->web()->widget();
    QWidget* fenetre = web->window();
    const QImage image = fenetre->screen()->grabWindow(fenetre->winId()).toImage();
    const QPoint p = web->mapTo(fenetre, QPoint(web->width() - 40, web->height() - 40));
    return image.pixelColor(p * image.devicePixelRatio());
}

bool procheDe(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

}  // namespace

// La fenêtre de note : l'éditeur remplit la place entre l'en-tête et le dock à la première ouverture, à la
// réouverture, après un changement d'aspect, quand l'en-tête grandit et quand la fenêtre change de taille ;
// le fond de la page suit l'aspect du programme, aller et retour.
TEST_F(PageNoteCompleteVue, laPlaceEtLAspectDeLEditeurDansLaFenetre) {
    connecter();
    fabrique = std::make_unique<FabriqueEspionne>(reserveVues);
    reserve = std::make_unique<Reserve>(fabrique.get());
    Reserve::installer(reserve.get());
    installerLaPageDesFenetres(services(&session->api()));

    PageNoteComplete* c = pageDe(ouvrirFenetre(u"n1"_qs), u"Bonjour"_qs);
    ASSERT_TRUE(c);
    verifierLaPlaceDeLEditeur(c, "première ouverture");

    fenetres.clear();
    laisserPasser(200);
    FenetreNote* f = ouvrirFenetre(u"n1"_qs);
    c = pageDe(f, u"Bonjour"_qs);
    ASSERT_TRUE(c);
    verifierLaPlaceDeLEditeur(c, "réouverture");

    // Le fond de la page web : celui de la page du programme, en clair, en sombre, puis en clair encore.
    QWidget* web = c->page()->editeur()->web()->widget();
    for (const ModeChoisi mode : {ModeChoisi::clair, ModeChoisi::sombre, ModeChoisi::clair}) {
        SCOPED_TRACE(ModesChoisis::brut(mode).toStdString());
        Tests::attendre(session->choisirMode(mode));
        // Comme le programme : ses fenêtres se redessinent dans le nouvel aspect.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->update();
        const QColor voulu = Theme::couleur(&Palette::fond, web);
        EXPECT_TRUE(Tests::attendreQue([&] { return procheDe(fondDeLaPage(c), voulu); }, 5000))
            << fondDeLaPage(c).name().toStdString() << " au lieu de " << voulu.name().toStdString();
        // La page elle-même suit : son texte et son invite dans les couleurs de l'aspect.
        const QString classe = mode == ModeChoisi::sombre ? u"sombre"_qs : u"clair"_qs;
        EXPECT_TRUE(Tests::attendreQue(
            [&] { return evaluer(vueDe(c), u"document.body.className"_qs).toString() == classe; }, 5000));
        if (mode == ModeChoisi::sombre) {
            verifierLaPlaceDeLEditeur(c, "changement d'aspect");
            rendre(f, vueDe(c), u"fenetre-note-editeur-sombre"_qs);
        }
    }
    Tests::attendre(session->choisirMode(ModeChoisi::automatique));

    // L'en-tête grandit (la réunion rattachée montre sa carte) : l'éditeur lui laisse la place.
    const int avant = mesurer(c).basTete;
    NoteDetail rattachee = c->page()->modele()->detail();
    rattachee.evenement = Json::decoder<VueEvenementDeNote>(QByteArray(
        R"({"source":"agenda","id":"e1","titre":"Revue produit hebdomadaire","debut":"2026-12-17T09:30:00Z",)"
        R"("lieu":"Salle Hélène Boucher","participants":[{"nom":"Zoé Martin"},{"nom":"Marc Petit"}]})"));
    c->page()->modele()->poserDetail(rattachee);
    ASSERT_TRUE(Tests::attendreQue([&] { return c->tete()->pieceNommee(u"pieceCarte"_qs) != nullptr; }, 3000));
    // La carte arrive repliée sur sa ligne de tête : une vingtaine de points de plus.
    ASSERT_TRUE(Tests::attendreQue([&] { return mesurer(c).basTete > avant + 16; }, 3000))
        << avant << " -> " << mesurer(c).basTete;
    verifierLaPlaceDeLEditeur(c, "en-tête agrandi");

    f->resize(820, 560);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->height() == 560; }, 3000));
    verifierLaPlaceDeLEditeur(c, "fenêtre rapetissée");
    rendre(f, vueDe(c), u"fenetre-note-editeur-place"_qs);
}

// L'en-tête suit l'enregistrement de sa note : la ligne de la date dit « en cours », et le titre changé dans
// l'en-tête va à l'enregistreur (le dock, la pastille, les menus) ; une autre note enregistrée n'en prend rien.
TEST_F(PageNoteCompleteVue, lEnTeteSuitLEnregistrementDeSaNote) {
    ouvrirEnColonne();
    PageNote* page = complete->page();
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    const auto enCours = [&] { return complete->tete()->entete()->meta()->accessibleName().endsWith(u"en cours"_qs); };
    EXPECT_FALSE(enCours());
    enregistreur.commencer(u"n2"_qs, u"Budget"_qs);
    EXPECT_FALSE(enCours());
    ChampTitre* champ = complete->tete()->entete()->champ();
    const auto retitrer = [&](const QString& titre) {
        champ->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(Tests::attendreQue([&] { return champ->hasFocus(); }, 2000));
        champ->selectAll();
        taper(champ, titre);
        QTest::keyClick(champ, Qt::Key_Return);
        ASSERT_TRUE(Tests::attendreQue([&] { return page->modele()->detail().title == titre; }, 5000));
    };
    retitrer(u"Revue"_qs);
    EXPECT_EQ(enregistreur.titreNote(), u"Budget"_qs);

    enregistreur.commencer(u"n1"_qs, QString());
    EXPECT_TRUE(Tests::attendreQue(enCours, 3000))
        << complete->tete()->entete()->meta()->accessibleName().toStdString();
    retitrer(u"Point d'équipe"_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return enregistreur.titreNote() == u"Point d'équipe"_qs; }, 3000))
        << enregistreur.titreNote().toStdString();
}

// Un arrêt dans une fenêtre de note, la fenêtre principale sans écran des
// notes (comme le programme aujourd'hui) : la note reste dans sa fenêtre, la
// ligne du traitement paraît sous la note, la note est relue quand son dépôt
// aboutit ; fermée ensuite, la fenêtre ne la supprime pas, même vide.
TEST_F(PageNoteCompleteVue, apresUnArretLaFenetreGardeSaNoteLaRelitEtNeLaRangePas) {
    connecter();
    fabrique = std::make_unique<FabriqueEspionne>(reserveVues);
    reserve = std::make_unique<Reserve>(fabrique.get());
    Reserve::installer(reserve.get());
    installerLaPageDesFenetres(services(&session->api()));
    // L'enregistreur du programme est la doublure ; la note demandée à la principale
    // se montre dans sa fenêtre, comme le programme le règle à son lancement.
    struct Programme {
        explicit Programme(EnregistreurDouble& e) { Enregistreur::installer(&e); }
        ~Programme() {
            Enregistreur::installer(nullptr);
            IntentionsMac::definirNoteHorsDeLaPrincipale({});
        }
    } programme{enregistreur};
    QStringList montrees;
    IntentionsMac::definirNoteHorsDeLaPrincipale([&](const QString& id) {
        montrees << id;
        return true;
    });

    FenetreNote* f = ouvrirFenetre(IntentionsMac::nouvelleCleDeReunion());
    int fermetures = 0;
    QObject::connect(&f->modele(), &FenetreNoteModele::fermer, [&] { ++fermetures; });
    PageNoteComplete* c = pageDe(f, QString());
    ASSERT_TRUE(c);
    ASSERT_TRUE(f->modele().creeeIci());
    const QString id = f->modele().note()->id;
    const std::string chemin = "/api/assistant/notes/" + id.toStdString();
    const auto requetes = [&](const char* methode) {
        int n = 0;
        for (const auto& r : requetesSur(chemin))
            n += r.methode == methode;
        return n;
    };

    // Douze secondes enregistrées dans la note, puis Ctrl+. dans la fenêtre.
    enregistreur.commencer(id);
    enregistreur.jauge().definirDuree(12);
    const auto arret = [&] {
        for (QAction* a : c->page()->raccourcis())
            if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Period))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_TRUE(arret());
    ASSERT_TRUE(Tests::attendreQue([&] { return arret()->isEnabled(); }));
    f->activateWindow();
    c->page()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(c->page(), Qt::Key_Period, Qt::ControlModifier);
    ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur.depotEnCours(); }));
    laisserPasser(300);
    const int lecturesAvant = requetes("GET");
    enregistreur.definirTraitement(u"Transcription en cours…"_qs);
    enregistreur.terminerDepot(true);
    // Ce que les commandes du vrai enregistreur relaient du dépôt.
    ValeursDuDemarrage v = commandes.v;
    v.derniereDeposee = id;
    commandes.poser(v);
    EXPECT_TRUE(Tests::attendreQue([&] { return requetes("GET") > lecturesAvant; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return montrees == QStringList{id}; }));
    EXPECT_TRUE(Tests::attendreQue(
        [&] { return c->barreDEnregistrement()->textesDesEtats().contains(u"Transcription en cours…"_qs); }));
    laisserPasser(300);
    EXPECT_EQ(fermetures, 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->vueMontree()->objectName(), u"page"_qs);
    rendre(f, vueDe(c), u"fenetre-note-apres-arret"_qs);

    // Le traitement fini, la ligne s'efface ; la fenêtre fermée, la note reste.
    enregistreur.definirTraitement(std::nullopt);
    EXPECT_TRUE(Tests::attendreQue(
        [&] { return !c->barreDEnregistrement()->textesDesEtats().contains(u"Transcription en cours…"_qs); }));
    fenetres.clear();
    laisserPasser(500);
    EXPECT_EQ(requetes("DELETE"), 0);
    EXPECT_FALSE(magasin("/notes/" + id.toStdString()).is_null());
}

// La page de l'éditeur en collaboration dans la page de note complète : les
// fils servis sur deux blocs donnent leurs pastilles à côté d'eux dès que les
// commentaires sont lus ; un clic sur l'une ouvre le volet sur l'onglet des
// commentaires, visant son bloc, et sa pastille passe au lavis soutenu.
// Rendus en clair et en sombre.
TEST_F(PageNoteCompleteVue, laPastilleDUnBlocOuvreSesFilsDansLeVolet) {
    serveur.deposer("/pageEditeur", R"({"collab":true})");
    ouvrirEnColonne();
    PageNote* page = complete->page();
    ASSERT_TRUE(Tests::attendreQue([&] { return page->bail()->noteTenue() == u"n1"_qs; }));
    const auto lireLesIds = [&] {
        return evaluer(vue, u"Array.prototype.map.call(document.querySelectorAll('[data-bloc]'), "
                            "function (d) { return d.dataset.bloc; })"_qs)
            .toStringList();
    };
    ASSERT_TRUE(Tests::attendreQue([&] { return lireLesIds().size() >= 3; }, 20000));
    const QStringList ids = lireLesIds();
    const auto fil = [](const char* id, const QString& bloc, const char* texte) {
        return nlohmann::ordered_json{{"id", id},
                                      {"bloc", bloc.toStdString()},
                                      {"ancre", "presente"},
                                      {"resolu", false},
                                      {"messages", {{{"id", std::string("c_") + id}, {"texte", texte}, {"nonLu", false}}}},
                                      {"peutResoudre", true},
                                      {"peutRepondre", true}};
    };
    serveur.deposer("/commentaires/n1",
                    nlohmann::ordered_json{{"fils",
                                            {fil("f1", ids[1], "Qui vient ?"), fil("f2", ids[1], "Et la salle ?"),
                                             fil("f3", ids[2], "Le budget est-il validé ?")}}}
                        .dump());
    CommentairesDeNoteModele* commentaires = page->commentaires();
    ASSERT_TRUE(commentaires);
    Tests::attendre(commentaires->lire(api1.get(), false));
    PastillesDesBlocs* pastilles = pont->pastilles();
    ASSERT_TRUE(Tests::attendreQue([&] { return pastilles->pastilles().size() == 2; }, 10000));
    EXPECT_EQ(pastilles->pastille(ids[1])->compte(), 2);
    EXPECT_EQ(pastilles->pastille(ids[2])->compte(), 1);
    EXPECT_FALSE(pastilles->pastille(ids[0]));
    rendre(&fenetre, vue, u"note-complete-pastilles-des-blocs"_qs);

    auto* historique = complete->findChild<HistoriqueDeNote*>();
    ASSERT_TRUE(historique);
    VoletDeNote* volet = historique->volet();
    EXPECT_FALSE(volet->isVisible());
    PastilleDeCommentaires* deux = pastilles->pastille(ids[1]);
    QTest::mouseClick(deux, Qt::LeftButton, {}, deux->rect().center());
    ASSERT_TRUE(Tests::attendreQue([&] { return volet->isVisible(); }));
    EXPECT_EQ(volet->ongletMontre(), OngletDuVolet::commentaires);
    EXPECT_EQ(commentaires->cible(), CibleDeCommentaire::duBloc(ids[1]));
    OngletCommentaires* onglet = volet->ongletCommentaires();
    ASSERT_TRUE(onglet);
    EXPECT_TRUE(Tests::attendreQue([&] { return onglet->cibleDuBloc()->isVisible(); }));
    EXPECT_TRUE(Tests::attendreQue([&] { return pastilles->pastille(ids[1]) && pastilles->pastille(ids[1])->surligne(); }));
    EXPECT_FALSE(pastilles->pastille(ids[2])->surligne());
    rendre(&fenetre, vue, u"note-complete-pastille-ouverte"_qs);
}
