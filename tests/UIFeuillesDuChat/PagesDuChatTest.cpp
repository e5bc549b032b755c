// Les pages « Mes fichiers » et « Ma mémoire » dans de vraies fenêtres,
// contre la doublure : la carte et son total, « Afficher plus », les deux
// dispositions d'une rangée, les noms lus par l'accessibilité, la
// confirmation de suppression (Échap annule, Entrée confirme), les états de
// la mémoire et l'oubli au clavier ; rendus clairs et sombres.

#include "Core/Apparence/Toasts.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/FichiersView/FeuilleLienDeFichier.h"
#include "UI/FichiersView/BoutonReprendreFichier.h"
#include "UI/FichiersView/FichiersView.h"
#include "UI/MemoireView/MemoireView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

// Builds a served file from its number: 2 gives the id "f2" and the name "Budget 2.xlsx". The
// extra keys complete the common ones or replace them.
J fichier(int i, J extra = J::object()) {
    const std::string id = "f" + std::to_string(i);
    J f = {{"id", id},
           {"filename", "Budget " + std::to_string(i) + ".xlsx"},
           {"format", "xlsx"},
           {"bytes", 48213},
           {"createdAt", "2026-01-01T10:00:00Z"},
           {"originLabel", "Discussion « Budget »"},
           {"contenu", "contenu"}};
    // Copied last, so that an extra key wins over a default: "originLabel" replaces the one above,
    // while "pdfUrl" or "sensible" is added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

// Gives an empty name when the widget has no interface, so a check fails cleanly instead of
// following a null pointer.
QString nomAccessible(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

// Searches the widgets of the whole application, since the dialog is not reached through the view.
// Only a visible one counts, so null also serves to wait for it to close, even if the object is
// still alive. Ask for it again rather than keep the pointer.
ConfirmationQuorel* confirmation() {
    for (auto* w : QApplication::allWidgets())
        if (auto* c = qobject_cast<ConfirmationQuorel*>(w); c && c->isVisible())
            return c;
    return nullptr;
}

// Holds one window at a time, and the view inside it works on the bench's session. A test deposits
// its data, calls poser(), then waits for the view to fill. Views and rows are borrowed pointers
// that die with the window.
class PagesDuChat : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        // Comes after signing in, so that the requests counted in a test are its own.
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // The window goes first, because its view was given a reference to the session and must
        // not outlive it; pending events are then run before the bench is taken down.
        fenetre.reset();
        Toasts::partage().fermer();
        QApplication::processEvents();
        BancSession::TearDown();
    }
    // The files are keyed by id, "f1" to "fn". Only the first one has a PDF, which the test of the
    // PDF download relies on.
    void deposerFichiers(int n) {
        J tous = J::object();
        for (int i = 1; i <= n; ++i)
            tous["f" + std::to_string(i)] = fichier(i, i == 1 ? J{{"pdfUrl", "/api/files/f1/pdf"}} : J::object());
        serveur.deposer("/fichiers", tous.dump());
    }
    // Puts a new view in a new window and waits until it is exposed. The window replaces the
    // previous one, which is destroyed along with its view. The pointer returned belongs to the
    // window: do not delete it, nor keep it past the next call.
    template <typename Vue>
    Vue* poser(int largeur, int hauteur) {
        fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new Vue(*session, fenetre.get());
        l->addWidget(vue);
        fenetre->setAttribute(Qt::WA_DontShowOnScreen, false);
        fenetre->resize(largeur, hauteur);
        fenetre->show();
        // Not an ASSERT, which cannot be used in a function that returns a value: the test goes on
        // after a failure here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
        return vue;
    }
    // Writes one image for each aspect and then puts the light one back, so what follows does not
    // depend on having rendered.
    void rendre(const QString& nom) {
        for (Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(fenetre.get(), a);
            laisserTourner(50);
            Rendus::saisir(fenetre.get(), nom + u'-' + Rendus::nomAspect(a) + u".png"_qs);
        }
        Theme::imposerAspect(fenetre.get(), Aspect::clair);
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(PagesDuChat, lesFichiersParPagesDeTrente) {
    deposerFichiers(45);
    auto* vue = poser<FichiersView>(720, 900);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 30; }));
    auto* compte = vue->findChild<Texte*>(u"compte"_qs);
    ASSERT_TRUE(compte);
    EXPECT_EQ(compte->text(), u"45 fichiers"_qs);
    ASSERT_TRUE(vue->afficherPlus());
    // Waited for rather than read once, since the rows can be there before the layout has given
    // the button its height. The button is asked for again each time.
    EXPECT_TRUE(Tests::attendreQue([&] { return vue->afficherPlus()->height() == 44; }))
        << vue->afficherPlus()->height();
    rendre(u"fichiers-liste"_qs);
    vue->afficherPlus()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 45; }));
    // The 45 files fit in two pages of 30 at most, so nothing is left to show and the button no
    // longer exists.
    EXPECT_FALSE(vue->afficherPlus());
}

TEST_F(PagesDuChat, uneRangeeEtSesDeuxDispositions) {
    deposerFichiers(2);
    auto* vue = poser<FichiersView>(720, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    RangeeFichier* r = nullptr;
    // Found by its id, as the order of the rows is not taken for granted. It has to be f1, the
    // file with a PDF.
    for (auto* x : vue->rangees())
        if (x->fichier().id == u"f1"_qs)
            r = x;
    ASSERT_TRUE(r);
    EXPECT_EQ(nomAccessible(r->vignette()), u"Voir Budget 1.xlsx"_qs);
    EXPECT_EQ(nomAccessible(r->supprimer()), u"Supprimer Budget 1.xlsx"_qs);
    EXPECT_TRUE(r->meta()->text().startsWith(u"Discussion « Budget » · "_qs)) << r->meta()->text().toStdString();
    // Une ligne dès qu'elle tient ; un point de moins et les actions passent dessous, sans « Voir ».
    const int ligne = r->largeurDeLaLigne();
    const struct {
        int largeur;
        bool large;
    } cas[] = {{ligne, true}, {ligne - 1, false}};
    // What the window adds around the row. Only the window can be resized, so the wanted row width
    // is reached by adding this back: with a row of 680 in a window of 720 it is 40, and a row of
    // 600 needs a window of 640.
    const int marge = fenetre->width() - r->width();
    for (const auto& c : cas) {
        fenetre->resize(c.largeur + marge, fenetre->height());
        ASSERT_TRUE(Tests::attendreQue([&] { return r->width() == c.largeur; })) << r->width() << " " << c.largeur;
        EXPECT_EQ(r->large(), c.large) << c.largeur;
        EXPECT_EQ(r->voir()->isVisibleTo(r), c.large) << c.largeur;
        EXPECT_TRUE(r->telecharger()->isVisibleTo(r));
    }
    // À la largeur de la fenêtre : la page la suit.
    fenetre->resize(420, 500);
    // The rows are read again from the view, and the list is tested for emptiness before its first
    // element is used.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->rangees().isEmpty() && !vue->rangees()[0]->large(); }));
    rendre(u"fichiers-etroit"_qs);
    fenetre->resize(840, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees()[0]->large(); }));
    rendre(u"fichiers-large"_qs);
    // Le PDF en cours : le rouet et sa phrase, plus de boutons.
    vue->modele()->telecharger(r->fichier(), true);
    // Read without waiting: the row must show its progress as soon as the model is asked, before
    // any answer comes back.
    EXPECT_TRUE(r->progression()->isVisibleTo(r));
    EXPECT_TRUE(r->preparation()->isVisibleTo(r));
    EXPECT_FALSE(r->telecharger()->isVisibleTo(r));
    // The model's own state marks the end, in success or in failure; the buttons must be back by
    // then.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele()->telechargement(u"f1"_qs); }));
    EXPECT_TRUE(r->telecharger()->isVisibleTo(r));
}

// Deux rangées de la même page, l'une d'origine courte, l'autre d'origine longue :
// à chaque largeur, elles posent leurs boutons de la même façon.
TEST_F(PagesDuChat, laDispositionDesRangeesNeTientPasALaLongueurDeLeurOrigine) {
    J tous = {{"f1", fichier(1, {{"originLabel", "Discussion « Budget »"}})},
              {"f2", fichier(2, {{"originLabel", "Discussion « Préparer la réunion avec l'Atelier Lumière et "
                                                 "la Brasserie du Port pour le lancement du printemps »"}})}};
    serveur.deposer("/fichiers", tous.dump());
    auto* vue = poser<FichiersView>(840, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    // The test does not say which layout each width gives, only that both rows take the same one.
    for (const int largeur : {840, 720, 600, 420}) {
        fenetre->resize(largeur, 500);
        // There is no single state to wait for here, as either layout is acceptable, so the loop
        // is simply left some time to settle.
        laisserTourner(50);
        const auto rangees = vue->rangees();
        EXPECT_EQ(rangees[0]->large(), rangees[1]->large()) << largeur;
        EXPECT_EQ(rangees[0]->voir()->isVisibleTo(rangees[0]), rangees[1]->voir()->isVisibleTo(rangees[1]))
            << largeur;
    }
    fenetre->resize(720, 500);
    // Agreement alone would also hold if both rows were always narrow; this requires the wide
    // layout at 720, long origin included.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees()[0]->large() && vue->rangees()[1]->large(); }));
    rendre(u"fichiers-origines-longue-et-courte"_qs);
}

TEST_F(PagesDuChat, laLigneDuDetailDansLaFaceDuTexteAuxChiffresDeMemeChasse) {
    deposerFichiers(1);
    auto* vue = poser<FichiersView>(720, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 1; }));
    // Two things are checked on this font: it is not a fixed-pitch face, and yet its digits share
    // one width, so that figures line up from row to row.
    const QFont police = vue->rangees().first()->meta()->font();
    // QFontInfo describes the font actually found on the system, where QFont only holds the
    // request.
    EXPECT_FALSE(QFontInfo(police).fixedPitch()) << QFontInfo(police).family().toStdString();
    const QFontMetricsF fm(police);
    // Comparing 1 to 9 with 0 is enough to prove all ten equal.
    for (const QChar c : u"123456789"_qs)
        EXPECT_EQ(fm.horizontalAdvance(c), fm.horizontalAdvance(u'0')) << QString(c).toStdString();
}

TEST_F(PagesDuChat, laSuppressionConfirmee) {
    deposerFichiers(2);
    auto* vue = poser<FichiersView>(720, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    // Clicks by id, so it does not matter where the row stands. If the row is missing nothing is
    // clicked, and the wait for the dialog fails.
    const auto supprimerLaPremiere = [&] {
        for (auto* r : vue->rangees())
            if (r->fichier().id == u"f1"_qs)
                r->supprimer()->click();
    };
    supprimerLaPremiere();
    ASSERT_TRUE(Tests::attendreQue([] { return confirmation() != nullptr; }));
    EXPECT_TRUE(confirmation()->findChild<QLabel*>() != nullptr);
    QStringList textes;
    for (auto* l : confirmation()->findChildren<QLabel*>())
        textes << l->text();
    EXPECT_TRUE(textes.contains(u"Supprimer ce fichier ?"_qs)) << textes.join(u'|').toStdString();
    // The order of the rows is not assumed, so the description may be that of either file.
    EXPECT_TRUE(textes.contains(FichiersView::descriptionDeSuppression(vue->rangees()[0]->fichier())) ||
                textes.contains(FichiersView::descriptionDeSuppression(vue->rangees()[1]->fichier())));
    // Échap annule : rien ne part.
    QTest::keyClick(confirmation()->window(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([] { return confirmation() == nullptr; }));
    // Cancelling must also clear the file held for deletion; a closed dialog alone would not show
    // it.
    EXPECT_FALSE(vue->aSupprimer().valeur());
    EXPECT_EQ(nombre("/api/assistant/files/f1"), 0);
    // Entrée confirme : le fichier part, la liste est relue.
    supprimerLaPremiere();
    ASSERT_TRUE(Tests::attendreQue([] { return confirmation() != nullptr; }));
    QTest::keyClick(confirmation()->window(), Qt::Key_Return);
    // Waits first for the file to leave the double, then for the view to follow: the first proves
    // the deletion, the second the new reading of the list.
    ASSERT_TRUE(Tests::attendreQue([&] { return serveur.lire("/fichiers/f1").empty(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 1; }));
    EXPECT_EQ(vue->findChild<Texte*>(u"compte"_qs)->text(), u"1 fichier"_qs);
}

// Nothing is deposited, so the account has no file. The empty state replaces the rows and the
// button for more.
TEST_F(PagesDuChat, aucunFichier) {
    auto* vue = poser<FichiersView>(720, 400);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->findChild<EtatVide*>() != nullptr; }));
    EXPECT_FALSE(vue->afficherPlus());
    EXPECT_TRUE(vue->rangees().isEmpty());
    rendre(u"fichiers-vide"_qs);
}

TEST_F(PagesDuChat, lesEtatsDeLaMemoire) {
    // The first entry has everything; the second has an empty summary and no content, to check
    // that its card leaves those labels out.
    const J entrees = J::array(
        {{{"id", "a"},
          {"title", "Préfère les réponses courtes"},
          {"summary", "Style de réponse"},
          {"content", "Aller droit au but, sans introduction."},
          {"projectName", "Budget 2026"},
          {"updatedAt", "2026-01-01T10:00:00Z"}},
         {{"id", "b"}, {"title", "Travaille à Lyon"}, {"summary", ""}, {"updatedAt", "2026-01-01T09:00:00Z"}}});
    // The setting is a JSON value because the last case serves a string, "absent", which must be
    // read as off, like false. The empty state is expected only when the memory is on and the list
    // empty; the explanation goes with the memory being on.
    const struct {
        const char* nom;
        J activee;
        J liste;
        bool desactivee, vide, explication;
    } cas[] = {
        {"activee", true, entrees, false, false, true},
        {"activee-vide", true, J::array(), false, true, true},
        {"desactivee", false, entrees, true, false, false},
        {"absente-vide", "absent", J::array(), true, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Both deposits come before the view is built, since the view loads from them.
        serveur.deposer("/memoireActivee", J{{idCompte, c.activee}}.dump());
        serveur.deposer("/memoires", J{{idCompte, c.liste}}.dump());
        auto* vue = poser<MemoireView>(640, 620);
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele()->etat().valeur() != nullptr; }));
        // The state can be known before the labels and cards exist; pending events are run so that
        // the searches below see them.
        QApplication::processEvents();
        auto* desactivee = vue->findChild<QLabel*>(u"desactivee"_qs);
        auto* explication = vue->findChild<QLabel*>(u"explication"_qs);
        EXPECT_EQ(desactivee != nullptr, c.desactivee);
        EXPECT_EQ(explication != nullptr, c.explication);
        EXPECT_EQ(vue->findChild<EtatVide*>() != nullptr, c.vide);
        // The check above does not stop the test, so the pointer is tested before it is read.
        if (desactivee) {
            EXPECT_EQ(desactivee->text(), MemoireModele::desactivee);
        }
        if (explication) {
            EXPECT_TRUE(explication->text().endsWith(u"Un clic droit sur une entrée permet de l'oublier."_qs));
        }
        // Holds when the memory is off too: the third case still shows its two cards.
        EXPECT_EQ(vue->cartes().size(), qsizetype(c.liste.size()));
        for (auto* carte : vue->cartes())
            if (carte->entree().id == u"b"_qs) {
                // Un résumé vide et sans contenu : le titre et la ligne du bas seuls.
                EXPECT_FALSE(carte->findChild<QLabel*>(u"resume"_qs));
                EXPECT_FALSE(carte->findChild<QLabel*>(u"contenu"_qs));
                EXPECT_TRUE(carte->findChild<QLabel*>(u"date"_qs));
            }
        rendre(u"memoire-"_qs + QString::fromLatin1(c.nom));
        // Destroys this view before the next case changes what is served; its pointer and its
        // cards are invalid from here on.
        fenetre.reset();
        QApplication::processEvents();
    }
}

TEST_F(PagesDuChat, oublierAuClavier) {
    serveur.deposer(
        "/memoires",
        J{{idCompte, J::array({{{"id", "a"}, {"title", "Aime le thé"}, {"updatedAt", "2026-01-01T10:00:00Z"}},
                               {{"id", "b"}, {"title", "Parle vite"}, {"updatedAt", "2026-01-01T10:00:00Z"}}})}}
            .dump());
    auto* vue = poser<MemoireView>(640, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->cartes().size() == 2; }));
    // Both entries have the same date, so either may come first; the one to forget is picked by
    // id.
    CarteMemoire* premiere = vue->cartes()[0]->entree().id == u"a"_qs ? vue->cartes()[0] : vue->cartes()[1];
    EXPECT_EQ(nomAccessible(premiere), u"Aime le thé"_qs);
    premiere->setFocus(Qt::TabFocusReason);
    // Shift+F10 is the usual keyboard shortcut for a context menu, in place of the right click.
    QTest::keyClick(premiere, Qt::Key_F10, Qt::ShiftModifier);
    LigneDeMenu* oublier = nullptr;
    // The menu line is looked for across the application, since the menu is not reached from the
    // card. The search is repeated until the line is visible, and keeps the pointer used below.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (auto* w : QApplication::allWidgets())
            if (auto* l = qobject_cast<LigneDeMenu*>(w); l && l->isVisible() && l->element().titre == u"Oublier"_qs)
                oublier = l;
        return oublier != nullptr;
    }));
    EXPECT_TRUE(oublier->element().destructif);
    oublier->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->cartes().size() == 1; }));
    EXPECT_EQ(vue->cartes()[0]->entree().id, u"b"_qs);
    // Forgetting an entry that succeeds says nothing: a toast here would be an error.
    EXPECT_FALSE(Toasts::partage().courant());
}

namespace {
// The same search as confirmation(), for the link sheet: the visible one, or null while none is
// shown.
FeuilleLienDeFichier* feuilleDeLien() {
    for (auto* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<FeuilleLienDeFichier*>(w); f && f->isVisible())
            return f;
    return nullptr;
}
}  // namespace

// Follows one sensitive file through the whole life of its link: creation, confirmation, copy,
// extension, removal. Each step needs the state left by the one before.
TEST_F(PagesDuChat, leLienPublicDepuisUneRangee) {
    Plateforme::PressePapiersEnMemoire presse;
    // The clipboard in memory takes the place of the system's, so the test neither reads nor
    // alters the user's. It is a local passed by address, which is why it is uninstalled at the
    // end of the test.
    Plateforme::PressePapiers::installer(&presse);
    J tous = {{"f1", fichier(1)}, {"f2", fichier(2, {{"sensible", true}})}};
    serveur.deposer("/fichiers", tous.dump());
    auto* vue = poser<FichiersView>(720, 600);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    const auto rangee = [&](const QString& id) -> RangeeFichier* {
        for (auto* r : vue->rangees())
            if (r->fichier().id == id)
                return r;
        return nullptr;
    };
    EXPECT_EQ(nomAccessible(rangee(u"f1"_qs)->partager()), u"Partager par un lien public"_qs);
    // Le document sensible : « Créer le lien » (Entrée), la confirmation servie, Entrée encore.
    rangee(u"f2"_qs)->partager()->click();
    // The sheet may be visible before its model offers the creation, and Enter pressed too early
    // would have nothing to confirm.
    ASSERT_TRUE(Tests::attendreQue([] { return feuilleDeLien() && feuilleDeLien()->modele()->offreLaCreation(); }));
    FeuilleLienDeFichier* f = feuilleDeLien();
    ASSERT_TRUE(f->pied() && f->pied()->isVisible());
    QTest::keyClick(f->window(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([] { return confirmation() != nullptr; }));
    QStringList textes;
    for (auto* l : confirmation()->findChildren<QLabel*>())
        textes << l->text();
    EXPECT_TRUE(textes.contains(u"Publier quand même ?"_qs)) << textes.join(u'|').toStdString();
    QTest::keyClick(confirmation()->window(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->modele()->adresse().has_value() && f->copier(); }));
    // The whole body is compared: the request that published the file carries the user's agreement
    // and nothing else.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/files/f2/lien", "POST")), J({{"confirme", true}}));
    EXPECT_FALSE(f->pied()->isVisible());
    // Copier : l'adresse seule, et « Lien copié. » sur la feuille.
    f->copier()->click();
    EXPECT_EQ(presse.texte(), f->modele()->adresse());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Lien copié."_qs);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(f->window(), a);
        laisserTourner(50);
        Rendus::saisir(f->window(), u"lien-de-fichier-actif-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    // Un double clic sur « Prolonger de 30 jours » : une requête.
    serveur.oublierRequetes();
    // Both clicks come before the loop runs again, so the second arrives while the first write is
    // still under way and must be ignored.
    f->prolonger()->click();
    f->prolonger()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !f->modele()->enEcriture(); }));
    // Leaves time for a second request to show up; without it, the count could be right only
    // because it was read too soon.
    laisserTourner(50);
    // Creating the link used this same path, which is why the requests were forgotten just before
    // the clicks.
    EXPECT_EQ(nombre("/api/assistant/files/f2/lien"), 1);
    // Désactiver : sans question, l'état sans lien revient avec son pied.
    f->desactiver()->click();
    // No dialog is answered here: the removal must go through on the click alone.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->modele()->offreLaCreation(); }));
    EXPECT_TRUE(f->pied()->isVisible());
    f->window()->close();
    Plateforme::PressePapiers::installer(nullptr);
}

TEST_F(PagesDuChat, reprendreDansUneNouvelleDiscussion) {
    J tous = {{"f1", fichier(1, {{"reprenable", true}})}, {"f2", fichier(2)}};
    serveur.deposer("/fichiers", tous.dump());
    auto* vue = poser<FichiersView>(840, 500);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    RangeeFichier* avec = nullptr;
    RangeeFichier* sans = nullptr;
    // The conditional chooses which of the two pointers receives the row, so each file ends up in
    // its own variable whatever the order.
    for (auto* r : vue->rangees())
        (r->fichier().id == u"f1"_qs ? avec : sans) = r;
    ASSERT_TRUE(avec && sans);
    // A file that cannot be taken up again has no such control at all, rather than a disabled one.
    EXPECT_FALSE(sans->reprendre());
    ASSERT_TRUE(avec->reprendre());
    EXPECT_EQ(nomAccessible(avec->reprendre()->bouton()), u"Reprendre dans une nouvelle discussion"_qs);
    serveur.oublierRequetes();
    // Deux appuis : une reprise.
    avec->reprendre()->bouton()->click();
    // Checked before the loop runs again: being in progress from the first click is what makes the
    // second one count for nothing.
    EXPECT_TRUE(avec->reprendre()->enCours());
    avec->reprendre()->bouton()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return session->discussionAOuvrir().has_value(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return !avec->reprendre()->enCours(); }));
    EXPECT_EQ(nombre("/api/assistant/files/f1/reprendre"), 1);
    ASSERT_TRUE(session->brouillonADeposer());
    // The draft must be meant for the very discussion about to open, otherwise the file would not
    // be waiting there.
    EXPECT_EQ(session->brouillonADeposer()->conversationId, *session->discussionAOuvrir());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
    rendre(u"fichiers-reprenable"_qs);
}
