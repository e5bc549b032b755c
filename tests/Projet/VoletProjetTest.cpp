// Le volet d'un projet, hors écran, contre la doublure : la page des
// documents par pages plus petites que le projet (la suite au clic), une
// carte qui pousse la page du document (avec retour), le retour qui relit la
// liste, Échap qui ferme ; le retrait confirmé qui compte un changement ;
// rendus clair et sombre.

#include "Core/Projet/ProjetModele.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Theme.h"
#include "UI/VoletProjet/DiscussionsDuVoletVue.h"
#include "UI/Racine/RangeeConversation.h"
#include "UI/VoletProjet/DocumentDuVoletVue.h"
#include "UI/VoletProjet/DocumentsDuVoletVue.h"
#include "UI/VoletProjet/FaitDuVoletVue.h"
#include "UI/VoletProjet/MemoireDuVoletVue.h"
#include "UI/VoletProjet/PageDeVolet.h"
#include "UI/VoletProjet/VoletProjet.h"
#include "tests/Projets/BancProjets.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

// Runs the event queue three times, because handling one event can post others that a single pass
// may not reach. It does not wait for the server: a test that needs a reply uses attendreQue
// first, then calls this to let the widgets catch up.
void tourner() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

}  // namespace

class VoletProjetTest : public BancProjets {
protected:
    void SetUp() override {
        // The base goes first: everything below relies on the connected session and on the server
        // double.
        BancProjets::SetUp();
        // This setting belongs to Theme and not to the fixture, so it would outlast the test;
        // TearDown sets it back to false.
        Theme::definirMouvementReduit(true);
        J p = projet("p1", "Salon", {{"isMember", true}});
        // Replaces the default creator "u" given by projet() with the connected account.
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/p1", p.dump());
        // The temporary model lives until the end of the full expression, which covers the whole
        // wait.
        attendre(ProjetModele(*session, "p1").recharger());
        // Two per page against the three documents below: the first page leaves exactly one, the
        // number shown in the link that loads the rest.
        serveur.deposer("/projetsReglages", J{{"taillePage", 2}}.dump());
        J d = J::array();
        for (int i = 0; i < 3; ++i)
            d.push_back({{"id", "d" + std::to_string(i)}, {"filename", "doc" + std::to_string(i) + ".md"},
                         {"status", "ready"}, {"createdAt", "2026-01-01"}, {"title", "D"}, {"text", "x"}, {"format", "text"}});
        serveur.deposer("/projetsContenu/p1/documents", d.dump());
    }
    void TearDown() override {
        // The window holds views built on the session, so it is destroyed and the pending events
        // are run before the base fixture is torn down.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancProjets::TearDown();
    }
    // Builds a new 400 by 800 window with the panel on the documents of p1, with the right to
    // modify. The returned view belongs to that window, so the pointer dies at the next call or in
    // TearDown.
    VoletProjet* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        // The state is opened before the view is created, so the view finds a page to show from
        // the start.
        volet.ouvrir(PanneauProjet::documents(), "p1", true);
        // The callback stands in for the main window: it only notes the ids of the conversations
        // asked for.
        auto* v = new VoletProjet(*session, "p1", [this](const QString& id) { conversations << id; }, volet);
        l->addWidget(v);
        fenetre->resize(400, 800);
        fenetre->show();
        tourner();
        return v;
    }
    // Returns the documents page once its first read has arrived. It uses EXPECT because ASSERT
    // cannot be used in a function that returns a value, so a caller has to check for null before
    // going on.
    DocumentsDuVoletVue* documents(VoletProjet* v) {
        auto* page = qobject_cast<DocumentsDuVoletVue*>(v->page());
        EXPECT_TRUE(page);
        // The pointer is tested inside the condition, so a page of the wrong type ends in a failed
        // wait and not in a crash.
        EXPECT_TRUE(Tests::attendreQue([&] { return page && page->modele().etat().valeur(); }));
        tourner();
        return page;
    }
    VoletCentral volet;
    std::unique_ptr<Rendus::Feuille> fenetre;
    QStringList conversations;
};

TEST_F(VoletProjetTest, lesDocumentsParPagesPuisLeDocumentEtLeRetour) {
    auto* v = ouvrir();
    auto* page = documents(v);
    ASSERT_TRUE(page);
    // This page is at the bottom of the stack, so there is nothing to go back to.
    EXPECT_FALSE(page->cadre()->entete()->boutonRetour());
    EXPECT_EQ(page->cadre()->entete()->toolTip(), "3 documents");
    // The header announces the 3 documents of the project while only the 2 of the first page have
    // a card.
    EXPECT_EQ(page->findChildren<CarteRangee*>().size(), 2);
    ASSERT_TRUE(page->lienDeSuite());
    EXPECT_EQ(page->lienDeSuite()->text(), "Charger la suite (1)");
    // Clears the first read from the log, so the count checked below covers the continuation
    // alone.
    serveur.oublierRequetes();
    page->lienDeSuite()->click();
    tourner();
    // Pendant la lecture, le lien ne repart pas.
    if (page->lienDeSuite()) {
        EXPECT_FALSE(page->lienDeSuite()->isEnabled());
    }
    // The model may be complete before the cards and the link are rebuilt, which is why events are
    // run again after this wait.
    ASSERT_TRUE(Tests::attendreQue([&] { return page->modele().items().size() == 3; }));
    tourner();
    EXPECT_EQ(nombre("/api/assistant/projets/p1/documents"), 1);
    EXPECT_FALSE(page->lienDeSuite());

    // Une carte pousse le document, avec son retour ; le retour relit la liste.
    page->findChild<CarteRangee*>("document:d2")->click();
    tourner();
    // From here the panel shows another view; the page variable is not used again until it is
    // fetched anew after the return.
    ASSERT_EQ(volet.pile().size(), 2);
    auto* doc = qobject_cast<DocumentDuVoletVue*>(v->page());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->cadre()->entete()->boutonRetour());
    // Without this, the reads already made would be counted with the one caused by the return.
    serveur.oublierRequetes();
    doc->cadre()->entete()->boutonRetour()->click();
    tourner();
    page = documents(v);
    ASSERT_TRUE(page);
    // Exactly one read: going back asks the server for the list again, and does so once.
    EXPECT_EQ(nombre("/api/assistant/projets/p1/documents"), 1);

    // Échap ferme le volet.
    Tests::touche(page->cadre(), Qt::Key_Escape);
    tourner();
    EXPECT_FALSE(volet.ouvert());
    // Closing the state must also empty the view, which no longer has a page to give.
    EXPECT_FALSE(v->page());
}

TEST_F(VoletProjetTest, leRetraitConfirmeCompteUnChangement) {
    auto* page = documents(ouvrir());
    ASSERT_TRUE(page);
    // Copied by value, because d0 is used again at the end, after the removal has taken it out of
    // the model's list.
    const DocumentProjet d0 = page->modele().items()[0];
    ASSERT_EQ(page->menuDe(d0).size(), 1);
    // Runs the menu entry's action without showing a menu. It only brings up the confirmation; the
    // removal waits for the Return key below.
    page->menuDe(d0)[0].action();
    tourner();
    ASSERT_TRUE(page->confirmation()->feuille());
    Rendus::ecrire(page->confirmation()->feuille(), "volet-documents-retrait-clair");
    Tests::touche(page->confirmation()->feuille(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return volet.version() == 1; }));
    // The total drops from 3 to 2 along with the counter.
    EXPECT_EQ(page->modele().total(), 2);
    // The first document held by the double is now d1, so d0 is gone there too and not just from
    // the screen. The quotes are part of the expected text because lire gives back JSON.
    EXPECT_EQ(serveur.lire("/projetsContenu/p1/documents/0/id"), "\"d1\"");

    // Sans le droit de modifier, le menu d'une carte est vide.
    DocumentsDuVoletVue lecture(*session, "p1", false, nullptr, [] {}, nullptr, nullptr);
    EXPECT_TRUE(lecture.menuDe(d0).isEmpty());
}

TEST_F(VoletProjetTest, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // Called for its wait: the image must show the loaded cards, so the returned page is not
        // needed.
        documents(ouvrir(aspect));
        Rendus::ecrire(fenetre.get(), "volet-documents-" + Rendus::nomAspect(aspect));
    }
}

TEST_F(VoletProjetTest, laMemoirePousseUnFaitEtSeRelitAuRetour) {
    // One fact without a summary and one with, to cover both forms of the card.
    serveur.deposer("/projetsContenu/p1/memoire",
                    J::array({{{"id", "f1"}, {"title", "Budget"}, {"summary", ""}, {"text", "x"}},
                              {{"id", "f2"}, {"title", "Invités"}, {"summary", "Trente personnes."}, {"text", "y"}}})
                        .dump());
    ouvrir();
    // The view already exists and shows the documents; replacing the state must make it change
    // page by itself. The right to modify is refused here, which does not prevent reading the
    // facts.
    volet.ouvrir(PanneauProjet::memoire(), "p1", false);
    auto* v = fenetre->findChild<VoletProjet*>();
    tourner();
    auto* page = qobject_cast<MemoireDuVoletVue*>(v->page());
    ASSERT_TRUE(page);
    ASSERT_TRUE(Tests::attendreQue([&] { return page->modele().etat().valeur(); }));
    tourner();
    EXPECT_EQ(page->cadre()->entete()->toolTip(), "2 faits");
    // An empty summary gives no subtitle at all, not an empty line.
    EXPECT_FALSE(page->findChild<CarteRangee*>("fait:f1")->sousTitre());
    ASSERT_TRUE(page->findChild<CarteRangee*>("fait:f2")->sousTitre());
    page->findChild<CarteRangee*>("fait:f2")->click();
    tourner();
    ASSERT_EQ(volet.pile().size(), 2);
    EXPECT_EQ(volet.sommet()->cas, PanneauProjet::Cas::fait);
    // The first read must leave the log, otherwise it would satisfy the wait at the end of the
    // test.
    serveur.oublierRequetes();
    volet.depiler();
    tourner();
    EXPECT_TRUE(qobject_cast<MemoireDuVoletVue*>(v->page()));
    // The reread is looked for on the project's own path, not on a path of the memory.
    EXPECT_TRUE(attendreRequetes("/api/assistant/projets/p1", 1));
}

TEST_F(VoletProjetTest, unFaitSEnregistreSeSupprimeEtResteEnLectureSansLeDroit) {
    serveur.deposer("/projetsContenu/p1/memoire",
                    J::array({{{"id", "f1"}, {"title", "Budget"}, {"summary", "Le total."}, {"text", "Dix mille."}}})
                        .dump());
    const ProjetVue::FaitResume f1{"f1", "Budget", QString("Le total.")};
    ouvrir();
    auto* v = fenetre->findChild<VoletProjet*>();
    // Fetches the current fact page and waits for its fields as well as its data, since the tests
    // below read and fill those fields. It is called again after each opening, because the panel
    // may then hold another view.
    const auto page = [&] {
        auto* p = qobject_cast<FaitDuVoletVue*>(v->page());
        EXPECT_TRUE(p);
        EXPECT_TRUE(Tests::attendreQue([&] { return p && p->modele().etat().valeur() && p->champNom(); }));
        tourner();
        return p;
    };

    // Sans le droit : les champs remplis mais en lecture seule, pas de pied, rien ne part.
    volet.ouvrir(PanneauProjet::fait(f1), "p1", false);
    tourner();
    FaitDuVoletVue* lecture = page();
    ASSERT_TRUE(lecture);
    EXPECT_FALSE(lecture->cadre()->pied());
    EXPECT_EQ(lecture->champTexte()->texte(), "Dix mille.");
    EXPECT_TRUE(lecture->champNom()->ligne()->isReadOnly());
    EXPECT_TRUE(lecture->champTexte()->zone()->isReadOnly());
    // Both calls go straight to the model, as there is no footer to click. The refusal must
    // therefore come from the model itself: a save would add a request to the same path, and the
    // count would no longer be 1.
    attendre(lecture->modele().enregistrer());
    attendre(lecture->modele().supprimer());
    EXPECT_EQ(nombre("/api/assistant/projets/p1/memoire/f1"), 1);  // la seule lecture

    // Avec le droit : un résumé vide part vide ; un titre vide retient le bouton, des espaces non.
    volet.ouvrir(PanneauProjet::fait(f1), "p1", true);
    tourner();
    FaitDuVoletVue* p = page();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->boutonEnregistrer());
    EXPECT_FALSE(p->champNom()->ligne()->isReadOnly());
    // The rule tests for emptiness without trimming, so "" blocks the save while two spaces allow
    // it.
    p->champNom()->definirTexte("");
    EXPECT_FALSE(p->modele().peutEnregistrer());
    p->champNom()->definirTexte("  ");
    EXPECT_TRUE(p->modele().peutEnregistrer());
    p->champResume()->definirTexte("");
    p->boutonEnregistrer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return volet.version() == 1; }));
    // The two spaces leave as typed, and the text that was not touched is sent too: a save carries
    // all three fields.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets/p1/memoire/f1", "PUT")),
              (J{{"title", "  "}, {"summary", ""}, {"text", "Dix mille."}}));
    EXPECT_EQ(toasts, (QList<Toast>{{"Fait enregistré.", Toasts::Nature::succes}}));
    // The counter and the end of the send are awaited separately, since the button state below
    // depends on the second.
    ASSERT_TRUE(Tests::attendreQue([&] { return !p->modele().envoi(); }));
    // Nothing has changed since the save, yet the fact can be saved again; a document behaves
    // differently.
    EXPECT_TRUE(p->modele().peutEnregistrer());

    // Retiré, seul dans la pile : le volet se ferme et compte un changement.
    p->boutonSupprimer()->click();
    tourner();
    ASSERT_TRUE(p->confirmation()->feuille());
    Rendus::ecrire(fenetre.get(), "volet-fait-clair");
    Tests::touche(p->confirmation()->feuille(), Qt::Key_Return);
    // Second change counted: the save gave 1, the removal gives 2.
    ASSERT_TRUE(Tests::attendreQue([&] { return volet.version() == 2; }));
    EXPECT_FALSE(volet.ouvert());
    EXPECT_EQ(serveur.lire("/projetsContenu/p1/memoire"), "[]");
}

TEST_F(VoletProjetTest, unDocumentSEnregistreQuandIlChangeEtSeLitSeulementSansLeDroit) {
    // The id and the name match the first document deposited by SetUp; the id also decides the
    // path of the requests.
    const DocumentProjet d0{"d0", "doc0.md", "ready", "2026-01-01"};
    ouvrir();
    auto* v = fenetre->findChild<VoletProjet*>();
    // Waits only for the data, because the editor exists only with the right to modify; each
    // caller checks for the widget it expects.
    const auto page = [&] {
        auto* p = qobject_cast<DocumentDuVoletVue*>(v->page());
        EXPECT_TRUE(p);
        EXPECT_TRUE(Tests::attendreQue([&] { return p && p->modele().etat().valeur(); }));
        tourner();
        return p;
    };

    // Sans le droit : « Lecture seule », le texte dans une carte, pas de pied.
    volet.ouvrir(PanneauProjet::document(d0), "p1", false);
    tourner();
    DocumentDuVoletVue* lecture = page();
    ASSERT_TRUE(lecture);
    EXPECT_EQ(lecture->cadre()->entete()->toolTip(), "Lecture seule");
    EXPECT_FALSE(lecture->cadre()->pied());
    // The text is shown in a label and no editor is created, not even a disabled one.
    EXPECT_FALSE(lecture->editeur());
    ASSERT_TRUE(lecture->lecture());
    EXPECT_EQ(lecture->lecture()->text(), "x");

    // Avec le droit, poussé sur la liste : un espace ajouté s'enregistre, puis le bouton se retient.
    volet.ouvrir(PanneauProjet::documents(), "p1", true);
    // Pushed on top of the list, not opened alone, so that the removal at the end has a page to
    // return to.
    volet.empiler(PanneauProjet::document(d0));
    tourner();
    DocumentDuVoletVue* p = page();
    ASSERT_TRUE(p && p->editeur());
    EXPECT_FALSE(p->modele().peutEnregistrer());
    // The text is compared with the loaded "x", not tracked by a touched flag: "x " can be saved,
    // going back to "x" cannot. The comparison keeps trailing spaces.
    p->editeur()->definirTexte("x ");
    EXPECT_TRUE(p->modele().peutEnregistrer());
    p->editeur()->definirTexte("x");
    EXPECT_FALSE(p->modele().peutEnregistrer());
    p->editeur()->definirTexte("x ");
    p->boutonEnregistrer()->click();
    // Waits for the message and for the end of the send, since a save still under way would also
    // hold the button back and hide what is checked next.
    ASSERT_TRUE(Tests::attendreQue([&] { return !toasts.isEmpty() && !p->modele().envoi(); }));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets/p1/documents/d0", "PUT")), (J{{"text", "x "}}));
    EXPECT_EQ(toasts, (QList<Toast>{{"Document enregistré.", Toasts::Nature::succes}}));
    // The saved "x " has become the new reference, so there is nothing left to save.
    EXPECT_FALSE(p->modele().peutEnregistrer());
    // Saving a document's text does not count as a change of the project, unlike saving a fact.
    EXPECT_EQ(volet.version(), 0);

    // Retiré depuis une page poussée : retour à la liste, un changement compté.
    p->boutonSupprimer()->click();
    tourner();
    ASSERT_TRUE(p->confirmation()->feuille());
    Tests::touche(p->confirmation()->feuille(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return volet.version() == 1; }));
    // Two pages were stacked, so the removal takes one off and the panel stays open; the fact that
    // was alone in its stack closed it.
    EXPECT_EQ(volet.pile(), QList<PanneauProjet>{PanneauProjet::documents()});
}

TEST_F(VoletProjetTest, lesDiscussionsOuvrentLeurConversationParLaFenetre) {
    // Each conversation is attached to p1 by its projectId, deposited as JSON, hence the inner
    // quotes.
    for (const char* id : {"c1", "c2"}) {
        deposerConversation(id, std::string("Conversation ") + id);
        serveur.deposer(std::string("/conversations/") + id + "/projectId", "\"p1\"");
    }
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        ouvrir(aspect);
        volet.ouvrir(PanneauProjet::discussions(), "p1", true);
        auto* v = fenetre->findChild<VoletProjet*>();
        // Avant la première réponse : le squelette sous son reflet.
        auto* avant = qobject_cast<DiscussionsDuVoletVue*>(v->page());
        ASSERT_TRUE(avant);
        // No event has been processed since the page was opened, so no reply can have arrived.
        // Running events before this point could make the skeleton vanish before it is checked.
        ASSERT_FALSE(avant->modele().premiereFaite());
        auto* fantome = avant->findChild<FantomeCartes*>();
        ASSERT_TRUE(fantome) << "le squelette est dans la page";
        EXPECT_TRUE(fantome->findChild<BalayageSquelette*>());
        tourner();
        // Fetched again after the events, in case the view was replaced in the meantime.
        auto* page = qobject_cast<DiscussionsDuVoletVue*>(v->page());
        ASSERT_TRUE(page);
        ASSERT_TRUE(Tests::attendreQue([&] { return page->modele().premiereFaite(); }));
        tourner();
        EXPECT_EQ(page->cadre()->entete()->toolTip(), "2 discussions");
        Rendus::ecrire(fenetre.get(), "volet-discussions-" + Rendus::nomAspect(aspect));
    }
    // The loop ends on the dark window, which is still alive in fenetre.
    auto* page = qobject_cast<DiscussionsDuVoletVue*>(fenetre->findChild<VoletProjet*>()->page());
    ASSERT_TRUE(page);
    auto* rangee = page->rangee(u"c2"_qs);
    ASSERT_TRUE(rangee);
    rangee->click();
    // Checked right after the click without running events: the id passes directly to the callback
    // given by ouvrir.
    EXPECT_EQ(conversations, QStringList{"c2"});
    // Ses menus la renomment, la rangent ailleurs ou la suppriment.
    QStringList titres;
    // Entries without a title are left out of the comparison.
    for (const ElementMenu& e : rangee->elements())
        if (!e.titre.isEmpty())
            titres << e.titre;
    EXPECT_TRUE(titres.contains(u"Renommer"_qs) && titres.contains(u"Déplacer vers…"_qs) &&
                titres.contains(u"Supprimer"_qs))
        << titres.join(u" | "_qs).toStdString();
    // The signals are emitted by hand, without going through the menu. Each must place this very
    // conversation in its own state, which is then emptied before the other one is tried.
    emit rangee->renommer();
    ASSERT_TRUE(page->renommage().valeur());
    EXPECT_EQ(page->renommage().valeur()->id, u"c2"_qs);
    page->renommage().definir(std::nullopt);
    emit rangee->deplacer();
    ASSERT_TRUE(page->rangement().valeur());
    EXPECT_EQ(page->rangement().valeur()->id, u"c2"_qs);
    page->rangement().definir(std::nullopt);
}
