// La liste des recettes à l'écran et la feuille « Toutes les recettes » :
// filtres, recherche, clavier, « Modifier » au clic droit, contre la doublure
// du service, sur l'horloge virtuelle ; rendus en clair et en sombre.
#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/Composants/Champs.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"
#include "Core/ListeDeRecettes/SurlignageDeTitre.h"
#include "UI/Composants/Texte.h"
#include "Core/API/Familles/Notes.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/MenuQuorel.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace BarreBasseNote;

namespace {

// The label repeats the id and the other fields keep their defaults, so a test sets just the flags
// its case is about.
RecetteVue recette(const char* id, const char* origine) {
    RecetteVue r;
    r.id = QString::fromUtf8(id);
    r.libelle = r.id;
    r.origine = QString::fromUtf8(origine);
    return r;
}

// Le panneau de menu surgissant ouvert, s'il y en a un.
PanneauDeMenu* menuSurgi() {
    // A surfaced menu lives in its own top-level window, so the search starts from those and not
    // from the sheet. Hidden windows are skipped, which keeps a menu that is closed but not yet
    // destroyed from being found.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* p = w->findChild<PanneauDeMenu*>())
                return p;
    return nullptr;
}

void fermerLesMenusSurgis() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::Popup))
            w->close();
    QApplication::processEvents();
}

// Gives each test a signed-in API on a local server, with the virtual clock of the base class.
// Tests compare what is shown, through ids(), with what was asked of the service, through
// lectures(); the sheet's two callbacks write to lancees and ouvertes.
class ListeDeRecettesVue : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        // The base comes up first and goes down last. The cookie store and the toasts are shared
        // objects that outlive a test, so both are cleared during this set-up.
        Rendus::AvecHorloge::SetUp();
        // Un compte connecté : la doublure ne sert les recettes qu'avec la session.
        for (const auto& c : Plateforme::MagasinCookies::partage().tous())
            Plateforme::MagasinCookies::partage().supprimer(c);
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        // Built after demarrer(), because it takes its address from the running server.
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        // A fatal failure here keeps the test body from running, so no test starts without a
        // session.
        ASSERT_EQ(Tests::attendre(api->signIn(&connexion, u"zoe@example.org"_qs, u"correct cheval pile agrafe"_qs)),
                  API::Connexion::etablie);
        // Drops the sign-in traffic, so that the requests a test sees begin with its own.
        serveur.oublierRequetes();
        Toasts::partage().fermer();
    }
    void TearDown() override {
        // The order matters: the sheet was built on *api, so it goes before the API, and the
        // server stops last. Deleting is harmless when the test opened no sheet, since the pointer
        // is then null.
        delete feuille;
        QApplication::processEvents();
        api.reset();
        serveur.arreter();
        Rendus::AvecHorloge::TearDown();
    }
    void ouvrir() {
        // A test may open the sheet more than once; the previous one is destroyed first. lancees
        // and ouvertes are not emptied, so their contents add up across openings.
        delete feuille;
        feuille = new FeuilleToutesLesRecettes(
            *api, u"n1"_qs,
            [](const RecetteVue& r) -> std::optional<QString> {
                // The returned text is the reason that greys a row. Recipes that write to the note
                // get one, which is why r_compte_rendu is disabled in these tests; nullopt leaves
                // the row enabled.
                if (r.ecrit)
                    return kRecetteEnLectureSeule;
                return std::nullopt;
            },
            [this](const QString& id) { lancees << id; }, [this](const QString& id) { ouvertes << id; });
        feuille->resize(640, 620);
        feuille->show();
        // Rows arrive with the service's answer, so the wait is for the first of them. That
        // opening read is number 1 in lectures(), and the counts given to apresLeCalme() therefore
        // start at 2.
        ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->rangees().isEmpty(); }));
    }
    QStringList ids() const {
        QStringList r;
        for (LigneDeRecette* l : feuille->rangees())
            r << l->recette().id;
        return r;
    }
    // Returns the query strings of the catalogue reads, in request order. Other paths, such as the
    // copy request, are left out and do not disturb the counts.
    std::vector<std::string> lectures() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == "/api/assistant/recettes")
                r.push_back(q.requete);
        return r;
    }
    // Attend la lecture qui suit le calme de 200 ms, puis sa réponse.
    void apresLeCalme(size_t lues, const std::function<bool()>& lue) {
        // lues is the total since SetUp, not an increment: after the opening read, the first
        // filter change expects 2. The comparison is exact, so one read too many fails just as a
        // missing one does.
        horloge.avancer(ListeDeRecettesModele::kCalmeMs);
        ASSERT_TRUE(Tests::attendreQue([&] { return lectures().size() == lues; }));
        // The server records a request before the list has shown its answer, hence a second wait
        // on what the caller expects to see.
        ASSERT_TRUE(Tests::attendreQue(lue));
        QApplication::processEvents();
    }
    void touche(int cle, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, cle, m);
        // The event goes straight to the search field, so the result depends neither on the focus
        // nor on the window being active.
        QApplication::sendEvent(feuille->liste()->recherche()->saisie(), &e);
        QApplication::processEvents();
    }
    void rendre(const QString& nom) {
        // Dark comes last, so the sheet is left with that aspect imposed after the call.
        for (Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(feuille, a);
            Rendus::ecrire(feuille, nom + u'-' + Rendus::nomAspect(a));
        }
    }
    ServeurLocal serveur;
    QObject connexion;
    std::unique_ptr<API> api;
    // Owned by the fixture, deleted in ouvrir() and TearDown(). Tests read isVisible() after the
    // sheet has closed, so closing it must not destroy it.
    FeuilleToutesLesRecettes* feuille = nullptr;
    QStringList lancees, ouvertes;
};

}  // namespace

TEST(LigneDeRecette, BadgeEtGestesDuClicDroit) {
    struct Cas {
        const char* nom;
        RecetteVue r;
        bool gestes;
        QStringList menu;
        std::optional<QString> badge;
    };
    // A copy carries the id of its original in copieDe; together with the revenir callback, this
    // is what brings the way back into the menu.
    RecetteVue copie = recette("c1", "note");
    copie.perso = true;
    copie.copieDe = u"r1"_qs;
    copie.modifiable = true;
    RecetteVue perso = recette("p1", "note");
    perso.perso = true;
    RecetteVue copiable = recette("b2", "bibliotheque");
    copiable.copiable = true;
    // The same copy appears twice, with and without gestures: its menu empties but its badge
    // stays, since badge() looks at the recipe alone.
    const Cas cas[] = {
        {"copie perso : « Votre version », et le retour à l'originale",
         copie,
         true,
         {u"Modifier"_qs, u"Revenir à la version Quorel"_qs},
         u"Votre version"_qs},
        {"perso sans droit", perso, true, {u"? Modifiable depuis le portail"_qs}, u"Perso"_qs},
        {"bibliothèque copiable", copiable, true, {u"Modifier"_qs}, std::nullopt},
        {"bibliothèque en lecture seule",
         recette("b1", "bibliotheque"),
         true,
         {u"? Recette de Quorel, en lecture seule"_qs},
         std::nullopt},
        {"pour choisir : aucun geste", copie, false, {}, u"Votre version"_qs},
    };
    for (const auto& c : cas) {
        LigneDeRecette::Entrees e;
        e.recette = c.r;
        e.gestes = c.gestes;
        // Every row receives this callback, so the cases without a way back show that the recipe
        // decides, not the presence of the callback.
        e.revenir = [] {};
        LigneDeRecette l(e);
        QStringList menu;
        // The "? " prefix marks help entries, so comparing titles also checks that an explanation
        // was not offered as an action.
        for (const ElementMenu& x : l.gestes())
            menu << (x.genre == ElementMenu::Genre::aide ? u"? "_qs : QString()) + x.titre;
        EXPECT_EQ(menu, c.menu) << c.nom;
        EXPECT_EQ(LigneDeRecette::badge(c.r), c.badge) << c.nom;
    }
    // Une raison : rangée inactive, la raison pour bulle d'aide et pour l'accessibilité.
    LigneDeRecette::Entrees e;
    e.recette = recette("r", "bibliotheque");
    e.recette.description = u"Une description."_qs;
    // With no reason given, the description serves as the tooltip; the reason set next takes its
    // place.
    EXPECT_EQ(LigneDeRecette(e).toolTip(), u"Une description."_qs);
    e.raison = u"Pas ici."_qs;
    LigneDeRecette grisee(e);
    EXPECT_FALSE(grisee.isEnabled());
    EXPECT_EQ(grisee.toolTip(), u"Pas ici."_qs);
    EXPECT_EQ(grisee.accessibleDescription(), u"Pas ici."_qs);
}

// Une rangée grisée : la description tient en deux lignes au plus ; l'entrée
// et la sortie du pointeur sont dites toutes deux.
TEST(LigneDeRecette, GriseeSaDescriptionTientEnDeuxLignesEtLeSurvolEstDit) {
    LigneDeRecette::Entrees e;
    e.recette = recette("c1", "note");
    e.recette.copieDe = u"r1"_qs;
    e.recette.modifiable = true;
    e.recette.description = u"Une description assez longue pour passer bien au-delà de deux lignes dans une "
                            "rangée étroite : elle parle de la réunion, de ses points, de ses décisions et de "
                            "tout ce qui reste à faire après."_qs;
    e.raison = u"Pas ici."_qs;
    e.revenir = [] {};
    // Declared before the window, so it is destroyed after the row whose callback holds a
    // reference to it.
    QList<bool> survols;
    e.survoler = [&](bool dedans) { survols << dedans; };
    QWidget fenetre;
    auto* pile = new QVBoxLayout(&fenetre);
    auto* l = new LigneDeRecette(e, &fenetre);
    pile->addWidget(l);
    // The stretch takes the leftover height; without it the row could be stretched to fill the
    // window.
    pile->addStretch();
    // At 300 pixels wide the description needs more than two lines, which the limit has to cut.
    fenetre.resize(300, 200);
    fenetre.show();
    // Measurements below need a laid-out row, so the test waits until the window is really
    // exposed.
    ASSERT_TRUE(Tests::attendreQue([&] { return fenetre.windowHandle() && fenetre.windowHandle()->isExposed(); }));
    ASSERT_FALSE(l->isEnabled());

    auto* d = l->findChild<Texte*>(u"description"_qs);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lignesPosees(d->width()), 2);
    // A control with the same text, font and width but no line limit. It must need more than two
    // lines, otherwise the 2 found above would only show that the text is short. The height check
    // adds that the row does not reserve room for the hidden lines.
    Texte libre(e.recette.description, d->font(), &Palette::encreAttenuee);
    libre.setWordWrap(true);
    EXPECT_GT(libre.lignesPosees(d->width()), 2);
    EXPECT_LT(d->height(), libre.heightForWidth(d->width()));
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(&fenetre, a);
        Rendus::ecrire(&fenetre, u"ligne-de-recette-grisee-"_qs + Rendus::nomAspect(a));
    }

    // Seuls comptent les deux envois qui suivent.
    survols.clear();
    // Both events are sent directly to the disabled row, so the real pointer position plays no
    // part; the callback must report true on entry, then false on exit.
    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(l, &entree);
    QEvent sortie(QEvent::Leave);
    QApplication::sendEvent(l, &sortie);
    EXPECT_EQ(survols, (QList<bool>{true, false}));
}

TEST_F(ListeDeRecettesVue, LesFiltresLaRechercheEtLEtatVide) {
    ouvrir();
    EXPECT_EQ(ids(), (QStringList{u"r_compte_rendu"_qs, u"r_ordre_du_jour"_qs, u"r_points_cles"_qs}));
    ASSERT_EQ(feuille->liste()->pastilles().size(), 5);
    // The first pill is the one held on opening, when no moment is sent.
    EXPECT_TRUE(feuille->liste()->pastilles().at(0)->retenue());
    rendre(u"feuille-liste-des-recettes"_qs);
    // « Pendant » : le moment part après le calme.
    feuille->liste()->pastilles().at(2)->click();
    // The virtual clock has not moved since the click, so the opening read is still the only one.
    EXPECT_EQ(lectures().size(), 1u);
    apresLeCalme(2, [&] { return ids() == QStringList{u"r_points_cles"_qs}; });
    // %3A is the encoded colon: the anchor is note:n1, from the "n1" given in ouvrir().
    EXPECT_EQ(lectures().back(), "ancre=note%3An1&moment=pendant");
    EXPECT_EQ(ids(), QStringList{u"r_points_cles"_qs});
    EXPECT_TRUE(feuille->liste()->pastilles().at(2)->retenue());
    EXPECT_FALSE(feuille->liste()->pastilles().at(0)->retenue());
    // Une recherche sans réponse : l'état vide, avec « Créer une recette ».
    feuille->liste()->recherche()->saisie()->setText(u"introuvable"_qs);
    apresLeCalme(3, [&] { return ids().isEmpty(); });
    // The search adds to the moment chosen before it instead of replacing it: q and moment travel
    // together.
    EXPECT_EQ(lectures().back(), "ancre=note%3An1&q=introuvable&moment=pendant");
    EXPECT_TRUE(ids().isEmpty());
    EXPECT_EQ(feuille->liste()->message(), u"Aucune recette ne correspond à cette recherche."_qs);
    EXPECT_TRUE(feuille->liste()->boutonCreer());
    rendre(u"feuille-liste-vide"_qs);
}

TEST_F(ListeDeRecettesVue, LeClavierLanceEtFermeLaFeuille) {
    ouvrir();
    // Opening selects nothing, so Enter has no target until an arrow is pressed.
    EXPECT_FALSE(feuille->liste()->modele()->active());
    // Les flèches passent aussi sur une rangée grisée (r_compte_rendu écrit la note).
    touche(Qt::Key_Down);
    EXPECT_EQ(feuille->liste()->modele()->active(), u"r_compte_rendu"_qs);
    EXPECT_TRUE(feuille->rangees().at(0)->active());
    // These three presses go to the second row, to the third, then past the end. The selection
    // stays on r_points_cles; wrapping round would have given r_compte_rendu.
    touche(Qt::Key_Down);
    touche(Qt::Key_Down);
    touche(Qt::Key_Down);
    EXPECT_EQ(feuille->liste()->modele()->active(), u"r_points_cles"_qs);
    touche(Qt::Key_Up);
    EXPECT_EQ(feuille->liste()->modele()->active(), u"r_ordre_du_jour"_qs);
    rendre(u"feuille-liste-active"_qs);
    // Enter launches the active recipe, here an enabled one, and closes the sheet.
    touche(Qt::Key_Return);
    EXPECT_EQ(lancees, QStringList{u"r_ordre_du_jour"_qs});
    EXPECT_FALSE(feuille->isVisible());
}

TEST_F(ListeDeRecettesVue, ModifierCopieLaRecetteFermeLaFeuilleEtOuvreLaCopie) {
    // Fixes the id the service gives to the copy, so that the test can recognise it later.
    serveur.scripter("POST", "/api/assistant/recettes/copie", {200, R"({"id":"copie-1"})"});
    ouvrir();
    LigneDeRecette* ordre = feuille->rangees().at(1);
    ASSERT_EQ(ordre->recette().id, u"r_ordre_du_jour"_qs);
    const ElementsMenu menu = ordre->gestes();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu.first().titre, u"Modifier"_qs);
    menu.first().action();
    ASSERT_TRUE(Tests::attendreQue([&] { return !ouvertes.isEmpty(); }));
    // The id opened is the one from the service's answer, not that of the recipe that was copied.
    EXPECT_EQ(ouvertes, QStringList{u"copie-1"_qs});
    EXPECT_FALSE(feuille->isVisible());
    // Ctrl+Entrée sur une recette qui n'est ni modifiable ni copiable : rien.
    ouvrir();
    // With nothing active, Up starts from the end and picks the last row.
    touche(Qt::Key_Up);
    ASSERT_EQ(feuille->liste()->modele()->active(), u"r_points_cles"_qs);
    touche(Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    // The single entry dates from the first opening; this key press must add none.
    EXPECT_EQ(ouvertes.size(), 1);
    EXPECT_TRUE(feuille->isVisible());
    EXPECT_EQ(FeuilleToutesLesRecettes::kTouches, u"↑↓ choisir · ↵ lancer · Ctrl+↵ modifier"_qs);

    // Le focus sur une rangée et non dans le champ : Ctrl+Entrée modifie encore la recette active.
    feuille->liste()->modele()->definirActive(u"r_ordre_du_jour"_qs);
    feuille->activateWindow();
    // hasFocus() is true only in the active window, so activation must be complete before the
    // focus is moved.
    ASSERT_TRUE(QTest::qWaitForWindowActive(feuille));
    QWidget* ailleurs = nullptr;
    // Takes the first visible child that Tab can reach, other than the search field, without
    // depending on which widget that is.
    for (QWidget* w : feuille->liste()->findChildren<QWidget*>())
        if (w->focusPolicy() & Qt::TabFocus && w != feuille->liste()->recherche()->saisie() && w->isVisible()) {
            ailleurs = w;
            break;
        }
    ASSERT_TRUE(ailleurs) << "un autre point de focus dans la liste";
    ailleurs->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ailleurs->hasFocus());
    // Unlike touche(), this sends the key to the focused widget, so the shortcut must work from
    // outside the field. The scripted answer repeats the same id, which is why the count is what
    // tells the second copy apart.
    QTest::keyClick(ailleurs, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(Tests::attendreQue([&] { return ouvertes.size() == 2; })) << "la copie de la recette active ouverte";
}

TEST_F(ListeDeRecettesVue, LeTitreMarqueLePassageCherche) {
    ouvrir();
    // Sans recherche, aucun titre n'est marqué.
    for (LigneDeRecette* l : feuille->rangees())
        for (Texte* t : l->findChildren<Texte*>())
            EXPECT_TRUE(t->marques().isEmpty()) << t->text().toStdString();
    // Typed in capitals to show that case matters neither for the search nor for the marking.
    feuille->liste()->recherche()->saisie()->setText(u"ORDRE"_qs);
    apresLeCalme(2, [&] { return ids() == QStringList{u"r_ordre_du_jour"_qs}; });
    LigneDeRecette* ligne = feuille->rangees().front();
    // A row holds several texts; the title is recognised by being equal to the label.
    Texte* titre = nullptr;
    for (Texte* t : ligne->findChildren<Texte*>())
        if (t->text() == ligne->recette().libelle)
            titre = t;
    ASSERT_TRUE(titre);
    const auto p = Surlignage::passage(titre->text(), u"ORDRE"_qs);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->passage.toLower(), u"ordre"_qs);
    // A mark is a start and an end, not a start and a length. For "Ordre du jour" nothing precedes
    // the passage, which is 5 characters long, giving {0, 5}.
    EXPECT_EQ(titre->marques(), (QList<std::pair<qsizetype, qsizetype>>{
                                    {p->avant.size(), p->avant.size() + p->passage.size()}}));
    rendre(u"feuille-liste-recherche"_qs);
}

// La liste relit à chaque arrivée à l'écran, pour la recherche tapée, qui
// reste dans le champ ; partie de l'écran, elle ne lit plus rien.
TEST_F(ListeDeRecettesVue, ChaqueArriveeRelitSansPerdreLaRecherche) {
    ouvrir();
    QLineEdit* champ = feuille->liste()->recherche()->saisie();
    champ->setText(u"ordre"_qs);
    apresLeCalme(2, [&] { return ids() == QStringList{u"r_ordre_du_jour"_qs}; });
    feuille->hide();
    QApplication::processEvents();
    // Une recette arrive au service pendant que la liste n'est pas à l'écran.
    serveur.deposer("/recettes", R"({"catalogue":[
        {"id":"r_ordre_du_jour","libelle":"Ordre du jour","description":"Les points.","moments":["avant"],
         "origine":"pret"},
        {"id":"r_ordre_de_passage","libelle":"Ordre de passage","description":"Qui parle quand.",
         "moments":["avant"],"origine":"pret"}]})");
    // The delay runs out while the sheet is hidden, and the count must stay at 2.
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    QApplication::processEvents();
    EXPECT_EQ(lectures().size(), 2u);
    feuille->show();
    // La vue montrée reste jusqu'à la réponse ; la lecture part après le calme.
    EXPECT_EQ(ids(), QStringList{u"r_ordre_du_jour"_qs});
    EXPECT_EQ(lectures().size(), 2u);
    apresLeCalme(3, [&] { return ids().size() == 2; });
    // The search typed before the sheet was hidden goes out again, with no new keystroke.
    EXPECT_EQ(lectures().back(), "ancre=note%3An1&q=ordre");
    EXPECT_EQ(ids(), (QStringList{u"r_ordre_du_jour"_qs, u"r_ordre_de_passage"_qs}));
    EXPECT_EQ(champ->text(), u"ordre"_qs);
    EXPECT_EQ(feuille->liste()->modele()->recherche(), u"ordre"_qs);

    // Une frappe dont le calme n'est pas fini quand la liste s'en va ne lit
    // rien ; la prochaine arrivée lit pour elle.
    champ->setText(u"passage"_qs);
    // Hidden before the clock moves, so the read for "passage" is still pending at this point.
    feuille->hide();
    QApplication::processEvents();
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    QApplication::processEvents();
    EXPECT_EQ(lectures().size(), 3u);
    feuille->show();
    // One read serves both the return to the screen and the interrupted typing: the total goes
    // from 3 to 4, with the latest text.
    apresLeCalme(4, [&] { return ids() == QStringList{u"r_ordre_de_passage"_qs}; });
    EXPECT_EQ(lectures().back(), "ancre=note%3An1&q=passage");
    EXPECT_EQ(champ->text(), u"passage"_qs);
}

TEST_F(ListeDeRecettesVue, RevenirALaVersionQuorelSeConfirme) {
    QObject proprietaire;
    // The copy is made through the API and awaited before the sheet opens, so the first read
    // already contains it.
    Tests::attendre(api->copierRecette(&proprietaire, u"r_compte_rendu"_qs));
    ouvrir();
    LigneDeRecette* copie = nullptr;
    // Found by copieDe, because the id of the copy is chosen by the service.
    for (LigneDeRecette* l : feuille->rangees())
        if (l->recette().copieDe)
            copie = l;
    ASSERT_TRUE(copie);
    const auto gestes = copie->gestes();
    ASSERT_EQ(gestes.size(), 2);
    EXPECT_EQ(gestes[1].titre, u"Revenir à la version Quorel"_qs);
    gestes[1].action();
    ConfirmationQuorel* c = nullptr;
    // Searches all widgets, so the dialog is found whether it is a window of its own or a child of
    // the sheet. The predicate also stores it in c for the steps below.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* x = qobject_cast<ConfirmationQuorel*>(w); x && x->isVisible())
                c = x;
        return c != nullptr;
    }));
    EXPECT_EQ(c->entete()->titre()->text(), u"Revenir à la version Quorel ?"_qs);
    c->pied()->boutonConfirmer()->click();
    // Rows are fetched again on each pass, as the reload may replace them. An empty list would
    // also satisfy this wait, so the check after it makes sure that the original is back.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (LigneDeRecette* l : feuille->rangees())
            if (l->recette().copieDe)
                return false;
        return true;
    }));
    EXPECT_TRUE(ids().contains(u"r_compte_rendu"_qs));
}

// Une recette grisée garde ses gestes : le vrai clic droit, passé par la
// fenêtre, sur son titre comme sur le bord de sa rangée, ouvre son menu, et
// l'entrée choisie agit.
TEST_F(ListeDeRecettesVue, LeClicDroitSurUneRangeeGriseeOuvreSesGestes) {
    serveur.scripter("POST", "/api/assistant/recettes/copie", {200, R"({"id":"copie-1"})"});
    ouvrir();
    LigneDeRecette* grisee = feuille->rangees().at(0);
    ASSERT_EQ(grisee->recette().id, u"r_compte_rendu"_qs);
    ASSERT_FALSE(grisee->isEnabled()) << "elle écrit la note : grisée ici";
    Texte* titre = nullptr;
    for (Texte* t : grisee->findChildren<Texte*>())
        if (t->text() == grisee->recette().libelle)
            titre = t;
    ASSERT_TRUE(titre);
    // Events go to the native window, in its coordinates, and Qt picks the widget under the point.
    // Sending them to the row itself would skip that routing, which is what a disabled row puts to
    // the test.
    QWidget* fenetre = feuille->window();
    ASSERT_TRUE(Tests::attendreQue([&] { return fenetre->windowHandle() && fenetre->windowHandle()->isExposed(); }));
    struct Cas {
        const char* nom;
        QPoint ou;
    };
    // Both points are mapped to the window: the centre of the title, a child widget, and a spot 4
    // pixels from the row's left edge at mid-height.
    const Cas cas[] = {
        {"sur le titre", titre->mapTo(fenetre, titre->rect().center())},
        {"sur le bord de la rangée", grisee->mapTo(fenetre, QPoint(4, grisee->height() / 2))},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QTest::mousePress(fenetre->windowHandle(), Qt::RightButton, {}, c.ou);
        // Looked up before the release: the menu must open on the press itself.
        PanneauDeMenu* menu = menuSurgi();
        ASSERT_TRUE(menu);
        QStringList titres;
        for (LigneDeMenu* l : menu->lignes())
            titres << l->element().titre;
        EXPECT_EQ(titres, QStringList{u"Modifier"_qs});
        fermerLesMenusSurgis();
        // Each press gets its release, so the next one starts with the button up.
        QTest::mouseRelease(fenetre->windowHandle(), Qt::RightButton, {}, c.ou);
    }
    // « Modifier » : la copie est faite, la feuille se ferme et la copie s'ouvre.
    QTest::mousePress(fenetre->windowHandle(), Qt::RightButton, {}, cas[0].ou);
    PanneauDeMenu* menu = menuSurgi();
    ASSERT_TRUE(menu);
    // Checked before index 0 is used, so an empty menu stops the test here.
    ASSERT_EQ(menu->lignes().size(), 1);
    menu->lignes()[0]->click();
    QTest::mouseRelease(fenetre->windowHandle(), Qt::RightButton, {}, cas[0].ou);
    // The copy needs an answer from the service, so the opening is awaited rather than checked
    // right after the click.
    ASSERT_TRUE(Tests::attendreQue([&] { return !ouvertes.isEmpty(); }));
    EXPECT_EQ(ouvertes, QStringList{u"copie-1"_qs});
}
