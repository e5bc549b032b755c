// L'écran « Rechercher un document », hors écran, contre la doublure et sur
// l'horloge virtuelle : la liste des derniers documents à l'ouverture, les
// passages d'une question après l'attente, les états vides, les puces et le
// bouton des facettes, la pastille de la profondeur, « Poser quand même la
// question » et l'aperçu poussés sur la pile ; rendus.

#include "Core/Recherche/FiltresDeRecherche.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "UI/RechercheView/CartePassage.h"
#include "UI/RechercheView/FiltresSheet.h"
#include "UI/RechercheView/RechercheView.h"
#include "tests/Recherche/VuesDeRecherche.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

using Tests::textesDe;
using Tests::tours;

// Each test gets its own fixture, so departs starts empty. The view is reached through raw
// pointers whose life ends with fenetre.
class RechercheViewTest : public BancSession {
protected:
    // The base comes first because the session and the server used below belong to it. The
    // documents are deposited before any test opens the screen, since opening it already runs a
    // search. Requests are forgotten last, so the counts in the tests leave out whatever
    // connecting sent.
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        deposerDocuments();
        serveur.oublierRequetes();
    }
    void deposerDocuments() {
        // The tests' numbers depend on this pair: two cards at opening, one document in one base
        // for "contrat", which only c1 contains, and two values of the same facet, Contrat and
        // Grille, for the filters.
        serveur.deposer("/recherche", R"({"documents": [
          {"knowledge_base": "rh", "knowledge_base_name": "Ressources humaines", "document": "Contrat type",
           "document_id": "c1", "text": "Le contrat de travail et sa période d'essai.", "date": "2026-11-01",
           "facettes": {"nature": ["Contrat"]}},
          {"knowledge_base": "ventes", "document": "Tarifs", "document_id": "t1", "text": "Les prix de l'offre.",
           "date": "2026-12-01", "facettes": {"nature": ["Grille"]}}
        ]})");
    }
    // The reverse of the opening: the window goes while the session its view refers to still
    // exists, pending events are then drained, and the base is taken down last.
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Destroys the previous window before building the next, so a view, card or link obtained from
    // an earlier call must not be used afterwards.
    RechercheView* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        // Stands in for the discussion page: it records the text it was given and returns an empty
        // widget recognisable by its object name. It captures the fixture, which outlives the
        // window thanks to the reset in TearDown.
        auto* vue = new RechercheView(*session, [this](const QString& texte) -> QWidget* {
            departs.append(texte);
            auto* w = new QWidget;
            w->setObjectName(u"discussion"_qs);
            return w;
        });
        Tests::poserLEcran(*fenetre, vue, {760, 900});
        // EXPECT and not ASSERT: the fatal macros of Google Test return without a value, which a
        // function returning a pointer does not allow.
        EXPECT_TRUE(attendrePret(vue));
        return vue;
    }
    // Ready means no longer loading, so a failed search counts too; the test of the 500 reply
    // relies on this. The extra event turns let the widgets catch up with the model before they
    // are read.
    bool attendrePret(RechercheView* vue) {
        const bool ok = Tests::attendreQue([&] { return !vue->modele().etat().estEnCours(); });
        tours();
        return ok;
    }
    QList<CartePassage*> cartes(RechercheView* vue) const {
        return vue->charge()->vue()->findChildren<CartePassage*>();
    }
    // A missing label gives an empty string, so the comparison in the test fails with a readable
    // message instead of dereferencing null.
    QString texteDe(RechercheView* vue, const QString& nom) const {
        const Texte* t = vue->charge()->vue()->findChild<Texte*>(nom);
        return t ? t->text() : QString();
    }

    std::unique_ptr<Rendus::Feuille> fenetre;
    QStringList departs;
};

}  // namespace

TEST_F(RechercheViewTest, lesDerniersDocumentsPuisUneQuestion) {
    auto* vue = ouvrir();
    // L'ouverture : la liste des derniers documents, sans mot marqué ni carte de sobriété.
    ASSERT_TRUE(vue->modele().estApercu());
    EXPECT_EQ(texteDe(vue, u"compteur"_qs), u"Derniers documents"_qs);
    EXPECT_EQ(texteDe(vue, u"sources"_qs), u"les plus récents"_qs);
    ASSERT_EQ(cartes(vue).size(), 2);
    for (auto* c : cartes(vue)) {
        // A card may have no passage at all; only those that have one can be checked for marked
        // words.
        if (c->passage()) {
            EXPECT_TRUE(c->passage()->marques().isEmpty());
        }
    }
    EXPECT_EQ(vue->charge()->vue()->findChild<QWidget*>(u"sobriete"_qs), nullptr);
    // isVisibleTo asks whether the row would show if the view did, so the result does not depend
    // on the window being on screen.
    EXPECT_FALSE(vue->puces()->isVisibleTo(vue));
    Rendus::ecrire(fenetre.get(), u"recherche-documents-clair"_qs);

    // Une question : les passages après l'attente, le compteur et les bases, la carte de sobriété.
    vue->champ()->saisie()->setText(u" contrat "_qs);
    horloge.avancer(RechercheDocumentsModele::kAttenteMs);
    // The opening list already left a value, so testing valeur() alone could succeed before the
    // answer arrives. Leaving the overview state is what shows that the question's results are in
    // place.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().estApercu() && vue->modele().etat().valeur(); }));
    tours();
    EXPECT_EQ(texteDe(vue, u"compteur"_qs), u"1 document"_qs);
    EXPECT_EQ(texteDe(vue, u"sources"_qs), u"1 base"_qs);
    ASSERT_EQ(cartes(vue).size(), 1);
    EXPECT_FALSE(cartes(vue)[0]->passage()->marques().isEmpty());
    auto* poser = vue->charge()->vue()->findChild<Lien*>(u"poser"_qs);
    ASSERT_NE(poser, nullptr);
    EXPECT_TRUE(poser->isEnabled());
    Rendus::ecrire(fenetre.get(), u"recherche-documents-passages-clair"_qs);

    // « Poser quand même la question » : une discussion qui part du texte tel que tapé.
    poser->click();
    tours();
    // The surrounding spaces are part of the expectation: the search found "Contrat type" from "
    // contrat ", yet the discussion receives the text untrimmed.
    EXPECT_EQ(departs, QStringList{u" contrat "_qs});
    ASSERT_NE(vue->pousse(), nullptr);
    EXPECT_EQ(vue->pousse()->objectName(), u"discussion"_qs);
    EXPECT_TRUE(Chrome::valeurs(vue->pousse()).estPousse);
    Navigation::fermer(vue->pousse());
    // Deletions requested with deleteLater() are not guaranteed to run in an ordinary pass of
    // events. Flushing them here keeps a closed page from lingering when the next one is pushed
    // and read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tours();

    // Une carte pousse l'aperçu de son document.
    cartes(vue)[0]->bouton()->click();
    tours();
    // The cast gives null both when nothing was pushed and when another kind of page was, so the
    // assertion below covers the two cases.
    auto* apercu = qobject_cast<ApercuDocumentView*>(vue->pousse());
    ASSERT_NE(apercu, nullptr);
    EXPECT_EQ(apercu->modele().trouve().documentId, std::optional(u"c1"_qs));

    vue = ouvrir(Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"recherche-documents-sombre"_qs);
}

TEST_F(RechercheViewTest, lesEtatsVides) {
    auto* vue = ouvrir();
    // Une question sans réponse : le texte et la carte, son lien actif.
    vue->champ()->saisie()->setText(u"introuvable"_qs);
    horloge.avancer(RechercheDocumentsModele::kAttenteMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().estApercu() && vue->modele().etat().valeur(); }));
    tours();
    EXPECT_TRUE(textesDe(vue->charge()->vue()).contains(u"Aucun document ne correspond."_qs));
    ASSERT_NE(vue->charge()->vue()->findChild<Lien*>(u"poser"_qs), nullptr);
    EXPECT_TRUE(vue->charge()->vue()->findChild<Lien*>(u"poser"_qs)->isEnabled());
    // Sans question, une valeur sans document : la carte, son lien éteint.
    vue->champ()->saisie()->setText(u""_qs);
    // No deposited document carries "Absente", hence the empty result. The search is then called
    // directly and awaited, without moving the virtual clock.
    vue->modele().filtres().basculer(u"nature"_qs, u"Absente"_qs);
    Tests::attendre(vue->modele().chercher());
    tours();
    ASSERT_NE(vue->charge()->vue()->findChild<Lien*>(u"poser"_qs), nullptr);
    EXPECT_FALSE(vue->charge()->vue()->findChild<Lien*>(u"poser"_qs)->isEnabled());

    // Aucune base partagée : le texte, sans carte.
    serveur.deposer("/recherche", R"({"documents": []})");
    vue = ouvrir();
    EXPECT_TRUE(textesDe(vue->charge()->vue()).contains(u"Aucune base n'est partagée avec vous dans cet espace."_qs));
    EXPECT_EQ(vue->charge()->vue()->findChild<QWidget*>(u"sobriete"_qs), nullptr);
}

// L'écran qui réapparaît relit ce qui n'est pas prêt : après un échec, la
// recherche repart ; avec des résultats, rien ne part.
TEST_F(RechercheViewTest, chaqueApparitionRelitCeQuiNEstPasPret) {
    ReponseScriptee panne;
    panne.statut = 500;
    panne.corps = R"({"error":"Indisponible"})";
    // Scripted before the opening so that the first search meets the 500. The second one gets the
    // deposited documents again, which is why two cards are expected later.
    serveur.scripter("POST", "/api/assistant/search", panne);
    auto* vue = ouvrir();
    ASSERT_TRUE(vue->modele().etat().message());
    ASSERT_EQ(nombre("/api/assistant/search"), 1);
    // Showing a widget that is already visible sends no show event; hiding it first is what makes
    // it reappear.
    vue->hide();
    vue->show();
    ASSERT_TRUE(attendreRequetes("/api/assistant/search", 2));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
    tours();
    EXPECT_EQ(cartes(vue).size(), 2);
    // The facet count is noted rather than fixed: only its staying the same across the second
    // reappearance matters.
    const int facettes = nombre("/api/assistant/facets");
    vue->hide();
    vue->show();
    tours();
    EXPECT_EQ(nombre("/api/assistant/search"), 2);
    EXPECT_EQ(nombre("/api/assistant/facets"), facettes);
}

TEST_F(RechercheViewTest, lesPucesEtLeBoutonDesFacettes) {
    auto* vue = ouvrir();
    EXPECT_EQ(vue->boutonFiltres()->accessibleName(), u"Filtrer par facette"_qs);
    EXPECT_EQ(vue->boutonFiltres()->allure(), BoutonRond::Allure::carte);
    // Le bouton ouvre la feuille des filtres.
    vue->boutonFiltres()->click();
    tours();
    ASSERT_NE(vue->feuilleDesFiltres()->dialogue(), nullptr);
    auto* filtres = qobject_cast<FiltresSheet*>(vue->feuilleDesFiltres()->dialogue());
    ASSERT_NE(filtres, nullptr);
    EXPECT_TRUE(filtres->aLaMoyenne()) << "la feuille s'ouvre à la hauteur moyenne";
    Rendus::ecrire(filtres, u"recherche-filtres-feuille-clair"_qs);
    Theme::imposerAspect(filtres, Aspect::sombre);
    Rendus::ecrire(filtres, u"recherche-filtres-feuille-sombre"_qs);
    Theme::imposerAspect(filtres, Aspect::clair);
    vue->feuilleDesFiltres()->feuille()->close();
    tours();
    // Lets any loading finish before the filters are changed directly on the model.
    ASSERT_TRUE(attendrePret(vue));

    vue->modele().filtres().basculer(u"nature"_qs, u"Contrat"_qs);
    vue->modele().filtres().basculer(u"nature"_qs, u"Grille"_qs);
    Tests::attendre(vue->modele().chercher());
    tours();
    // The count is of values, not facets: Contrat and Grille both belong to "nature" and still
    // give 2.
    EXPECT_EQ(vue->boutonFiltres()->accessibleName(), u"2 filtre(s) actif(s)"_qs);
    EXPECT_EQ(vue->boutonFiltres()->allure(), BoutonRond::Allure::action);
    EXPECT_NE(vue->findChild<QWidget*>(u"badge"_qs), nullptr);
    ASSERT_TRUE(vue->puces()->isVisibleTo(vue));
    QStringList puces;
    for (const QAbstractButton* p : vue->puces()->findChildren<QAbstractButton*>(u"puce"_qs))
        puces << p->accessibleName();
    // The order matters to the steps below: clicking index 0 removes Contrat and leaves Grille.
    EXPECT_EQ(puces, (QStringList{u"Retirer le filtre Contrat"_qs, u"Retirer le filtre Grille"_qs}));
    Rendus::ecrire(fenetre.get(), u"recherche-documents-filtres-clair"_qs);

    // Une puce retirée cherche tout de suite, sans attendre l'horloge.
    serveur.oublierRequetes();
    vue->puces()->findChildren<QAbstractButton*>(u"puce"_qs)[0]->click();
    // The request is awaited before the ready state: until the search has left, the model is not
    // loading and attendrePret could return at once on the old results.
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/search") == 1; }));
    ASSERT_TRUE(attendrePret(vue));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/search"))["filters"][0]["value"], nlohmann::ordered_json::array({"Grille"}));
    // La dernière : la rangée se cache, la liste revient.
    vue->puces()->findChildren<QAbstractButton*>(u"puce"_qs)[0]->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/search") == 2; }));
    ASSERT_TRUE(attendrePret(vue));
    EXPECT_FALSE(vue->puces()->isVisibleTo(vue));
    EXPECT_TRUE(vue->modele().estApercu());
    EXPECT_EQ(vue->findChild<QWidget*>(u"badge"_qs), nullptr);
}

TEST_F(RechercheViewTest, laPastilleDeLaProfondeur) {
    auto* vue = ouvrir();
    EXPECT_EQ(vue->pastille()->accessibleName(), u"Nombre de résultats : 25"_qs);
    // An empty callback is enough here, as only titles and check marks are read and no action is
    // run.
    const ElementsMenu e = RechercheView::choixDeProfondeur(25, {});
    QStringList titres;
    QList<bool> coches;
    for (const auto& x : e) {
        titres << x.titre;
        coches << x.coche;
    }
    EXPECT_EQ(titres, (QStringList{u"Nombre de résultats"_qs, u"Ciblé · 10 résultats"_qs, u"Standard · 25 résultats"_qs,
                                   u"Approfondi · 50 résultats"_qs, u""_qs, RechercheView::aideProfondeur}));
    // One mark per entry, in menu order: with 25 as the current depth, only index 2, "Standard ·
    // 25 résultats", is checked.
    EXPECT_EQ(coches, (QList<bool>{false, false, true, false, false, false}));
    // Choisir « Approfondi » : la pastille suit, la recherche repart après l'attente.
    serveur.oublierRequetes();
    // The entry is found by the start of its title. Without this flag, a renamed entry would match
    // nothing and the loop would end silently.
    bool choisi = false;
    for (const auto& x : RechercheView::choixDeProfondeur(25, [&](int p) {
             choisi = true;
             vue->modele().definirProfondeur(p);
         }))
        if (x.titre.startsWith(u"Approfondi"_qs))
            x.action();
    ASSERT_TRUE(choisi);
    tours();
    EXPECT_EQ(vue->pastille()->accessibleName(), u"Nombre de résultats : 50"_qs);
    // Still zero after the event turns: unlike removing a chip, changing the depth waits for the
    // clock, and the pill's name changes before the search leaves.
    EXPECT_EQ(nombre("/api/assistant/search"), 0);
    horloge.avancer(RechercheDocumentsModele::kAttenteMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/search") == 1; }));
    // Sans question, la liste garde ses 15.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/search"))["limit"], 15);
}
