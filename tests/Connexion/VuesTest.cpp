// Les vues des écrans de connexion, hors écran : noms accessibles, ordre du
// clavier, Entrée, la course des deux connexions vue des boutons, et le rendu
// de chaque écran en clair et en sombre dans <construction>/rendus.

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/BoutonFournisseur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/ChoixDEspaceView.h"
#include "UI/Connexion/CodeDeuxFacteursView.h"
#include "UI/Connexion/ConnexionView.h"
#include "UI/Connexion/OubliSheet.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "tests/Connexion/BancConnexion.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;

using Tests::touche;

namespace {

// Tape un texte caractère par caractère, comme au clavier.
void taper(QWidget* cible, const QString& texte) {
    // Each character goes out as its own key event with key code 0, so only the text identifies
    // it. The field and its model therefore pass through every intermediate value, as they would
    // with a real user. The target is passed in, so the helper itself does not consult the focus.
    for (const QChar c : texte)
        touche(cible, 0, QString(c));
}

// Handlers run in the first pass can queue further events, such as layout requests, and the second
// pass delivers those. This settles the widgets only. Where a test depends on the server's answer
// it waits with attendreQue instead.
void tour() {
    QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace

// Shared fixture: the bench supplies the session, the server and the browser, and this class adds
// one window that hosts the view under test. Views are built on the bench's session and belong to
// the window once posed, so a test never deletes them itself.
class VuesTest : public BancConnexion {
protected:
    void SetUp() override {
        // The bench comes first because the tests build their views on the session it provides.
        BancConnexion::SetUp();
        // Le logotype des écrans d'entrée dessine son nom dans la police des titres.
        Marque::enregistrerPolices();
        ouvrirFenetre(Aspect::clair);
    }
    void TearDown() override {
        // The window goes before the bench: its child views were built on the session and must be
        // destroyed while that is still there. The event pass that follows flushes what is still
        // queued before the base class tears down.
        fenetre.reset();
        QApplication::processEvents();
        BancConnexion::TearDown();
    }
    // Can be called again in the middle of a test to change aspect. The assignment destroys the
    // previous window together with the views it holds, so pointers obtained from poser before the
    // call are dead afterwards.
    void ouvrirFenetre(Aspect aspect) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        // Without margins the posed view gets the full 520 by 760 area, and the renderings show
        // the screen alone.
        l->setContentsMargins(0, 0, 0, 0);
        fenetre->resize(520, 760);
        fenetre->show();
    }
    // Hands the view over to the window and gives the same pointer back with its concrete type, so
    // construction and posing fit on one line. The pointer stays valid until vider, ouvrirFenetre
    // or TearDown.
    template <typename V>
    V* poser(V* vue) {
        fenetre->layout()->addWidget(vue);
        // The show, layout and focus events have to run before a test reads visibility, sizes or
        // the focused widget.
        tour();
        return vue;
    }
    // La fenêtre porte une nouvelle vue à la place de l'ancienne.
    void vider() {
        // takeAt returns null once the layout is empty, which ends the loop. It hands over the
        // layout item but not the widget, so both are deleted. The widget dies at once rather than
        // through deleteLater, and nothing of the old view remains when the next one is posed.
        while (auto* item = fenetre->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    // Owns the posed views through Qt parentage, so resetting it destroys them too.
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(VuesTest, connexionNomsEtOrdreDuClavier) {
    // The capabilities are set before the view is built. The provider buttons appear some time
    // later, hence the wait, and the ASSERT stops the test before indexes 0 and 1 are read.
    serveur.capacites(R"({"google":true,"apple":true})");
    auto* vue = poser(new ConnexionView(*session));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->boutonsFournisseurs().size() == 2; }));
    EXPECT_EQ(vue->champEmail()->accessibleName(), u"Adresse e-mail"_qs);
    EXPECT_EQ(vue->champMotDePasse()->accessibleName(), u"Mot de passe"_qs);
    EXPECT_EQ(vue->champMotDePasse()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(vue->message()->isVisible());
    EXPECT_FALSE(vue->bouton()->isEnabled());

    // Le clavier va de l'adresse au mot de passe, au bouton, au lien, puis aux fournisseurs.
    vue->champEmail()->setFocus();
    taper(vue->champEmail(), u"zoe@example.org"_qs);
    // The window's own focusWidget is used rather than the application's: it remembers which child
    // has the focus even when the window is not active.
    touche(fenetre->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(fenetre->focusWidget(), vue->champMotDePasse());
    // One character of password is enough to enable the button. This has to come before the Tab
    // sequence, because Qt skips disabled widgets when moving the focus.
    taper(vue->champMotDePasse(), u"x"_qs);
    EXPECT_TRUE(vue->bouton()->isEnabled());
    const QList<QWidget*> suite = {vue->bouton(), vue->lienOubli(), vue->boutonsFournisseurs()[0],
                                   vue->boutonsFournisseurs()[1]};
    // Each Tab starts from where the previous one landed, so one misplaced widget shifts the
    // following comparisons too. The class name in the message tells which stop was expected.
    for (QWidget* attendu : suite) {
        touche(fenetre->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(fenetre->focusWidget(), attendu) << attendu->metaObject()->className();
    }
}

TEST_F(VuesTest, entreeDansLeMotDePasseConnecte) {
    auto* vue = poser(new ConnexionView(*session));
    taper(vue->champEmail(), QString::fromUtf8(email));
    taper(vue->champMotDePasse(), QString::fromUtf8(motDePasse));
    EXPECT_EQ(vue->modele().email(), QString::fromUtf8(email));
    touche(vue->champMotDePasse(), Qt::Key_Return);
    // Checked right after the key press, before any wait for the server: the model must already be
    // busy, with the button relabelled and disabled so that a second click cannot start another
    // attempt.
    EXPECT_TRUE(vue->modele().enCours());
    EXPECT_EQ(vue->bouton()->text(), u"Connexion\u2026"_qs);
    EXPECT_FALSE(vue->bouton()->isEnabled());
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().est(Genre::pret); }));
}

// Une session perdue : l'écran qui revient montre le message et l'adresse du
// compte ; le mot de passe suffit pour rentrer.
TEST_F(VuesTest, apresUneSessionPerdueLAdresseEstLa) {
    connecter();
    // The 401 is scripted only once signed in, so that it meets the project load started on the
    // next line. That refusal is what moves the session to deconnecte.
    scripter("GET", "/api/assistant/projets", 401);
    attendre(session->chargerProjets());
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
    laisserTourner();
    // The order matters: light comes last, so the window left after the loop is the light one, and
    // its view serves for the rest of the test. Each turn destroys the previous window, along with
    // the view revenu pointed to.
    for (const Aspect aspect : {Aspect::sombre, Aspect::clair}) {
        ouvrirFenetre(aspect);
        auto* revenu = poser(new ConnexionView(*session));
        Rendus::ecrire(fenetre.get(), u"connexion-session-perdue-"_qs + Rendus::nomAspect(aspect));
        EXPECT_EQ(revenu->champEmail()->text(), QString::fromUtf8(email));
    }
    // The view is fetched back from the layout because revenu went out of scope with the loop.
    // qobject_cast gives null for any other type, which the ASSERT catches.
    auto* vue = qobject_cast<ConnexionView*>(fenetre->layout()->itemAt(0)->widget());
    ASSERT_TRUE(vue);
    EXPECT_TRUE(vue->message()->isVisible());
    EXPECT_EQ(vue->message()->texte()->text(), sessionInvalide);
    vue->champMotDePasse()->setFocus();
    taper(vue->champMotDePasse(), QString::fromUtf8(motDePasse));
    // Only the password was typed, so an enabled button shows that the restored address counts in
    // the model and is not merely displayed.
    EXPECT_TRUE(vue->bouton()->isEnabled());
    touche(vue->champMotDePasse(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().est(Genre::pret); }));
}

// À chaque apparition de l'écran, vide ou avec l'adresse reprise après une
// session perdue, le clavier est dans l'adresse : ce qu'on tape y va.
TEST_F(VuesTest, aChaqueApparitionLAdresseALeClavier) {
    // This test reads QApplication::focusWidget(), which is null unless one of the application's
    // windows is active. Activating it first makes the check stricter than the window's own
    // focusWidget.
    QApplication::setActiveWindow(fenetre.get());
    auto* vue = poser(new ConnexionView(*session));
    // The test never calls setFocus, so the focus can only come from the view appearing.
    EXPECT_EQ(QApplication::focusWidget(), vue->champEmail());
    EXPECT_TRUE(vue->champEmail()->text().isEmpty());

    connecter();
    scripter("GET", "/api/assistant/projets", 401);
    attendre(session->chargerProjets());
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
    laisserTourner();
    // From here until the next poser, vue points to a destroyed view. The window itself is kept,
    // so the second view appears in the window activated above.
    vider();
    tour();
    vue = poser(new ConnexionView(*session));
    ASSERT_EQ(QApplication::focusWidget(), vue->champEmail());
    EXPECT_EQ(vue->champEmail()->text(), QString::fromUtf8(email));
    // La touche Tab mène au mot de passe, où le mot de passe se tape.
    touche(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), vue->champMotDePasse());
}

TEST_F(VuesTest, unMauvaisMotDePasseSAffiche) {
    auto* vue = poser(new ConnexionView(*session));
    taper(vue->champEmail(), QString::fromUtf8(email));
    taper(vue->champMotDePasse(), u"faux"_qs);
    vue->bouton()->click();
    // The end of the attempt is read from the model, since a refused sign-in is not expected to
    // reach Genre::pret.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().enCours(); }));
    EXPECT_TRUE(vue->message()->isVisible());
    EXPECT_EQ(vue->message()->texte()->text(), u"Adresse e-mail ou mot de passe incorrect."_qs);
    // The refused password stays in the field, so the user can correct it instead of starting
    // over.
    EXPECT_EQ(vue->champMotDePasse()->text(), u"faux"_qs);
}

TEST_F(VuesTest, pendantUnFournisseurLeBoutonEtEntreeRestentOfferts) {
    serveur.capacites(R"({"google":true,"apple":true})");
    auto* vue = poser(new ConnexionView(*session));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->boutonsFournisseurs().size() == 2; }));
    taper(vue->champEmail(), QString::fromUtf8(email));
    taper(vue->champMotDePasse(), QString::fromUtf8(motDePasse));
    // The browser is told to hold its answer before the click. The provider sign-in then stays
    // pending for the rest of the test, which is the situation being examined.
    navigateur.attendre();
    vue->boutonsFournisseurs()[0]->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
    EXPECT_EQ(vue->boutonsFournisseurs()[0]->titre(), u"Connexion\u2026"_qs);
    // L'autre fournisseur attend ; le mot de passe, non.
    vue->boutonsFournisseurs()[1]->click();
    tour();
    // Still one page opened, the first provider's: the click on the second had no effect.
    EXPECT_EQ(navigateur.ouvertes().size(), 1);
    EXPECT_TRUE(vue->bouton()->isEnabled());
    touche(vue->champMotDePasse(), Qt::Key_Return);
    // Counting requests on the server shows that the password sign-in really left while the
    // provider was still pending.
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/auth/sign-in/email") == 1; }));
    // Releases the held browser request, so the test does not end with it still waiting.
    navigateur.abandonner();
}

TEST_F(VuesTest, laFeuilleDuMotDePasseOublie) {
    auto* vue = poser(new ConnexionView(*session));
    // Sans adresse tapée, la feuille s'ouvre vide, le focus dans son champ.
    vue->lienOubli()->click();
    tour();
    ASSERT_TRUE(vue->feuilleOubli());
    // feuilleOubli() is the dialog that takes reject() and the keys, while the form is an
    // OubliSheet somewhere beneath it, hence the search by type.
    auto* feuille = vue->feuilleOubli()->findChild<OubliSheet*>();
    ASSERT_TRUE(feuille);
    EXPECT_EQ(feuille->saisie()->texte(), QString());
    EXPECT_TRUE(feuille->modele().focusInitial());
    EXPECT_EQ(feuille->saisie()->editeur()->accessibleName(), u"Adresse e-mail"_qs);
    vue->feuilleOubli()->reject();
    tour();
    EXPECT_FALSE(vue->modele().oubliOuvert());

    // Avec une adresse tapée, la feuille la reprend.
    taper(vue->champEmail(), u"zoe@example"_qs);
    vue->lienOubli()->click();
    tour();
    // Looked up again after reopening: the pointer from the first opening belongs to a sheet that
    // has been closed.
    feuille = vue->feuilleOubli()->findChild<OubliSheet*>();
    ASSERT_TRUE(feuille);
    EXPECT_EQ(feuille->saisie()->texte(), u"zoe@example"_qs);
    EXPECT_FALSE(feuille->modele().focusInitial());
    EXPECT_FALSE(feuille->pied()->boutonConfirmer()->isEnabled());
    // Entrée sur une adresse invalide ne fait rien.
    touche(feuille->saisie()->editeur(), Qt::Key_Return);
    tour();
    EXPECT_EQ(nombre("/api/auth/request-password-reset"), 0);
    Rendus::ecrire(vue->feuilleOubli(), u"connexion-oubli-clair"_qs);

    // The characters are appended, which relies on the cursor standing at the end of the address
    // carried over.
    taper(feuille->saisie()->editeur(), u".org"_qs);
    EXPECT_TRUE(feuille->pied()->boutonConfirmer()->isEnabled());
    touche(feuille->saisie()->editeur(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->modele().envoye(); }));
    tour();
    EXPECT_TRUE(feuille->confirmation()->isVisible());
    EXPECT_FALSE(feuille->pied()->isVisible());
    // L'adresse de l'écran ne change pas.
    EXPECT_EQ(vue->modele().email(), u"zoe@example"_qs);
    Rendus::ecrire(vue->feuilleOubli(), u"connexion-oubli-envoye-clair"_qs);
}

TEST_F(VuesTest, unEchecDEnvoiSouslechamp) {
    // Scripted before the sheet sends anything. The text in the error field of the reply is the
    // one expected under the input.
    scripter("POST", "/api/auth/request-password-reset", 500, R"({"error":"Envoi impossible."})");
    auto* vue = poser(new ConnexionView(*session));
    taper(vue->champEmail(), u"zoe@example.org"_qs);
    vue->lienOubli()->click();
    tour();
    auto* feuille = vue->feuilleOubli()->findChild<OubliSheet*>();
    ASSERT_TRUE(feuille);
    feuille->pied()->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->modele().erreur().has_value(); }));
    tour();
    const auto textes = feuille->champ()->findChildren<Texte*>();
    // Visibility is checked along with the text, since a hidden label holding the same words would
    // prove nothing.
    EXPECT_TRUE(std::any_of(textes.begin(), textes.end(),
                            [](const Texte* t) { return t->text() == u"Envoi impossible."_qs && t->isVisible(); }));
    // After a failure the form stays in place with its button enabled, so the user can retry at
    // once.
    EXPECT_TRUE(feuille->saisie()->isVisible());
    EXPECT_TRUE(feuille->pied()->boutonConfirmer()->isEnabled());
    Rendus::ecrire(vue->feuilleOubli(), u"connexion-oubli-erreur-clair"_qs);
}

TEST_F(VuesTest, apresLEnvoiEchapFermeLaFeuille) {
    auto* vue = poser(new ConnexionView(*session));
    taper(vue->champEmail(), u"zoe@example.org"_qs);
    vue->lienOubli()->click();
    tour();
    auto* feuille = vue->feuilleOubli()->findChild<OubliSheet*>();
    ASSERT_TRUE(feuille);
    EXPECT_EQ(feuille->cadre()->taille(), TailleDeFeuille::etroite);
    // Elle s'ouvre à mi-hauteur, et peut prendre toute la hauteur.
    EXPECT_TRUE(feuille->cadre()->aLaMoyenne());
    EXPECT_EQ(feuille->cadre()->detente(), Feuilles::hauteurMoyenne(feuille->cadre()));
    feuille->pied()->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->modele().envoye(); }));
    tour();
    // Sans pied, Entrée ne renvoie rien ; Échap ferme et rend la main à l'écran.
    touche(vue->feuilleOubli(), Qt::Key_Return);
    tour();
    // The single request is the one from the click on the confirm button; Enter added none.
    EXPECT_EQ(nombre("/api/auth/request-password-reset"), 1);
    touche(vue->feuilleOubli(), Qt::Key_Escape);
    tour();
    EXPECT_FALSE(vue->modele().oubliOuvert());
    // Closing also clears the view's own reference to the sheet, so feuille must not be used past
    // this point.
    EXPECT_FALSE(vue->feuilleOubli());
}

TEST_F(VuesTest, echapAvantLEnvoiAnnule) {
    auto* vue = poser(new ConnexionView(*session));
    vue->lienOubli()->click();
    tour();
    ASSERT_TRUE(vue->feuilleOubli());
    touche(vue->feuilleOubli(), Qt::Key_Escape);
    tour();
    EXPECT_FALSE(vue->modele().oubliOuvert());
    EXPECT_EQ(nombre("/api/auth/request-password-reset"), 0);
}

TEST_F(VuesTest, lesEcransDEntreeSurLeurCadre) {
    // Wider than the fixture's 520, so that the column's width limit and its centring can be told
    // apart from a column that simply fills the window.
    fenetre->resize(900, 760);
    // Sans titre ni introduction : le logotype, sans marge dessous, puis le contenu.
    auto* connexion = poser(new ConnexionView(*session));
    EcranDEntree* ecran = connexion->ecran();
    ASSERT_TRUE(ecran);
    EXPECT_TRUE(ecran->logotype()->isVisible());
    EXPECT_EQ(ecran->margeSousLogotype(), 0);
    EXPECT_FALSE(ecran->titre());
    EXPECT_FALSE(ecran->intro());
    // Le nom du logotype tient en entier.
    EXPECT_GE(ecran->logotype()->width(), ecran->logotype()->sizeHint().width());
    // La colonne garde sa largeur de lecture dans une fenêtre plus large, centrée.
    QWidget* colonne = connexion->bouton()->parentWidget();
    EXPECT_LE(colonne->width(), int(EcranDEntree::largeurLisible));
    const QPoint centre = colonne->mapTo(fenetre.get(), colonne->rect().center());
    // The tolerance absorbs integer rounding. A 400-pixel column placed at x = 250 has its centre
    // at 250 + 199 = 449, while half of 900 is 450.
    EXPECT_NEAR(centre.x(), fenetre->width() / 2, 2);
    // La note de pied est centrée dans l'écran d'entrée.
    const auto textes = ecran->findChildren<Texte*>();
    const auto note = std::find_if(textes.begin(), textes.end(),
                                   [](const Texte* t) { return t->text().startsWith(u"Vos données"_qs); });
    ASSERT_NE(note, textes.end());
    // The mask tests the horizontal flag alone, whatever the vertical alignment combined with it.
    EXPECT_TRUE((*note)->alignment() & Qt::AlignHCenter);
    vider();

    // Avec un titre et une introduction : 10 points sous le logotype.
    auto* code = poser(new CodeDeuxFacteursView(*session));
    ASSERT_TRUE(code->ecran()->titre());
    EXPECT_EQ(code->ecran()->titre()->text(), u"Vérifiez votre boîte mail"_qs);
    ASSERT_TRUE(code->ecran()->intro());
    EXPECT_EQ(code->ecran()->margeSousLogotype(), 10);
    EXPECT_TRUE(code->ecran()->isAncestorOf(code->champ()));
    vider();

    // An empty list is enough here: the introduction and the way out do not depend on there being
    // organisations to show.
    auto* organisations = poser(new ChoixOrganisationView(*session, {}));
    ASSERT_TRUE(organisations->ecran()->intro());
    EXPECT_EQ(organisations->ecran()->intro()->text(), u"Votre compte appartient à une organisation."_qs);
    EXPECT_TRUE(organisations->ecran()->isAncestorOf(organisations->sortie()));
}

TEST_F(VuesTest, leCodeEtSesBoutons) {
    // This account leads to the code step instead of a ready session, and the ASSERT below makes
    // sure of it before the view is built.
    attendre(session->connexion(QString::fromUtf8(emailCode), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat(), Session::Etat::codeDemande());
    auto* vue = poser(new CodeDeuxFacteursView(*session));
    tour();
    EXPECT_EQ(fenetre->focusWidget(), vue->champ());
    EXPECT_EQ(vue->champ()->accessibleName(), u"Code"_qs);
    taper(vue->champ(), u"123"_qs);
    // Three digits are too few; the fourth typed below makes "1234" and enables the button.
    EXPECT_FALSE(vue->valider()->isEnabled());
    touche(vue->champ(), Qt::Key_Return);
    tour();
    EXPECT_EQ(nombre("/api/auth/two-factor/verify-otp"), 0);

    // Le clavier va du champ à « Valider », à « Renvoyer le code », au retour.
    taper(vue->champ(), u"4"_qs);
    EXPECT_TRUE(vue->valider()->isEnabled());
    // Starts the Tab walk from a known point. Valider must be enabled by now, otherwise Tab would
    // skip it.
    vue->champ()->setFocus();
    for (QWidget* attendu : QList<QWidget*>{vue->valider(), vue->renvoyer(), vue->retour()}) {
        touche(fenetre->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(fenetre->focusWidget(), attendu) << attendu->metaObject()->className();
    }

    vue->renvoyer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().renvoye(); }));
    // The confirmation takes the place of the resend button. Typing one more digit, which makes
    // "12345", brings the button back.
    EXPECT_TRUE(vue->renvoye()->isVisible());
    EXPECT_FALSE(vue->renvoyer()->isVisible());
    Rendus::ecrire(fenetre.get(), u"connexion-code-renvoye-clair"_qs);
    taper(vue->champ(), u"5"_qs);
    EXPECT_TRUE(vue->renvoyer()->isVisible());

    // Un mauvais code : le message de la session, le code reste.
    vue->champ()->setText({});
    // Picks a code sure to be wrong: 000000, unless that happens to be the last code the server
    // issued for this account, in which case 111111.
    taper(vue->champ(),
          QString::fromStdString(serveur.dernierCode(emailCode)) == u"000000"_qs ? u"111111"_qs : u"000000"_qs);
    touche(vue->champ(), Qt::Key_Return);
    // Both conditions are needed: the error must be set and the attempt finished before the screen
    // is inspected and rendered.
    ASSERT_TRUE(Tests::attendreQue([&] { return session->erreur().has_value() && !vue->modele().enCours(); }));
    EXPECT_TRUE(vue->message()->isVisible());
    Rendus::ecrire(fenetre.get(), u"connexion-code-erreur-clair"_qs);

    // Le retour à la connexion, tout de suite.
    vue->retour()->click();
    // Checked without any wait, so the return must take effect within the click itself and clear
    // the session's error with it.
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(session->erreur());
}

TEST_F(VuesTest, lesChoixDEspace) {
    // The two entries differ in their slug: the first has one, the second has an empty string
    // rather than no value.
    const QList<Organization> organisations = {
        {u"o1"_qs, u"perso"_qs, u"perso"_qs, std::nullopt},
        {u"o2"_qs, u"Acme"_qs, u""_qs, std::nullopt},
    };
    auto* vue = poser(new ChoixOrganisationView(*session, organisations));
    ASSERT_EQ(vue->rangees().size(), 2);
    // detail() is null when there is no second line to show, so it works both as a presence check
    // and as access to the label.
    EXPECT_TRUE(vue->rangees()[0]->detail());
    EXPECT_FALSE(vue->rangees()[1]->detail());  // un slug vide ne se montre pas
    // The initial is capitalised although the name is in lower case, and the accessible name joins
    // name and slug with a comma.
    EXPECT_EQ(vue->rangees()[0]->avatar()->initiales(), u"P"_qs);
    EXPECT_EQ(vue->rangees()[0]->accessibleName(), u"perso, perso"_qs);
    EXPECT_EQ(vue->sortie()->accessibleName(), u"Se déconnecter"_qs);
    vider();

    const QList<Candidature> candidatures = {{u"c1"_qs, u"Acme"_qs, std::nullopt, u"example.org"_qs, 12}};
    auto* espace = poser(new ChoixEspaceInitialView(*session, candidatures));
    ASSERT_EQ(espace->rangees().size(), 1);
    ASSERT_TRUE(espace->rangees()[0]->detail());
    // The domain and the head count, example.org and 12, are joined into one line of detail.
    EXPECT_EQ(espace->rangees()[0]->detail()->text(), u"example.org · 12 personnes"_qs);
    // Creating a space stays possible even when a candidate space is offered.
    EXPECT_TRUE(espace->creer()->isEnabled());
}

TEST_F(VuesTest, rendus) {
    serveur.capacites(R"({"google":true,"microsoft":true,"apple":true})");
    const QList<Organization> organisations = {
        {u"o1"_qs, u"Atelier Lumière"_qs, u"atelier-lumiere"_qs, std::nullopt},
        {u"o2"_qs, u"Perso"_qs, std::nullopt, std::nullopt},
    };
    const QList<Candidature> candidatures = {{u"c1"_qs, u"Acme"_qs, std::nullopt, u"example.org"_qs, 12}};
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // The aspect's name ends each file name, so the light and dark passes do not overwrite
        // each other.
        const QString n = Rendus::nomAspect(aspect);
        ouvrirFenetre(aspect);
        auto* connexion = poser(new ConnexionView(*session));
        // Waiting for the three providers keeps the picture from being taken before their buttons
        // exist.
        ASSERT_TRUE(Tests::attendreQue([&] { return connexion->boutonsFournisseurs().size() == 3; }));
        tour();
        Rendus::ecrire(fenetre.get(), u"connexion-"_qs + n);
        // poser adds to the layout without replacing anything, so the window is emptied between
        // screens to keep one view per picture.
        vider();
        poser(new CodeDeuxFacteursView(*session));
        Rendus::ecrire(fenetre.get(), u"connexion-code-"_qs + n);
        vider();
        poser(new ChoixOrganisationView(*session, organisations));
        Rendus::ecrire(fenetre.get(), u"connexion-organisations-"_qs + n);
        vider();
        poser(new ChoixEspaceInitialView(*session, candidatures));
        Rendus::ecrire(fenetre.get(), u"connexion-espace-initial-"_qs + n);
        vider();
        auto* avecOubli = poser(new ConnexionView(*session));
        // The address is set before the sheet is opened, because the sheet picks it up on opening.
        // Both steps go through the model here, without typing or clicking.
        avecOubli->modele().definirEmail(u"zoe@example.org"_qs);
        avecOubli->modele().definirOubliOuvert(true);
        tour();
        ASSERT_TRUE(avecOubli->feuilleOubli());
        // The sheet itself is rendered, not the window behind it.
        Rendus::ecrire(avecOubli->feuilleOubli(), u"connexion-oubli-feuille-"_qs + n);
        vider();
    }
}
