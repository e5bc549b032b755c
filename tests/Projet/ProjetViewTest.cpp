// La page d'un projet, hors écran, contre la doublure : l'en-tête et le bloc
// connus avant la réponse, les squelettes, les sections chargées (au plus
// quatre cartes, les comptes), « Voir tout » et une carte qui ouvrent le
// volet, une conversation ouverte par la fenêtre ; rendus clair et sombre.

#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/ConversationsView/ConversationsView.h"
#include "UI/ProjetView/ProjetView.h"
#include "UI/ProjetView/SaisiesDuProjet.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Theme.h"
#include "tests/Projets/BancProjets.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

// Several passes, because handling one event can post others, such as a layout change followed by
// a repaint.
void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Looks for an exact text among the descendants of racine. Visibility is judged relative to
// racine, so the answer does not depend on whether racine's own parents are shown.
bool montreLeTexte(QWidget* racine, const QString& texte) {
    const auto textes = racine->findChildren<Texte*>();
    return std::any_of(textes.begin(), textes.end(),
                       [&](const Texte* t) { return t->text() == texte && t->isVisibleTo(racine); });
}

}  // namespace

// Each test fills the server, opens the page in an off-screen window with ouvrir, acts on the
// widgets, then checks the widgets, the shared panel and the recorded requests. The panel and the
// reduced motion setting outlive a test, so SetUp and TearDown put both back in a known state.
class ProjetViewTest : public BancProjets {
protected:
    void SetUp() override {
        BancProjets::SetUp();
        Theme::definirMouvementReduit(true);
        // The panel is shared by the whole process; one left open earlier would distort the checks
        // on its stack.
        VoletCentral::partage().fermer();
        J p = projet("p1", "Salon d'avril", {{"isMember", true}, {"color", "violet"}, {"icon", "🎪"},
                                              {"description", "Le stand et ses invités."}});
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/p1", p.dump());
    }
    // The window goes first, because the view inside it uses the session and may still react to
    // the panel. The panel is closed next, pending events are run, and the base comes last.
    void TearDown() override {
        fenetre.reset();
        VoletCentral::partage().fermer();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancProjets::TearDown();
    }
    // Le contenu du projet : des faits, des documents et des conversations.
    void remplir(int faits, int documents, int conversations) {
        // A first read makes the server create the project's content; the deposits below then
        // replace parts of it.
        attendre(ProjetModele(*session, "p1").recharger());
        J f = J::array(), d = J::array();
        // Fact 0 gets an empty summary and the others get a text, so that a card with no subtitle
        // can be checked beside normal ones.
        for (int i = 0; i < faits; ++i)
            f.push_back({{"id", "f" + std::to_string(i)}, {"title", "Fait " + std::to_string(i)},
                         {"summary", i == 0 ? "" : "Retenu."}, {"text", "x"}});
        for (int i = 0; i < documents; ++i)
            d.push_back({{"id", "d" + std::to_string(i)}, {"filename", "doc" + std::to_string(i) + ".md"},
                         {"status", "ready"}, {"createdAt", "2026-01-01"}, {"title", "D"}, {"text", "x"}});
        serveur.deposer("/projetsContenu/p1/memoire", f.dump());
        serveur.deposer("/projetsContenu/p1/documents", d.dump());
        for (int i = 0; i < conversations; ++i)
            deposerConversation("c" + std::to_string(i), "Conversation " + std::to_string(i));
        // deposerConversation is not told the project, so the link to p1 is written afterwards, on
        // the conversation already in place.
        for (int i = 0; i < conversations; ++i)
            serveur.deposer("/conversations/c" + std::to_string(i) + "/projectId", "\"p1\"");
    }
    // Opens a fresh window on p1 and returns its view. The window owns the view, so the pointer
    // dies at the next call or in TearDown. Pass false for attendreLaPage to look at the page
    // while its answer is still pending.
    ProjetView* ouvrir(Aspect aspect = Aspect::clair, bool attendreLaPage = true) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        // The window's way of opening a conversation is set before the view exists. Here it merely
        // records each request in fils, which lets a test check what was asked without a real
        // conversation screen.
        Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirFil,
                      std::function<void(const FilAOuvrir&)>([this](const FilAOuvrir& f) { fils << f; }));
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new ProjetView(*session, "p1");
        l->addWidget(vue);
        fenetre->resize(900, 1100);
        fenetre->show();
        tours();
        if (attendreLaPage) {
            // An EXPECT and not an ASSERT: GoogleTest's ASSERT returns without a value, which a
            // function returning a pointer cannot do.
            EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        }
        tours();
        // Widgets handed to deleteLater, such as those replaced when the answer arrives, are
        // destroyed here so that a later findChildren does not meet them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    // ouvrir does not empty this list: within one test it keeps adding up across windows.
    QList<FilAOuvrir> fils;
};

TEST_F(ProjetViewTest, avantLaReponseLaFicheDeLaSessionEtLesSquelettes) {
    // The session knows the project's name before the page is requested, which is what lets the
    // header show it during the wait.
    attendre(session->chargerProjets());
    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(800);
    lente.garderLaReponse = true;
    // The script must be in place before ouvrir, since the view sends its request as it opens.
    serveur.scripter("GET", "/api/assistant/projets/p1", lente);
    auto* vue = ouvrir(Aspect::clair, false);
    EXPECT_TRUE(vue->entete()->titreDeNavigation().endsWith("Salon d'avril"));
    EXPECT_TRUE(vue->findChild<QWidget*>("blocDuProjet"));
    ASSERT_TRUE(vue->boutonReglages());
    // The settings button is already there but inactive; it becomes active once the page has a
    // value.
    EXPECT_FALSE(vue->boutonReglages()->actif());
    QStringList attente;
    for (QWidget* w : vue->findChildren<QWidget*>("enAttente")) {
        attente << w->accessibleName();
        // Toute la section sous le reflet des squelettes.
        EXPECT_TRUE(w->findChild<BalayageSquelette*>(QString(), Qt::FindDirectChildrenOnly));
    }
    // The list is compared in order, so it checks the order in which the sections are built as
    // well as their accessible names.
    EXPECT_EQ(attente, (QStringList{"Documents, chargement", "Mémoire d'équipe, chargement",
                                    "Mes conversations, chargement"}));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
    tours();
    EXPECT_TRUE(vue->boutonReglages()->actif());
    EXPECT_TRUE(vue->findChildren<QWidget*>("enAttente").isEmpty());
}

TEST_F(ProjetViewTest, lesSectionsMontrentQuatreCartesEtOuvrentLeVolet) {
    // Six facts and five documents both exceed the limit of four cards: each section shows 4,
    // while its count still gives the full number, "(6)" and "(5)".
    remplir(6, 5, 2);
    auto* vue = ouvrir();
    EXPECT_TRUE(montreLeTexte(vue, "Le stand et ses invités."));
    EXPECT_EQ(vue->findChild<QWidget*>("section:memoire")->findChildren<CarteRangee*>().size(), 4);
    EXPECT_EQ(vue->findChild<QWidget*>("section:documents")->findChildren<CarteRangee*>().size(), 4);
    EXPECT_TRUE(montreLeTexte(vue->findChild<QWidget*>("section:memoire"), "(6)"));
    EXPECT_TRUE(montreLeTexte(vue->findChild<QWidget*>("section:documents"), "(5)"));
    // Chaque en-tête de section se dit en-tête, sous son titre.
    QStringList entetes;
    // Headings are found by their accessible description, what a screen reader would announce, and
    // not by their class.
    for (const QWidget* w : vue->findChildren<QWidget*>())
        if (w->accessibleDescription() == u"En-tête" && w->isVisibleTo(vue))
            entetes << w->accessibleName();
    EXPECT_EQ(entetes, (QStringList{u"Documents"_qs, u"Mémoire d'équipe"_qs, u"Mes conversations"_qs}));
    // Un résumé vide ne donne pas de sous-titre.
    EXPECT_FALSE(vue->findChild<CarteRangee*>("fait:f0")->sousTitre());

    vue->findChild<CarteRangee*>("fait:f1")->click();
    ASSERT_TRUE(VoletCentral::partage().sommet());
    EXPECT_EQ(VoletCentral::partage().sommet()->cas, PanneauProjet::Cas::fait);
    // The shared panel received the right to modify from the page, since isMember is true for this
    // project.
    EXPECT_TRUE(VoletCentral::partage().modifiable());
    auto liens = vue->findChild<QWidget*>("section:conversations")->findChildren<Lien*>();
    // The conversations section has a single link, so no search by text is needed to reach the one
    // that opens the full list.
    ASSERT_EQ(liens.size(), 1);
    liens[0]->click();
    // The fact's panel was on top just before. The stack now holds the discussions alone: opening
    // from the page replaces the stack and does not add to it.
    EXPECT_EQ(VoletCentral::partage().pile(), QList<PanneauProjet>{PanneauProjet::discussions()});

    // Une conversation passe par la fenêtre ; la nouvelle aussi, dans le projet.
    auto* rangee = vue->findChild<QWidget*>("section:conversations")->findChildren<RangeeConversation*>()[0];
    rangee->click();
    // Ouverte depuis la page : lue, et retenue comme la dernière lue.
    EXPECT_EQ(session->conversationLue(), std::optional<QString>(rangee->conversation().id));
    vue->boutonNouvelleConversation()->click();
    // The row's click gave the first entry and the button the second, in that order. The new
    // conversation carries p1, so it will belong to this project.
    ASSERT_EQ(fils.size(), 2);
    EXPECT_EQ(fils[0].genre, FilAOuvrir::Genre::existant);
    EXPECT_EQ(fils[1], FilAOuvrir::nouveau(QString("p1")));

    // Le volet compte un changement : la page se relit.
    serveur.oublierRequetes();
    VoletCentral::partage().compterUnChangement();
    EXPECT_TRUE(attendreRequetes("/api/assistant/projets/p1", 1));
}

TEST_F(ProjetViewTest, rendus) {
    remplir(3, 2, 2);
    // Each aspect gets its own window, because ouvrir fixes the aspect when it creates one.
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        ouvrir(aspect);
        Rendus::ecrire(fenetre.get(), "projet-" + Rendus::nomAspect(aspect));
    }
    // Facts and documents are emptied while the two conversations stay, so this picture shows the
    // empty sections beside a filled one.
    serveur.deposer("/projetsContenu/p1/memoire", "[]");
    serveur.deposer("/projetsContenu/p1/documents", "[]");
    ouvrir();
    Rendus::ecrire(fenetre.get(), "projet-vide-clair");
}

namespace {

// Alternates events and deferred deletions: an event can ask for a deletion, and a deletion can
// post new events. Tests use it after an action that opens, closes or rebuilds widgets.
void toursEtSuppressions() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Returns the first link whose text is exactly "Ajouter", or null. The null result is used too: it
// shows that a reader who is not a member is offered no way to add.
Lien* lienAjouter(QWidget* section) {
    for (Lien* l : section->findChildren<Lien*>())
        if (l->text() == u"Ajouter")
            return l;
    return nullptr;
}

// Au clavier : le focus sur le lien, puis Espace.
void activer(QWidget* w) {
    // The action can close the sheet that holds w, and pending deletions are run before returning,
    // so w must not be used after the call.
    w->setFocus(Qt::TabFocusReason);
    Tests::touche(w, Qt::Key_Space);
    toursEtSuppressions();
}

}  // namespace

TEST_F(ProjetViewTest, unFichierImporteAuClavierDepuisAjouterUnDocument) {
    QTemporaryDir dossier;
    QFile f(dossier.filePath("Compte rendu.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 salon");
    // Closing writes the content to disk before the page reads the file back for the import.
    f.close();
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    boites.aOuvrir = {f.fileName()};
    // Replaces the system's file dialogs for the whole process with a version that answers from
    // aOuvrir and records each opening. It points to a local object, so the last line of the test
    // takes it out again.
    Plateforme::DialoguesDeFichiers::installer(&boites);
    auto* vue = ouvrir();
    auto* section = vue->findChild<QWidget*>("section:documents");
    // Sans document : la carte vide offre l'ajout, comme le lien de l'en-tête.
    ASSERT_TRUE(vue->findChild<CarteVide*>("ajouterUnDocument"));
    EXPECT_TRUE(vue->findChild<CarteVide*>("ajouterUnDocument")->estBouton());
    ASSERT_TRUE(lienAjouter(section));
    activer(lienAjouter(section));
    ASSERT_TRUE(vue->feuilleDAjout()->feuille());
    // The line is found by its object name, which here is the same as its label.
    auto* importer = vue->feuilleDAjout()->feuille()->findChild<LigneNavigation*>("Importer un fichier");
    ASSERT_TRUE(importer);
    EXPECT_TRUE(vue->feuilleDAjout()->feuille()->findChild<LigneNavigation*>("Écrire un document"));
    Rendus::ecrire(vue->feuilleDAjout()->feuille(), "projet-ajouter-un-document-clair");
    activer(importer);
    // The dialog is not expected to open during the key press itself, so the test waits for its
    // recording.
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.ouvertures.size() == 1; }));
    // One file at a time is asked for, under a single type that groups the accepted extensions.
    EXPECT_FALSE(boites.ouvertures[0].plusieurs);
    ASSERT_EQ(boites.ouvertures[0].types.size(), 1);
    for (const char* motif : {"*.pdf", "*.txt", "*.csv", "*.md", "*.docx", "*.xlsx", "*.png", "*.jpg", "*.html"})
        EXPECT_TRUE(boites.ouvertures[0].types[0].motifs.contains(motif)) << motif;
    // Both conditions are needed: the model can have its new value before the widgets are rebuilt,
    // and the card is read just below.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->findChild<CarteRangee*>() != nullptr &&
                                                vue->modele().etat().valeur()->documentsTotal == 1; }));
    toursEtSuppressions();
    EXPECT_FALSE(vue->feuilleDAjout()->feuille());
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets/p1/documents", "POST")),
              (J{{"title", "Compte rendu.pdf"},
                 {"filename", "Compte rendu.pdf"},
                 {"dataUrl", "data:application/octet-stream;base64," + QByteArray("%PDF-1.4 salon").toBase64().toStdString()}}));
    auto* carte = vue->findChild<QWidget*>("section:documents")->findChildren<CarteRangee*>().value(0);
    ASSERT_TRUE(carte);
    ASSERT_TRUE(carte->sousTitre());
    EXPECT_EQ(carte->sousTitre()->text(), QString("Consulter et modifier"));
    Plateforme::DialoguesDeFichiers::installer(nullptr);
}

TEST_F(ProjetViewTest, unDocumentEcritPuisRetireApresConfirmation) {
    auto* vue = ouvrir();
    activer(lienAjouter(vue->findChild<QWidget*>("section:documents")));
    activer(vue->feuilleDAjout()->feuille()->findChild<LigneNavigation*>("Écrire un document"));
    // Choosing to write closes the first sheet and opens another. Waiting for the second before
    // flushing deletions lets both be checked: the new one present, the old one gone.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->feuilleDuDocument()->feuille() != nullptr; }));
    toursEtSuppressions();
    FeuilleModale* f = vue->feuilleDuDocument()->feuille();
    EXPECT_FALSE(vue->feuilleDAjout()->feuille());
    Rendus::ecrire(f, "projet-nouveau-document-clair");
    auto* titre = f->findChild<SaisieDeFeuille*>("titre");
    auto* texte = f->findChild<SaisieDeFeuille*>("texte");
    ASSERT_TRUE(titre && texte);
    // Gives the model behind the form, so the test can follow the action's state as the fields are
    // filled: a title alone leaves it inactive, title and text activate it.
    SaisieAuProjet* m = SaisiesDuProjet::modeleDe(f->findChild<FeuilleFormulaire*>());
    ASSERT_TRUE(m);
    titre->definirTexte("Compte rendu du 3 mars");
    EXPECT_FALSE(m->actionActive());
    texte->definirTexte("Stand B12, six invités.");
    EXPECT_TRUE(m->actionActive());
    // Ctrl+Enter submits the form from inside the multi-line field, where Enter alone is ordinary
    // typing. sendEvent delivers at once, so the event can live on the stack.
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(texte->editeur(), &appui);
    // La feuille se ferme une fois la page relue : le document est déjà sur la page.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDuDocument()->feuille(); }));
    EXPECT_EQ(vue->modele().etat().valeur()->documentsTotal, 1);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets/p1/documents", "POST")),
              (J{{"title", "Compte rendu du 3 mars"}, {"text", "Stand B12, six invités."}}));
    toursEtSuppressions();

    // Le menu de la carte, « Supprimer », puis la confirmation.
    auto* carte = vue->findChild<QWidget*>("section:documents")->findChildren<CarteRangee*>().value(0);
    ASSERT_TRUE(carte);
    // The card's object name is "document:" followed by the id; cutting off the prefix gives back
    // the id chosen by the server, as "document:d0" would give "d0".
    const QString id = carte->objectName().mid(QString("document:").size());
    // The menu's entries are asked from the view and the action is called directly, so no popup
    // has to be opened.
    const ElementsMenu menu = vue->menuDeDocument(id);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0].titre, QString("Supprimer"));
    menu[0].action();
    toursEtSuppressions();
    // The menu's action deletes nothing by itself: it brings up a confirmation, and the document
    // leaves once that is accepted.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->confirmationDeRetrait() != nullptr; }));
    FeuilleDeDialogue* confirmation = vue->confirmationDeRetrait();
    EXPECT_TRUE(montreLeTexte(confirmation, "« Compte rendu du 3 mars » sera retiré du projet pour tous ses membres. "
                                            "Les discussions ne pourront plus s'y appuyer."));
    serveur.oublierRequetes();
    // The key goes to the window that holds the confirmation, and Enter accepts it.
    Tests::touche(confirmation->window(), Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur()->documents.isEmpty(); }));
    // The path includes the document's id, so this counts the deletion alone; the page read that
    // follows goes to another path.
    EXPECT_EQ(nombre("/api/assistant/projets/p1/documents/" + id.toStdString()), 1);
}

TEST_F(ProjetViewTest, unFaitAjouteDepuisLaMemoire) {
    auto* vue = ouvrir(Aspect::sombre);
    activer(lienAjouter(vue->findChild<QWidget*>("section:memoire")));
    ASSERT_TRUE(vue->feuilleDuFait()->feuille());
    FeuilleModale* f = vue->feuilleDuFait()->feuille();
    Rendus::ecrire(f, "projet-nouveau-fait-sombre");
    f->findChild<SaisieDeFeuille*>("titre")->definirTexte("Accès");
    f->findChild<SaisieDeFeuille*>("texte")->definirTexte("Badge à l'accueil.");
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    // The shortcut is sent to the title's editor this time; the document test sends it from the
    // text. It works from both fields.
    QApplication::sendEvent(f->findChild<SaisieDeFeuille*>("titre")->editeur(), &appui);
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDuFait()->feuille(); }));
    // The summary was left empty, so the body has no "summary" key at all.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets/p1/memoire", "POST")),
              (J{{"title", "Accès"}, {"text", "Badge à l'accueil."}}));
    // No wait is needed: the sheet closes after the page has been read again, so the fact is
    // already in the model.
    EXPECT_EQ(vue->modele().etat().valeur()->memory.size(), 1);
}

TEST_F(ProjetViewTest, uneConversationRenommeeEtRangeeDepuisLaPage) {
    remplir(0, 0, 2);
    J autre = projet("p2", "Gouvernance", {{"isMember", true}});
    autre["createdBy"] = idCompte;
    serveur.deposer("/projets/p2", autre.dump());
    // The session must know p2 before the sheet for moving a conversation is opened, because that
    // sheet lists the projects to choose from.
    attendre(session->chargerProjets());
    auto* vue = ouvrir();
    auto rangees = vue->findChild<QWidget*>("section:conversations")->findChildren<RangeeConversation*>();
    ASSERT_EQ(rangees.size(), 2);
    // The id is kept rather than the row: the rows are looked up again after each page read, and
    // the id finds the same conversation.
    const QString id = rangees[0]->conversation().id;
    EXPECT_EQ(rangees[0]->conversation().projectId, QString("p1"));

    // The row's signal is emitted directly, which tests the page's reaction without going through
    // the row's menu.
    emit rangees[0]->renommer();
    toursEtSuppressions();
    ASSERT_TRUE(vue->feuilleDeRenommage());
    RenommageDeFil* renommage = RenommerSheet::modeleDe(vue->feuilleDeRenommage());
    ASSERT_TRUE(renommage);
    renommage->definirTitre("Plan du stand");
    // Cleared just before saving, so the single page request counted below is the one caused by
    // the renaming.
    serveur.oublierRequetes();
    renommage->enregistrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDeRenommage(); }));
    EXPECT_EQ(nombre("/api/assistant/projets/p1"), 1);  // la page relue
    // The request has been counted but its answer may still be on the way, so the new title is
    // awaited in the model.
    ASSERT_TRUE(Tests::attendreQue([&] {
        const auto* page = vue->modele().etat().valeur();
        return page && std::any_of(page->conversations.items.begin(), page->conversations.items.end(),
                                   [&](const ConversationProjet& c) { return c.title == u"Plan du stand"; });
    }));
    toursEtSuppressions();

    // Rangée dans l'autre projet : elle quitte la page relue.
    rangees = vue->findChild<QWidget*>("section:conversations")->findChildren<RangeeConversation*>();
    auto it = std::find_if(rangees.begin(), rangees.end(), [&](auto* r) { return r->conversation().id == id; });
    ASSERT_NE(it, rangees.end());
    emit (*it)->deplacer();
    toursEtSuppressions();
    ASSERT_TRUE(vue->feuilleDeRangement());
    LigneChoix* ligne = nullptr;
    for (auto* l : vue->feuilleDeRangement()->findChildren<LigneChoix*>())
        if (l->text() == u"Gouvernance")
            ligne = l;
    ASSERT_TRUE(ligne);
    serveur.oublierRequetes();
    activer(ligne);
    // The project had two conversations; once one is moved to p2 and the page is read again, 1
    // remains.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur()->conversations.total == 1; }));
    // The body holds the destination alone, so moving a conversation does not send its title back.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/conversations/" + id.toStdString(), "PATCH")), (J{{"projectId", "p2"}}));
    EXPECT_EQ(serveur.lire("/conversations/" + id.toStdString() + "/projectId"), "\"p2\"");
    EXPECT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDeRangement(); }));
}

TEST_F(ProjetViewTest, unNonMembreNAjouteNiNeRetire) {
    // This comes first because it makes the server create p1's content with the account as owner.
    // The lines below then replace the project, the content's owner and its members, so that no
    // trace of membership remains.
    remplir(1, 1, 0);
    J p = projet("p1", "Salon d'avril", {{"visibleHorsMembres", true}});
    p["createdBy"] = "u_autre";
    serveur.deposer("/projets/p1", p.dump());
    serveur.deposer("/projetsContenu/p1/proprietaire", "\"u_autre\"");
    serveur.deposer("/projetsContenu/p1/membres", "[]");
    auto* vue = ouvrir();
    ASSERT_EQ(vue->modele().etat().valeur()->project.isMember, false);
    EXPECT_FALSE(lienAjouter(vue->findChild<QWidget*>("section:documents")));
    EXPECT_FALSE(lienAjouter(vue->findChild<QWidget*>("section:memoire")));
    auto* carte = vue->findChild<QWidget*>("section:documents")->findChildren<CarteRangee*>().value(0);
    // The document is still shown to this reader; what is missing is any entry in its menu.
    ASSERT_TRUE(carte);
    EXPECT_TRUE(vue->menuDeDocument(carte->objectName().mid(QString("document:").size())).isEmpty());
}

// La ligne du partage tient sur une ligne sous les boutons ; seul, personne ne la voit.
TEST_F(ProjetViewTest, laLigneDuPartageTientSurUneLigne) {
    // A null attendu means that the phrase must be absent. Otherwise the number shown is one less
    // than the number of members.
    const struct {
        int membres;
        const char* attendu;
    } cas[] = {{1, nullptr}, {2, "Partagé avec 1 personne"}, {3, "Partagé avec 2 personnes"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.membres);
        J membres = J::array();
        // Member 0 is the account itself, as owner; the others are m1, m2 and so on. With 3
        // members the phrase therefore speaks of 2 people.
        for (int i = 0; i < c.membres; ++i)
            membres.push_back({{"memberId", "m" + std::to_string(i)},
                               {"userId", i == 0 ? idCompte : "u" + std::to_string(i)},
                               {"email", "m" + std::to_string(i) + "@example.org"},
                               {"role", i == 0 ? "owner" : "member"},
                               {"access", "write"}});
        serveur.deposer("/projetsContenu/p1/membres", membres.dump());
        auto* vue = ouvrir();
        Texte* phrase = nullptr;
        // Searches for the fixed parts of the phrase and not for the expected text, so a wrong
        // number is reported as a difference and an unwanted phrase is caught for a lone member.
        for (Texte* t : vue->findChildren<Texte*>())
            if (t->text().startsWith(u"Partagé avec") && t->text().contains(u" personne"))
                phrase = t;
        if (!c.attendu) {
            EXPECT_FALSE(phrase);
            continue;
        }
        ASSERT_TRUE(phrase);
        EXPECT_EQ(phrase->text(), QString::fromUtf8(c.attendu));
        // One line means two things: the label is at least as wide as its text, so nothing is cut,
        // and it is lower than one and a half lines. With a line height of 20 the limit is 30,
        // which two lines, at 40, would exceed. The layout may take a few events to settle, hence
        // the wait.
        EXPECT_TRUE(Tests::attendreQue([&] {
            return phrase->width() >= QFontMetrics(phrase->font()).horizontalAdvance(phrase->text()) &&
                   phrase->height() < QFontMetrics(phrase->font()).height() * 3 / 2;
        })) << phrase->width() << "×" << phrase->height();
    }
}

// Les rangées de la page disent l'état que la session connaît de leur
// conversation : une non lue l'est aussi ici.
TEST_F(ProjetViewTest, lesRangeesDisentLEtatConnuDeLaSession) {
    remplir(0, 0, 2);
    // c1 is deposited a second time, now unread. That replaces the whole conversation, so its link
    // to p1 has to be written again.
    deposerConversation("c1", "Conversation 1", true);
    serveur.deposer("/conversations/c1/projectId", "\"p1\"");
    // The state comes from the session's list, so the list is loaded before the page opens.
    attendre(session->chargerConversations(false));
    auto* vue = ouvrir();
    const auto rangees = vue->findChild<QWidget*>("section:conversations")->findChildren<RangeeConversation*>();
    ASSERT_EQ(rangees.size(), 2);
    for (auto* r : rangees) {
        SCOPED_TRACE(r->conversation().id.toStdString());
        // c1 is the unread one, and c0, left as it was, must be at rest: the check covers both
        // states, so a page marking every row the same way would fail.
        EXPECT_EQ(r->etat(), r->conversation().id == u"c1" ? Format::EtatConversation::nonLu
                                                             : Format::EtatConversation::repos);
    }
}
