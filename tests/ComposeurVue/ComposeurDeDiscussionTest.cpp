// Le composeur d'un fil : la rangée d'outils (arrêt, envoi, pastille du
// modèle), le candidat qui tient dans la largeur, le « + » qui ôte le focus
// et bloque l'envoi, Entrée toujours prise, l'avertissement d'IA masqué pour
// toute la session, les rendus ; la session vient de la doublure du service.

#include "Core/Apparence/Toasts.h"
#include "Core/Conversations/EcranDeDiscussion.h"
#include "Core/Defauts.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "Core/Modeles/Recettes/VueRecettes.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/BarreDeCitation.h"
#include "UI/Composeur/BoutonDictee.h"
#include "UI/FeuillesDuChat/FeuilleCitation.h"
#include "UI/Theme.h"
#include "tests/Composeur/DicteeEnMemoire.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/Composeur/PremierQuiTient.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives the thread composer from its separate parts up to the assembled widget. The tool bar and
// the width chooser are tested alone on hand-filled states; the other tests sign a session into a
// local server, build a discussion screen and lay a composer over its pieces and thread. Keys and
// clicks go in through the widgets, and results are read from the field, the buttons, the envois
// counter and the dictation double. Several settings and services are process-wide, so the
// fixtures and tests redirect or reset them. Effects that fade or cross the event loop are
// awaited.
constexpr const char* courrielDuComposeur = "ines@example.org";
constexpr const char* secretDuComposeur = "phrase de passe du composeur";

// Holds a chain of dependent objects: the composer, a child of feuille, uses ecran's pieces and
// thread, ecran uses session, and session talks to serveur. Whatever replaces one of them has to
// release its users first.
class BancDuComposeur : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
        Toasts::partage().fermer();
        serveur.ajouterCompte({courrielDuComposeur, secretDuComposeur, "Inès Roy", false});
        serveur.demarrer();
        // Built after the server has started, because the session takes its address from it.
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        Tests::attendre(session->connexion(QString::fromUtf8(courrielDuComposeur), QString::fromUtf8(secretDuComposeur)));
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, which
        // copes with a feuille that is still null.
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    }
    void TearDown() override {
        // Tears down from user to used: the sheet with its composer, then the screen, then the
        // session. Stopping the server comes after the pending events have run, so that none of
        // them finds it gone.
        delete feuille;
        ecran.reset();
        session.reset();
        QApplication::processEvents();
        serveur.arreter();
        Toasts::partage().fermer();
        Rendus::AvecHorloge::TearDown();
    }
    // Replaces the sheet, the screen and the composer with fresh ones on the same session. The
    // returned composer belongs to feuille, so a pointer from an earlier call dangles after the
    // next one. The envois counter is not reset here.
    ComposeurDeDiscussion* poser(Aspect aspect = Aspect::clair, int largeur = 520) {
        // The old sheet goes before the screen is replaced, since its composer still refers to
        // that screen's pieces and thread.
        delete feuille;
        ecran = std::make_unique<EcranDeDiscussion>(*session, std::nullopt, std::nullopt, std::nullopt,
                                                    QList<PieceJointe>{});
        feuille = new Rendus::Feuille(aspect);
        auto* l = new QVBoxLayout(feuille);
        l->setContentsMargins(0, 0, 0, 0);
        l->addStretch();
        auto* c = new ComposeurDeDiscussion(ecran->pieces(), feuille);
        c->brancher(session.get(), &ecran->fil());
        c->definirMentionIA(true);
        // Counts sends and reports success without touching the field, so the typed text stays
        // there after a send.
        c->definirEnvoyer([this] {
            ++envois;
            return true;
        });
        l->addWidget(c);
        feuille->resize(largeur, 260);
        feuille->show();
        // Lets the layout and the show events settle, so that callers can read visibility and
        // sizes straight away.
        QApplication::processEvents();
        return c;
    }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    std::unique_ptr<EcranDeDiscussion> ecran;
    // Owned by the fixture, though raw. Deleting null is harmless, so the first poser and a
    // TearDown without a sheet both work; a test that deletes the sheet itself must set this back
    // to null.
    Rendus::Feuille* feuille = nullptr;
    int envois = 0;
};

}  // namespace

TEST(BarreDOutils, ArretEtEnvoiSelonLEtat) {
    struct Cas {
        const char* nom;
        bool enCours, envoi, aEnvoyer, peutEnvoyer;
        bool arretVu, envoiVu, pleine;
    };
    // The last two rows differ in enCours alone. While a question leaves during a response, the
    // stop button takes the place of the send button; with no response running, the send button
    // stays visible but disabled.
    const Cas cas[] = {
        {"au repos, rien à envoyer", false, false, false, false, false, true, false},
        {"au repos, un texte", false, false, true, true, false, true, true},
        {"une réponse court, champ vide", true, false, false, false, true, false, false},
        {"une réponse court, un texte", true, false, true, true, true, true, true},
        {"une réponse court, une question part", true, true, true, false, true, false, false},
        {"une question part sans réponse", false, true, true, false, false, true, false},
    };
    BarreDOutils barre;
    // A child counts as visible only once its window is shown; without this the visibility checks
    // would all read false.
    barre.show();
    for (const Cas& c : cas) {
        EtatDeLaBarre e;
        e.nomDuModele = QStringLiteral("Rapide");
        e.enCours = c.enCours;
        e.envoi = c.envoi;
        e.aEnvoyer = c.aEnvoyer;
        e.peutEnvoyer = c.peutEnvoyer;
        e.rouet = true;
        barre.definirEtat(e);
        EXPECT_EQ(barre.boutonArreter()->isVisible(), c.arretVu) << c.nom;
        EXPECT_EQ(barre.boutonEnvoyer()->isVisible(), c.envoiVu) << c.nom;
        EXPECT_EQ(barre.boutonEnvoyer()->isEnabled(), c.peutEnvoyer) << c.nom;
        // In these rows the button is full exactly when sending is allowed, not merely when there
        // is something to send: the last row has text but stays unfilled.
        EXPECT_EQ(barre.boutonEnvoyer()->pleine(), c.pleine) << c.nom;
        // Compares the address of the palette entry, so the check is on the role of the ink and
        // holds whatever colour the current aspect gives it.
        EXPECT_EQ(barre.boutonEnvoyer()->encre(), c.pleine ? &Palette::surAction : &Palette::encreTertiaire) << c.nom;
        // Le rouet seulement pendant l'envoi, quand l'hôte le veut.
        EXPECT_EQ(barre.boutonEnvoyer()->rouet(), c.envoi) << c.nom;
    }
    EXPECT_EQ(barre.boutonArreter()->accessibleName(), QStringLiteral("Arrêter la réponse"));
    EXPECT_EQ(barre.boutonEnvoyer()->accessibleName(), QStringLiteral("Envoyer"));
}

TEST(BarreDOutils, PastilleDuModele) {
    BarreDOutils barre;
    barre.show();
    EtatDeLaBarre e;
    e.nomDuModele = QStringLiteral("Rapide");
    barre.definirEtat(e);
    EXPECT_EQ(barre.pilule()->accessibleName(), QStringLiteral("Modèle : Rapide"));
    // No level label has been given yet, so there is nothing to show beside the model name.
    EXPECT_FALSE(barre.niveauMontre());
    e.libelleDuNiveau = QStringLiteral("Approfondi");
    barre.definirEtat(e);
    EXPECT_TRUE(barre.niveauMontre());
    // Sans le niveau dans la pastille, son nom lu le garde.
    barre.poser(true, false);
    EXPECT_FALSE(barre.niveauMontre());
    EXPECT_EQ(barre.pilule()->accessibleName(), QStringLiteral("Modèle : Rapide, réflexion : Approfondi"));
    // The widths must fall strictly as the level and then the pill are dropped. Otherwise stepping
    // down to a smaller arrangement would gain no room.
    EXPECT_LT(barre.largeurPour(true, false), barre.largeurPour(true, true));
    EXPECT_LT(barre.largeurPour(false, false), barre.largeurPour(true, false));
    barre.poser(false, false);
    EXPECT_FALSE(barre.pilule()->isVisible());
    EXPECT_EQ(barre.boutonPlus()->accessibleName(), QStringLiteral("Ajouter une pièce ou changer de modèle"));
    e.menuOuvert = true;
    barre.definirEtat(e);
    EXPECT_EQ(barre.boutonPlus()->accessibleName(), QStringLiteral("Fermer le menu"));
}

// Choosing returns the index of the first present candidate whose width fits. When none fits it
// falls back to the last present one, and when none is present it returns -1.
TEST(PremierQuiTient, LePremierQuiTientSinonLeDernierPresent) {
    bool troisiemePresent = false;
    // A candidate without a presence function counts as present. The third function, which applies
    // the arrangement, can stay empty because choisir is asked for an index only.
    const auto candidat = [](double l, std::function<bool()> present = {}) {
        return PremierQuiTient::Candidat{std::move(present), [l] { return l; }, [] {}};
    };
    // The third candidate reads troisiemePresent by reference, so the loop can switch it on and
    // off without rebuilding the list.
    const QList<PremierQuiTient::Candidat> candidats = {candidat(300), candidat(200),
                                                        candidat(100, [&] { return troisiemePresent; })};
    struct Cas {
        double largeur;
        bool troisieme;
        int choisi;
    };
    // An exact fit counts, so 300 keeps the first candidate while 299.5 drops to the second. At 50
    // nothing fits and the third, being present, is taken.
    const Cas cas[] = {
        {300, false, 0}, {299.5, false, 1}, {200, false, 1}, {150, false, 1},  // aucun ne tient : le dernier présent
        {150, true, 2},  {50, true, 2},     {350, true, 0},
    };
    for (const Cas& c : cas) {
        troisiemePresent = c.troisieme;
        EXPECT_EQ(PremierQuiTient::choisir(candidats, c.largeur), c.choisi) << c.largeur << " " << c.troisieme;
    }
    // A width of 10 would fit in 100, but absence comes first and there is no other candidate to
    // fall back on.
    EXPECT_EQ(PremierQuiTient::choisir({candidat(10, [] { return false; })}, 100), -1);
}

TEST(PremierQuiTient, LaRangeeLacheLeNiveauQuandLaPlaceManque) {
    auto* barre = new BarreDOutils;
    EtatDeLaBarre e;
    e.nomDuModele = QStringLiteral("Modèle au nom assez long");
    e.libelleDuNiveau = QStringLiteral("Très approfondi");
    barre->definirEtat(e);
    // Dans une fenêtre : la taille d'un enfant change sur-le-champ, celle d'une
    // fenêtre attend le serveur X, qui peut rendre une taille plus ancienne.
    QWidget fenetre;
    fenetre.resize(800, 100);
    // The callbacks hold barre by reference. It is declared before fenetre, so the variable
    // outlives the window and the container inside it.
    auto* conteneur = new PremierQuiTient(
        barre, {{{}, [&] { return barre->largeurPour(true, true); }, [&] { barre->poser(true, true); }},
                {{}, [&] { return barre->largeurPour(true, false); }, [&] { barre->poser(true, false); }}},
        &fenetre);
    fenetre.show();
    // Widget widths are whole while the measured width may not be. Rounding up gives the smallest
    // width that fits, and one less is sure to be too narrow: a width of 210.3 gives 211, then
    // 210.
    const int large = int(std::ceil(barre->largeurPour(true, true)));
    // At 80 the arrangement without the level is still expected, and the pill must stay visible
    // however tight the room.
    for (const auto& [largeur, niveau] : {std::pair{large, true}, std::pair{large - 1, false}, std::pair{80, false}}) {
        conteneur->resize(largeur, 50);
        QApplication::processEvents();
        EXPECT_EQ(barre->niveauMontre(), niveau) << largeur;
        EXPECT_TRUE(barre->pilule()->isVisible()) << largeur;
    }
}

TEST_F(BancDuComposeur, LePlusOteLeFocusEtBloqueLEnvoi) {
    ComposeurDeDiscussion* c = poser();
    c->champ()->setFocus();
    // Asks the sheet which of its widgets has the focus. That answer does not depend on the window
    // being active, unlike hasFocus.
    ASSERT_EQ(feuille->focusWidget(), c->champ());
    QTest::keyClicks(c->champ(), QStringLiteral("Bonjour"));
    ASSERT_TRUE(c->peutEnvoyer());
    EXPECT_EQ(c->barre()->pilule()->accessibleName(), QStringLiteral("Modèle : Rapide"));
    QTest::mouseClick(c->barre()->boutonPlus(), Qt::LeftButton);
    EXPECT_TRUE(c->menuPlus().valeur());
    EXPECT_NE(feuille->focusWidget(), c->champ());
    EXPECT_FALSE(c->peutEnvoyer());
    EXPECT_FALSE(c->boutonEnvoyer()->isEnabled());
    EXPECT_EQ(c->barre()->boutonPlus()->accessibleName(), QStringLiteral("Fermer le menu"));
    // The key event is sent straight to the field, which no longer has the focus. It is therefore
    // the open menu that must stop the send, not the lost focus.
    QTest::keyClick(c->champ(), Qt::Key_Return);
    EXPECT_EQ(envois, 0);
    // Refermer ne rend pas le focus.
    QTest::mouseClick(c->barre()->boutonPlus(), Qt::LeftButton);
    EXPECT_FALSE(c->menuPlus().valeur());
    EXPECT_NE(feuille->focusWidget(), c->champ());
    EXPECT_TRUE(c->boutonEnvoyer()->isEnabled());
    // Proves that closing the menu really gives sending back: the counter was still 0 after Return
    // and moves to 1 on this click.
    QTest::mouseClick(c->boutonEnvoyer(), Qt::LeftButton);
    EXPECT_EQ(envois, 1);
    // La pastille n'agit que quand l'hôte sait ouvrir la feuille du modèle.
    EXPECT_FALSE(c->barre()->pilule()->isEnabled());
    QList<FeuilleDuComposeur> ouvertes;
    // Giving the host's callback is enough to enable the pill, with no new state passed to the
    // bar.
    c->definirOuvrir([&](FeuilleDuComposeur f) { ouvertes << f; });
    ASSERT_TRUE(c->barre()->pilule()->isEnabled());
    QTest::mouseClick(c->barre()->pilule(), Qt::LeftButton);
    EXPECT_EQ(ouvertes, QList<FeuilleDuComposeur>{FeuilleDuComposeur::modele});
}

TEST_F(BancDuComposeur, EntreeToujoursPriseNEnvoieQueDuTexte) {
    ComposeurDeDiscussion* c = poser();
    struct Cas {
        const char* texte;
        int envois;
    };
    const Cas cas[] = {{"", 0}, {"  \n  ", 0}, {"Une question", 1}};
    for (const Cas& k : cas) {
        // The counter belongs to the fixture and poser does not clear it, so each case starts from
        // zero by hand.
        envois = 0;
        c->champ()->definirTexte(QString::fromUtf8(k.texte));
        c->champ()->moveCursor(QTextCursor::End);
        QTest::keyClick(c->champ(), Qt::Key_Return);
        EXPECT_EQ(envois, k.envois) << k.texte;
        // La touche est prise : pas de ligne de plus.
        EXPECT_EQ(c->champ()->texte(), QString::fromUtf8(k.texte)) << k.texte;
        // After the counted send the question is still in the field, as the host callback does not
        // clear it, so the button is expected to remain enabled.
        EXPECT_EQ(c->boutonEnvoyer()->isEnabled(), k.envois == 1) << k.texte;
    }
    // Une pièce sans texte suffit.
    PieceJointe p;
    p.nom = QStringLiteral("plan.txt");
    p.type = QStringLiteral("text/plain");
    p.donnees = "a";
    c->champ()->definirTexte(QString());
    // The piece is added to the screen's collection, not to the composer. The composer was built
    // on that same collection and must follow it without being told.
    ecran->pieces().ajouter(p);
    EXPECT_TRUE(c->peutEnvoyer());
    EXPECT_TRUE(c->rangeeDesPieces()->isVisible());
}

TEST_F(BancDuComposeur, AvertissementMasquePourToutesLesVues) {
    ComposeurDeDiscussion* c = poser();
    // Three composers share one session and one thread. The third never asks for the notice and so
    // must not show it; the extra two are children of feuille and are deleted with it.
    auto* autre = new ComposeurDeDiscussion(ecran->pieces(), feuille);
    autre->brancher(session.get(), &ecran->fil());
    autre->definirMentionIA(true);
    auto* sans = new ComposeurDeDiscussion(ecran->pieces(), feuille);
    sans->brancher(session.get(), &ecran->fil());
    feuille->layout()->addWidget(autre);
    feuille->layout()->addWidget(sans);
    QApplication::processEvents();
    EXPECT_TRUE(c->avertissement()->isVisible());
    EXPECT_TRUE(autre->avertissement()->isVisible());
    EXPECT_FALSE(sans->avertissement()->isVisible());
    auto* masquer = c->avertissement()->findChild<QAbstractButton*>(QStringLiteral("masquerMentionIA"));
    ASSERT_TRUE(masquer);
    EXPECT_EQ(masquer->accessibleName(), QStringLiteral("Masquer cet avertissement"));
    QTest::mouseClick(masquer, Qt::LeftButton);
    // The session flag changes at once, while the widgets are still fading. That is why the flag
    // is read directly and the two visibility checks below wait.
    EXPECT_FALSE(session->mentionIA());
    // Il s'efface en fondu.
    EXPECT_TRUE(Tests::attendreQue([&] { return !c->avertissement()->isVisible(); }));
    EXPECT_TRUE(Tests::attendreQue([&] { return !autre->avertissement()->isVisible(); }));
}

TEST_F(BancDuComposeur, Rendus) {
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // Each aspect gets a new screen with an empty list of pieces, so the second image does not
        // carry the piece added for the first.
        ComposeurDeDiscussion* c = poser(aspect);
        c->champ()->definirTexte(QStringLiteral("Résume la réunion de lundi"));
        PieceJointe p;
        p.nom = QStringLiteral("compte-rendu.pdf");
        p.type = QStringLiteral("application/pdf");
        p.donnees = "%PDF";
        ecran->pieces().ajouter(p);
        QApplication::processEvents();
        Rendus::ecrire(feuille, QStringLiteral("composeur-") + Rendus::nomAspect(aspect));
        QTest::mouseClick(c->barre()->boutonPlus(), Qt::LeftButton);
        // Waits for the plus button to finish turning; an image taken earlier would catch a
        // different moment of the transition on each run.
        ASSERT_TRUE(Tests::attendreQue([&] { return c->barre()->boutonPlus()->progression() == 1; }));
        Rendus::ecrire(feuille, QStringLiteral("composeur-menu-ouvert-") + Rendus::nomAspect(aspect));
    }
}

// La barre de citation : elle suit la mention « @ » au curseur, cite la
// requête entre guillemets, n'offre la recette que quand la feuille des
// recettes est posée et que le texte n'en tient pas encore, se ferme par
// « Ne rien citer ».
TEST_F(BancDuComposeur, LaBarreDeCitationSuitLaMention) {
    ComposeurDeDiscussion* c = poser();
    BarreDeCitation* barre = c->barreDeCitation();
    c->champ()->setFocus();
    EXPECT_FALSE(barre->isVisible());
    QTest::keyClicks(c->champ(), QStringLiteral("voir @"));
    // The graphics effect is there while the bar fades in, so its absence marks the end of the
    // fade.
    ASSERT_TRUE(Tests::attendreQue([&] { return barre->isVisible() && !barre->graphicsEffect(); }));
    // An empty string and no value differ here: "@" alone is a mention with an empty query,
    // whereas nullopt, checked after closing, means no mention at all.
    EXPECT_EQ(c->mentionEnCours(), QString());
    EXPECT_EQ(barre->boutonCiter()->requete(), QString());
    EXPECT_EQ(barre->boutonCiter()->accessibleName(), QStringLiteral("Citer un document"));
    // Sans la feuille des recettes, pas de recette à offrir.
    EXPECT_FALSE(barre->boutonRecette()->isVisible());
    QTest::keyClicks(c->champ(), QStringLiteral("bud"));
    EXPECT_EQ(c->mentionEnCours(), QStringLiteral("bud"));
    EXPECT_EQ(barre->boutonCiter()->requete(), QStringLiteral("bud"));
    EXPECT_EQ(barre->boutonCiter()->accessibleDescription(), QStringLiteral("« bud »"));
    EXPECT_EQ(barre->boutonFermer()->accessibleName(), QStringLiteral("Ne rien citer"));
    QTest::mouseClick(barre->boutonFermer(), Qt::LeftButton);
    EXPECT_FALSE(c->mentionEnCours());
    EXPECT_TRUE(Tests::attendreQue([&] { return !barre->isVisible(); }));
    // Le texte reste tel quel ; une espace ferme la mention.
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("voir @bud"));
    // Closing applies to the mention that was open and not to those that follow. The space ends
    // "@bud", and the new "@" opens a mention whose query is "x".
    QTest::keyClicks(c->champ(), QStringLiteral(" @x"));
    EXPECT_EQ(c->mentionEnCours(), QStringLiteral("x"));
}

TEST_F(BancDuComposeur, LaRecetteNEstOfferteQueSansRecetteDansLeTexte) {
    int ouvertes = 0;
    QString recherche;
    // This hook is static and so common to all composers. The lambda records the query it receives
    // and ignores the callback meant to return a choice, hence the direct call to choisirRecette
    // further down.
    ComposeurDeDiscussion::definirChoixDeRecette(
        [&](QWidget*, Session&, std::optional<QString>, QString r, std::function<void(const RecetteVue&)>) {
            ++ouvertes;
            recherche = r;
        });
    ComposeurDeDiscussion* c = poser();
    std::optional<RecetteEnAttente> connue;
    c->definirConnaitreRecette([&](const RecetteEnAttente& r) { connue = r; });
    BarreDeCitation* barre = c->barreDeCitation();
    c->champ()->setFocus();
    QTest::keyClicks(c->champ(), QStringLiteral("@comp"));
    ASSERT_TRUE(Tests::attendreQue([&] { return barre->isVisible(); }));
    EXPECT_TRUE(barre->boutonRecette()->isVisible());
    QTest::mouseClick(barre->boutonRecette(), Qt::LeftButton);
    EXPECT_EQ(ouvertes, 1);
    EXPECT_EQ(recherche, QStringLiteral("comp"));

    RecetteVue r;
    r.id = QStringLiteral("0b5c1a44-7d2e-4c1b-9a55-3e1f0a6b7c8d");
    r.libelle = QStringLiteral("Compte rendu");
    c->choisirRecette(r);
    // The marker and one trailing space replace the whole of "@comp", not just the "@". The space
    // leaves the cursor ready for the next word.
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("[[kb:_recette:0b5c1a44-7d2e-4c1b-9a55-3e1f0a6b7c8d]] "));
    EXPECT_EQ(c->champ()->titreDe(QStringLiteral("_recette"), r.id), RecetteAttente::titreDePastille(r.libelle));
    // Choosing a recipe must also tell the host about it, through the callback given above.
    ASSERT_TRUE(connue);
    EXPECT_EQ(connue->id, r.id);
    EXPECT_FALSE(c->mentionEnCours());

    // Le texte tient une recette : la barre ne l'offre plus ; le marqueur ôté, elle revient.
    QTest::keyClicks(c->champ(), QStringLiteral("@"));
    ASSERT_TRUE(c->mentionEnCours());
    EXPECT_FALSE(barre->boutonRecette()->isVisible());
    c->champ()->definirTexte(QStringLiteral("puis @"));
    // The mention is looked for at the cursor, so the cursor is put right after the "@" before
    // reading it.
    QTextCursor fin = c->champ()->textCursor();
    fin.movePosition(QTextCursor::End);
    c->champ()->setTextCursor(fin);
    ASSERT_TRUE(c->mentionEnCours());
    EXPECT_TRUE(barre->boutonRecette()->isVisible());
    // The static hook holds references to ouvertes and recherche, so it is cleared before these
    // locals disappear.
    ComposeurDeDiscussion::definirChoixDeRecette(nullptr);
}

// « Citer un document » ouvre la feuille sur la requête ; le choix devient une
// pastille titrée à la place de « @bud ».
TEST_F(BancDuComposeur, CiterOuvreLaFeuillePuisPoseLaPastille) {
    ComposeurDeDiscussion* c = poser();
    c->champ()->setFocus();
    QTest::keyClicks(c->champ(), QStringLiteral("Relis @bud"));
    ASSERT_TRUE(Tests::attendreQue([&] { return c->barreDeCitation()->isVisible(); }));
    QTest::mouseClick(c->barreDeCitation()->boutonCiter(), Qt::LeftButton);
    FeuilleCitation* f = nullptr;
    // The sheet opens on its own and the composer gives no handle to it, so it is looked for by
    // type among the application's widgets until it appears.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* x = qobject_cast<FeuilleCitation*>(w))
                f = x;
        return f != nullptr;
    }));
    // Hands the choice over directly instead of searching in the sheet. "Relis @bud" becomes
    // "Relis ", the marker and a space, with the title kept beside the text and not in it.
    c->citer(Citation{QStringLiteral("rh"), QStringLiteral("budget-2026"), QStringLiteral("Budget 2026"), {}});
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("Relis [[kb:rh:budget-2026]] "));
    EXPECT_EQ(c->champ()->titreDe(QStringLiteral("rh"), QStringLiteral("budget-2026")), QStringLiteral("Budget 2026"));
    EXPECT_FALSE(c->mentionEnCours());
}

namespace {

// Le composeur avec le service de dictée en mémoire et un enregistreur de réunion doublé.
class BancDeDictee : public BancDuComposeur {
protected:
    // The doubles are installed before a test calls poser, so the composer finds them when it is
    // built.
    void SetUp() override {
        BancDuComposeur::SetUp();
        ServiceDeDictee::installer(&service);
        Enregistreur::installer(&enregistreur);
    }
    // The base goes first here, the reverse of the usual order: it destroys the composer while the
    // doubles are still installed, and they are withdrawn afterwards.
    void TearDown() override {
        BancDuComposeur::TearDown();
        Enregistreur::installer(nullptr);
        ServiceDeDictee::installer(nullptr);
    }
    // A failed ASSERT in this helper returns from the helper alone, and the calling test goes on.
    // Waiting for the listening phase lets callers stop or cancel straight away.
    void ecouter(ComposeurDeDiscussion* c) {
        ASSERT_TRUE(c->boutonDictee());
        QTest::mouseClick(c->boutonDictee()->micro(), Qt::LeftButton);
        ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::ecoute; }));
    }
    DicteeEnMemoire service;
    EnregistreurDouble enregistreur;
};

}  // namespace

// Le bouton ne se montre que quand l'appareil ou le service transcrit.
TEST_F(BancDeDictee, LeBoutonSelonLesMoteurs) {
    struct Cas {
        bool appareil, servie, montre;
    };
    // Either engine is enough to show the button. With neither, the composer has no button at all,
    // so the check is on a null pointer and not on visibility.
    for (const Cas& cas : {Cas{true, false, true}, Cas{false, true, true}, Cas{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << cas.appareil << cas.servie);
        service.appareil = cas.appareil;
        serveur.deposer("/demo", cas.servie ? R"({"dicteeServie":true})" : R"({"dicteeServie":false})");
        delete feuille;
        // poser deletes feuille again, so leaving the old pointer here would free the sheet twice.
        feuille = nullptr;
        ecran.reset();
        // The new session signs in after the server's answer has been changed, so that it works
        // from the value of this case and not from the previous one.
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        Tests::attendre(session->connexion(QString::fromUtf8(courrielDuComposeur), QString::fromUtf8(secretDuComposeur)));
        ComposeurDeDiscussion* c = poser();
        EXPECT_EQ(c->boutonDictee() != nullptr, cas.montre);
    }
}

// Écouter, voir le temps passer, terminer : le texte se pose au curseur avec
// les espaces de la dictée ; rien ne part pendant la dictée.
TEST_F(BancDeDictee, DicterPoseLeTexteAuCurseur) {
    ComposeurDeDiscussion* c = poser();
    c->champ()->definirTexte(QStringLiteral("Bonjour,merci"));
    QTextCursor curseur = c->champ()->textCursor();
    // Position 8 is just after the comma, with a letter on the other side. The dictated text must
    // therefore bring a space on each side: "Bonjour, à tous merci".
    curseur.setPosition(8);
    c->champ()->setTextCursor(curseur);
    BoutonDictee* b = c->boutonDictee();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->micro()->accessibleName(), BoutonDictee::libelleDicter);
    service.texte = QStringLiteral("à tous");
    ecouter(c);
    EXPECT_TRUE(b->capsule()->isVisible());
    EXPECT_FALSE(b->micro()->isVisible());
    EXPECT_EQ(b->capsule()->accessibleName(), QStringLiteral("Dictée en cours"));
    EXPECT_EQ(b->boutonAnnuler()->accessibleName(), QStringLiteral("Annuler la dictée"));
    EXPECT_EQ(b->boutonTerminer()->accessibleName(), QStringLiteral("Terminer la dictée"));
    EXPECT_EQ(b->tempsMontre(), QStringLiteral("0:00"));
    // The clock is the fixture's and moves on request: 65,000 ms are 65 s, shown as 1:05, without
    // any real waiting.
    horloge.avancer(65'000);
    EXPECT_EQ(b->tempsMontre(), QStringLiteral("1:05"));
    EXPECT_FALSE(c->peutEnvoyer());
    // There is text in the field, so it is the running dictation alone that keeps Return from
    // sending.
    QTest::keyClick(c->champ(), Qt::Key_Return);
    EXPECT_EQ(envois, 0);
    QTest::mouseClick(b->boutonTerminer(), Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::repos; }));
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("Bonjour, à tous merci"));
    EXPECT_TRUE(c->peutEnvoyer());
    EXPECT_TRUE(b->micro()->isVisible());
}

// Une réunion qui commence pendant l'écoute transcrit ce qui a été dit, puis
// le micro se dit indisponible et grisé.
TEST_F(BancDeDictee, UneReunionTermineLEcouteEtGriseLeMicro) {
    ComposeurDeDiscussion* c = poser();
    ecouter(c);
    enregistreur.commencer(QStringLiteral("note-1"));
    ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::repos; }));
    // One transcription shows that the listening was completed and not cancelled. The text
    // expected next is the double's default, since this test sets none.
    EXPECT_EQ(service.transcriptions, 1);
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("bonjour"));
    BoutonDictee* b = c->boutonDictee();
    EXPECT_EQ(b->micro()->accessibleName(), BoutonDictee::libelleIndisponible);
    EXPECT_FALSE(b->micro()->isEnabled());
    EXPECT_EQ(b->micro()->encre(), &Palette::encreTertiaire);
    QTest::mouseClick(b->micro(), Qt::LeftButton);
    EXPECT_EQ(c->dictee().phase(), DicteeDuComposeur::Phase::repos);
}

// Une autre conversation montrée annule ; toutes les fenêtres cachées terminent.
TEST_F(BancDeDictee, ConversationChangeeEtArrierePlan) {
    ComposeurDeDiscussion* c = poser();
    ecouter(c);
    // Only the signal is emitted; the conversation itself does not change. The phase is read at
    // once, so cancelling must not wait for the event loop.
    emit ecran->fil().conversationIdChange();
    EXPECT_EQ(c->dictee().phase(), DicteeDuComposeur::Phase::repos);
    // Zero transcriptions is what tells a cancelled dictation from a completed one, as both end at
    // rest.
    EXPECT_EQ(service.transcriptions, 0);

    ecouter(c);
    // Hiding the only sheet shown puts the application in the background. What was said is kept
    // this time, so the count goes to 1 and the text is placed.
    feuille->hide();
    ASSERT_TRUE(Tests::attendreQue([&] { return service.transcriptions == 1; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::repos; }));
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("bonjour"));
}

// Par le service : le WAV part à la doublure, son texte se pose.
TEST_F(BancDeDictee, ParLeServiceQuandLAppareilNeTranscritPas) {
    // Set before the composer is built, so the button it shows can rest on the service alone.
    service.appareil = false;
    ComposeurDeDiscussion* c = poser();
    ASSERT_TRUE(session->boot());
    EXPECT_EQ(session->boot()->voiceDictation, true);
    ecouter(c);
    QTest::mouseClick(c->boutonDictee()->boutonTerminer(), Qt::LeftButton);
    ASSERT_TRUE(Tests::attendreQue([&] { return c->dictee().phase() == DicteeDuComposeur::Phase::repos; }));
    // The reply quotes the size of what it received, so this text shows that the recording reached
    // the server. On failure the current toast is printed, as it may say why.
    EXPECT_EQ(c->champ()->texte(), QStringLiteral("Texte dicté (12 octets)"))
        << (Toasts::partage().courant() ? Toasts::partage().courant()->texte.toStdString() : std::string());
}

// Le « + » passe au « ✕ » en 0,18 s ; d'un coup sous mouvement réduit.
TEST_F(BancDuComposeur, LePlusBasculeEnFondu) {
    ComposeurDeDiscussion* c = poser();
    BoutonPlusDuComposeur* plus = c->barre()->boutonPlus();
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_TRUE(plus->ouvert());
    EXPECT_EQ(plus->accessibleName(), QStringLiteral("Fermer le menu"));
    // Read right after the click, while the transition is under way. The state and the accessible
    // name have already changed, so a screen reader does not wait for the animation.
    EXPECT_LT(plus->progression(), 1);
    ASSERT_TRUE(Tests::attendreQue([&] { return plus->progression() == 1; }));
    Theme::definirMouvementReduit(true);
    QTest::mouseClick(plus, Qt::LeftButton);
    EXPECT_EQ(plus->progression(), 0);
    EXPECT_EQ(plus->accessibleName(), QStringLiteral("Ajouter une pièce ou changer de modèle"));
    // Reduced motion is a process-wide setting; left on, it would remove the transitions that
    // other tests observe.
    Theme::definirMouvementReduit(false);
}

TEST_F(BancDeDictee, Rendus) {
    // With motion reduced, the images can be written without waiting for transitions to end.
    Theme::definirMouvementReduit(true);
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        ComposeurDeDiscussion* c = poser(aspect);
        c->champ()->setFocus();
        QTest::keyClicks(c->champ(), QStringLiteral("Relis @bud"));
        QApplication::processEvents();
        Rendus::ecrire(feuille, QStringLiteral("composeur-citation-") + Rendus::nomAspect(aspect));
        c->champ()->definirTexte(QString());
        ecouter(c);
        horloge.avancer(12'000);
        Rendus::ecrire(feuille, QStringLiteral("composeur-dictee-") + Rendus::nomAspect(aspect));
        // Ends the listening before the next poser deletes this composer, so each aspect starts
        // from a dictation at rest.
        c->dictee().annuler();
    }
    // A recorder already in a meeting is installed before the composers are built, unlike the
    // earlier test where the meeting starts during listening.
    EnregistreurDouble reunion;
    reunion.commencer(QStringLiteral("note-1"));
    Enregistreur::installer(&reunion);
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        poser(aspect);
        Rendus::ecrire(feuille, QStringLiteral("composeur-dictee-reunion-") + Rendus::nomAspect(aspect));
    }
    // The last composer is deleted and the fixture's recorder put back before reunion goes out of
    // scope, so nothing keeps a pointer to it.
    delete feuille;
    feuille = nullptr;
    Enregistreur::installer(&enregistreur);
    Theme::definirMouvementReduit(false);
}

// La rangée des pièces se refait à chaque changement alors qu'elle est déjà
// montrée : elle garde la hauteur de ses vignettes, et chacune se retire.
TEST_F(BancDuComposeur, LaRangeeDesPiecesGardeSaHauteurQuandElleChange) {
    ComposeurDeDiscussion* c = poser();
    auto piece = [](const char* nom, const char* type) {
        PieceJointe p;
        p.nom = QString::fromUtf8(nom);
        p.type = QString::fromUtf8(type);
        p.donnees = "x";
        return p;
    };
    const PieceJointe document = piece("notes.pdf", "application/pdf");
    const PieceJointe image = piece("photo.png", "image/png");
    struct Pas {
        const char* quoi;
        QList<PieceJointe> pieces;
    };
    // The steps run in order on one composer, each starting from the row the previous one left.
    // This covers a row that appears, grows and shrinks while shown.
    const Pas pas[] = {
        {"un document, la rangée apparaît", {document}},
        {"une image en plus, la rangée déjà montrée", {document, image}},
        {"l'image écartée, le document reste", {document}},
    };
    for (const Pas& p : pas) {
        SCOPED_TRACE(p.quoi);
        ecran->pieces().remplacer(p.pieces);
        QApplication::processEvents();
        ASSERT_TRUE(c->rangeeDesPieces()->isVisible());
        const auto vignettes = c->rangeeDesPieces()->findChildren<VignettePiece*>();
        qsizetype montrees = 0;
        for (VignettePiece* v : vignettes) {
            // The search may also return hidden thumbnails, so only those on screen are measured
            // and counted.
            if (!v->isVisible())
                continue;
            ++montrees;
            // The row must be at least as tall as each thumbnail asks to be; a row rebuilt with a
            // stale or collapsed height fails here.
            EXPECT_GE(c->rangeeDesPieces()->height(), v->sizeHint().height());
            EXPECT_TRUE(v->boutonRetirer()->isVisible());
        }
        EXPECT_EQ(montrees, p.pieces.size());
    }
    // Le document resté se retire par sa croix ; la rangée s'efface.
    const auto vignettes = c->rangeeDesPieces()->findChildren<VignettePiece*>();
    // The last step left a single document, so the loop can find just one visible thumbnail.
    VignettePiece* reste = nullptr;
    for (VignettePiece* v : vignettes)
        if (v->isVisible())
            reste = v;
    ASSERT_TRUE(reste);
    QTest::mouseClick(reste->boutonRetirer(), Qt::LeftButton);
    QApplication::processEvents();
    // The click must empty the screen's own collection, not just hide the thumbnail; otherwise the
    // piece would still leave with the message.
    EXPECT_TRUE(ecran->pieces().pieces().isEmpty());
    EXPECT_FALSE(c->rangeeDesPieces()->isVisible());
}
