// Les cartes d'action dans un vrai fil, contre la doublure, dans une vraie
// fenêtre : la pile après les messages, le pli qui survit aux relectures, une
// approbation qui part une fois et s'annonce, un refus qui échoue et rend les
// boutons, les passages d'une note, les champs d'un message, la tâche créée et
// sa fermeture ; l'annonce sur le bus d'accessibilité ; rendus clair et sombre.

#include "Plateforme/AnnoncesAuLecteur/AnnoncesAuLecteur.h"
#include "UI/CartesDAction/CarteActionEnAttente.h"
#include "UI/CartesDAction/PiecesDeCarte.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/ReunionDeNote/ControlesDePropriete.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"
#include "tests/CartesDAction/AuditeurDAnnonces.h"
#include "tests/commun/LireJson.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <cstdlib>

namespace {

using J = nlohmann::ordered_json;
const std::string cheminActions = "/api/assistant/pending-actions";

// One run of text inside a line; t says whether it is unchanged, removed or added.
J seg(const char* t, const char* texte) {
    return {{"t", t}, {"texte", texte}};
}

// Builds a before and an after line that share the unchanged start "Ancien " and mark the given
// text as removed on one side and added on the other.
J passage(int op, const char* texte, const char* genre = "modifie", J autres = J::object()) {
    // J::array is spelled out because nlohmann reads a brace list of pairs that start with a
    // string as an object.
    J p = {{"operation", op},
           {"genre", genre},
           {"avant", J::array({{{"forme", {{"type", "puce"}}}, {"segments", J::array({seg("egal", "Ancien "), seg("retrait", texte)})}}})},
           {"apres", J::array({{{"forme", {{"type", "puce"}}}, {"segments", J::array({seg("egal", "Ancien "), seg("ajout", texte)})}}})}};
    // Extra keys are merged last, so they can add a field, such as a block, or replace one set
    // above.
    for (auto& [k, v] : autres.items())
        p[k] = v;
    return p;
}

// The three passages cover three behaviours: 1 names a block, 2 has none, and 3 is a change of
// form that cannot be chosen. The button counts in the tests, 2 selected out of 3, come from this
// mix.
J actionDeNote() {
    return {{"id", "a-note"},
            {"tool", "modifier_note"},
            {"summary", {{"title", "Modifier"}, {"details", J::array()}}},
            {"status", "pending"},
            {"createdAt", "2026-01-01T10:00:00Z"},
            {"expiresAt", "2099-01-01T00:00:00Z"},
            {"carte",
             {{"categorie", "note"},
              {"titre", "Mettre à jour le budget"},
              {"nePlusDemander", "Ne plus demander"},
              {"corps",
               {{"genre", "note"},
                {"noteId", "n1"},
                {"titre", "Budget"},
                {"mentionExclu", "Non appliqué."},
                {"passages", J::array({passage(1, "un", "modifie", {{"bloc", "b1"}}), passage(2, "deux"),
                                       passage(3, "forme", "change", {{"changementDeForme", "Puce → titre"}})})}}}}}};
}

// The body has neither a sender nor a "cc" key, and its blind copy has no name:
// lesChampsDUnMessage relies on the absent rows. Subject and text are both editable.
J actionDeMessage() {
    return {{"id", "a-message"},
            {"tool", "envoyer_message"},
            {"summary", {{"title", "Envoyer"}, {"details", J::array()}}},
            {"status", "pending"},
            {"createdAt", "2026-01-01T10:00:00Z"},
            {"expiresAt", "2099-01-01T00:00:00Z"},
            {"carte",
             {{"categorie", "message"},
              {"titre", "Envoyer un message"},
              {"verbe", "Envoyer"},
              {"verbeCourt", "Envoyer"},
              {"avertissement", "Le message part de votre boîte."},
              {"corps",
               {{"genre", "message"},
                {"a", J::array({{{"adresse", "lea@exemple.fr"}, {"nom", "Léa"}, {"initiales", "LD"}}})},
                {"cci", J::array({{{"adresse", "archives@exemple.fr"}, {"initiales", ""}}})},
                {"objet", "Ordre du jour"},
                {"texte", "Bonjour Léa"},
                {"objetModifiable", true},
                {"texteModifiable", true}}}}}};
}

// Executed by default, so it shows up as a result and not as a pending card. The space in the task
// identifier is deliberate test data: it must come out percent-encoded in the link.
J actionTache(const char* statut = "executed") {
    return {{"id", "a-tache"},
            {"tool", "creer_tache"},
            {"summary", {{"title", "Créer une tâche"}, {"details", J::array({{{"label", "Tâche"}, {"value", "Relire"}}})}}},
            {"status", statut},
            {"createdAt", "2026-01-01T10:00:00Z"},
            {"expiresAt", "2099-01-01T00:00:00Z"},
            {"resultView", {{"kind", "task_created"}, {"taskId", "t 1"}, {"taskName", "Relire le devis"}}}};
}

// Adds to the session bench an in-memory recorder of screen reader announcements and helpers that
// write and read the thread's documents on the test server.
class CartesDActionTest : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Plateforme::AnnoncesAuLecteur::installer(&annonces);
    }
    void TearDown() override {
        // Uninstalled before the fixture is destroyed, since the installed pointer refers to one
        // of its members.
        Plateforme::AnnoncesAuLecteur::installer(nullptr);
        BancSession::TearDown();
    }
    // Writes two documents for thread c1: the conversation and its actions. Messages alternate
    // from the user, so the default gives m0 from the user and m1 from the assistant. The tests
    // call it before opening the thread.
    void deposer(J actions, int messages = 2) {
        J liste = J::array();
        for (int i = 0; i < messages; ++i)
            liste.push_back({{"id", "m" + std::to_string(i)},
                             {"role", i % 2 ? "assistant" : "user"},
                             {"content", i % 2 ? "Voici ce que je propose." : "Prépare la réunion."},
                             {"files", J::array()},
                             {"position", i}});
        serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                                {"proprietaire", idCompte},
                                                {"title", "Réunion"},
                                                {"updatedAt", "2026-01-01T10:00:00Z"},
                                                {"origin", "assistant"},
                                                {"messages", liste},
                                                {"enAttente", J::array()}})
                                                 .dump());
        serveur.deposer("/actions/c1", J({{"actions", actions},
                                          {"autoConfirm", false},
                                          {"autoConfirmCategories", J::array()},
                                          {"orgImpose", false},
                                          {"suite", "Je reprends après votre décision."}})
                                           .dump());
    }
    // Reads the status from the server's document and not from the interface, which lets a test
    // tell what was really decided from what is displayed. An unknown identifier gives an empty
    // string. The document must hold "actions", because operator[] on a const json does not create
    // a missing key.
    std::string statut(const std::string& id) const {
        const J etat = J::parse(serveur.lire("/actions/c1"));
        for (const auto& a : etat["actions"])
            if (a["id"] == id)
                return a["status"];
        return {};
    }
    int postes() const {
        int n = 0;
        // Both conditions must hold for a request to add 1, so reads of the same path are not
        // counted.
        for (const auto& r : serveur.requetes())
            n += r.methode == "POST" && r.chemin == cheminActions;
        return n;
    }
    Plateforme::AnnoncesEnMemoire annonces;
};

}  // namespace

// One long scenario on a single view: each stage starts from the state left by the previous one,
// so the blocks cannot be reordered. It covers the initial stack, folding, editing the message,
// deciding it, then closing the task result.
TEST_F(CartesDActionTest, laPileApresLesMessagesEtUneApprobationQuiPartUneFois) {
    connecter();
    // Two pending actions and one already executed: two cards in the stack and one result.
    deposer(J::array({actionDeNote(), actionDeMessage(), actionTache()}));
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    // The view receives pointers to the thread and to the input, so both are declared first and
    // destroyed after it.
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(760, 700);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    ActionsDuFil* actions = vue.actionsDuFil();
    ASSERT_NE(actions, nullptr);
    // A Qt widget is visible only if its ancestors are shown, hence the earlier show() on the
    // view.
    ASSERT_TRUE(Tests::attendreQue([&] { return actions->isVisible(); }));
    // Après les messages ; la tâche exécutée n'a pas de carte, mais son résultat.
    EXPECT_EQ(vue.ordre(), (QStringList{u"m0"_qs, u"m1"_qs}));
    EXPECT_GT(actions->y(), vue.rangee(u"m1"_qs)->y());
    EXPECT_EQ(actions->pile()->ordre(), (QStringList{u"a-note"_qs, u"a-message"_qs}));
    EXPECT_EQ(actions->pile()->suite()->text(), u"Je reprends après votre décision."_qs);
    ASSERT_EQ(actions->resultats()->cartes().size(), 1);
    // FullyEncoded keeps the space of "t 1" as %20, so the comparison is made on the address as it
    // would be sent.
    EXPECT_EQ(actions->resultats()->cartes()[0]->adresse().toString(QUrl::FullyEncoded),
              QString::fromStdString(serveur.base()) + u"/portal/taches/t%201"_qs);

    // Plier : la même carte, toujours pliée, après une relecture des actions.
    CarteActionEnAttente* note = actions->pile()->carte(u"a-note"_qs);
    ASSERT_NE(note->boutonDeRepli(), nullptr);
    note->boutonDeRepli()->click();
    EXPECT_FALSE(note->depliee());
    // Passages 1 and 2 are selected by default and the change of form is not, which gives 2.
    EXPECT_EQ(note->boutonDApprobation()->text(), u"Appliquer (2)"_qs) << "pliée : le verbe court";
    attendre(fil.relireLesActions());
    // The pointers are compared: the reread must update the existing widget, not replace it with a
    // similar one. The fold is also kept in the thread's own memory of cards.
    EXPECT_EQ(actions->pile()->carte(u"a-note"_qs), note);
    EXPECT_FALSE(note->depliee());
    EXPECT_TRUE(fil.cartes().repliees().contains(u"a-note"_qs));

    // Le message retouché : le titre suit l'objet sur place, sans refaire la carte.
    CarteActionEnAttente* message = actions->pile()->carte(u"a-message"_qs);
    auto* objet = message->findChild<QLineEdit*>(u"objet"_qs);
    ASSERT_NE(objet, nullptr);
    // The rebuild counter is read before typing; an equal value afterwards, together with the
    // focus still in place, proves the field was not recreated under the user's cursor.
    const int faites = message->reconstructions();
    objet->setFocus();
    objet->selectAll();
    // The two spaces matter: the title shows them merged into one, while the decision sent further
    // down must keep both.
    QTest::keyClicks(objet, u"Jeudi  prochain"_qs);
    EXPECT_EQ(message->titreMontre(), u"Envoyer « Jeudi prochain »"_qs);
    EXPECT_EQ(message->reconstructions(), faites);
    EXPECT_TRUE(objet->hasFocus());

    // Deux clics de suite : une seule décision part, avec l'objet retouché. Le
    // premier refait la carte (la décision en vol) : le second tombe sur le
    // bouton refait, éteint, et une décision de plus ne part pas non plus.
    BoutonFeuille* envoyer = message->boutonDApprobation();
    ASSERT_NE(envoyer, nullptr);
    EXPECT_EQ(envoyer->text(), u"Envoyer"_qs);
    envoyer->click();
    BoutonFeuille* refait = message->boutonDApprobation();
    ASSERT_NE(refait, nullptr);
    EXPECT_FALSE(refait->isEnabled());
    refait->click();
    // Calls the decision directly, without the button, to check that the card itself refuses a
    // second one while the first is in flight.
    EXPECT_FALSE(message->trancher(true));
    // Two waits for two moments: first the server has recorded the decision, then the client has
    // finished handling the reply. Counting the requests or reading the card before the second
    // would be premature.
    ASSERT_TRUE(Tests::attendreQue([&] { return statut("a-message") == "executed"; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.cartes().enCours().isEmpty(); }));
    EXPECT_EQ(postes(), 1);
    const J decision = corpsDe(derniere(cheminActions, "POST"));
    EXPECT_EQ(decision["id"], "a-message");
    EXPECT_EQ(decision["approved"], true);
    EXPECT_NE(decision.dump().find("Jeudi  prochain"), std::string::npos) << "l'objet tel que tapé : " << decision.dump();
    // "Bonjour" occurs only in the message text, so its absence from the body shows that only the
    // edited field is sent.
    EXPECT_EQ(decision.dump().find("Bonjour"), std::string::npos) << "le texte inchangé ne part pas";
    // Tranchée ici : la carte reste, appliquée, et l'a dit au lecteur d'écran.
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* c = actions->pile()->carte(u"a-message"_qs);
        return c && c->lecture().action().status == u"executed";
    }));
    // The whole list is compared: one announcement for the decision taken here, and none for the
    // task that was already executed when loaded.
    EXPECT_EQ(annonces.dites(), (QStringList{u"Envoyer un message : Appliqué"_qs}));
    // Looked up again by identifier, since deciding can rebuild the card's contents; the controls
    // are then searched from the current card.
    auto* carte = actions->pile()->carte(u"a-message"_qs);
    EXPECT_EQ(carte->boutonDApprobation(), nullptr);
    ASSERT_NE(carte->findChild<QLabel*>(u"etatComplet"_qs), nullptr);
    EXPECT_EQ(carte->findChild<QLabel*>(u"etatComplet"_qs)->text(), u"Appliqué"_qs);
    EXPECT_EQ(carte->findChild<QLineEdit*>(u"objet"_qs), nullptr) << "décidé, l'objet n'est plus un champ";

    // « Fermer » sur la tâche : le fil retient l'identifiant, la carte part.
    CarteResultatTache* tache = actions->resultats()->cartes()[0];
    QList<LienDeCarte*> liens = tache->findChildren<LienDeCarte*>();
    // The size is asserted before indexing, so a change in the links stops the test here and not
    // on an out-of-range access.
    ASSERT_EQ(liens.size(), 2);
    EXPECT_EQ(liens[1]->text(), u"Fermer"_qs);
    liens[1]->click();
    // Closing is remembered by identifier in the thread, and the result card leaves at once,
    // without waiting for the server. With no result left, the whole block hides.
    EXPECT_TRUE(fil.resultatsFermes().contains(u"a-tache"_qs));
    EXPECT_TRUE(actions->resultats()->cartes().isEmpty());
    EXPECT_TRUE(actions->resultats()->isHidden());
    fil.quitter();
}

// Follows a refusal that the server answers with a 500: the buttons lock during the request, then
// come back, and the action stays pending on both sides.
TEST_F(CartesDActionTest, unRefusQuiEchoueRendLesBoutons) {
    connecter();
    deposer(J::array({actionDeMessage()}));
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(760, 700);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    ReponseScriptee panne;
    panne.statut = 500;
    panne.corps = J({{"error", "Le service est indisponible."}}).dump();
    // Scripted before the click so that this very POST receives the failure.
    serveur.scripter("POST", cheminActions, panne);
    CarteActionEnAttente* carte = vue.actionsDuFil()->pile()->carte(u"a-message"_qs);
    ASSERT_NE(carte, nullptr);
    carte->boutonDeRefus()->click();
    // Read straight after the click, before the event loop has run, so the request is still in
    // flight. The approval button shows the progress even though the refusal was clicked.
    EXPECT_FALSE(carte->boutonDeRefus()->isEnabled()) << "pendant l'envoi, le refus attend";
    EXPECT_TRUE(carte->boutonDApprobation()->enCours());
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.cartes().enCours().isEmpty(); }));
    // The card is fetched again after the reply, since the earlier pointer may no longer be the
    // one on display.
    carte = vue.actionsDuFil()->pile()->carte(u"a-message"_qs);
    ASSERT_NE(carte, nullptr);
    EXPECT_TRUE(carte->boutonDeRefus()->isEnabled());
    EXPECT_FALSE(carte->boutonDApprobation()->enCours());
    EXPECT_EQ(statut("a-message"), "pending");
    // A decision that failed is not announced as taken.
    EXPECT_TRUE(annonces.dites().isEmpty());
    fil.quitter();
}

// Here the card stands alone, without a thread or view: the action is parsed from JSON, the memory
// of cards is local, and the links and the decision callback only record what they receive. This
// makes it possible to check exactly which passages an approval would send.
TEST_F(CartesDActionTest, lesPassagesDUneNote) {
    MemoireDesCartes memoire;
    J servie = actionDeNote();
    // Index 1 is operation 2, the passage without a block. Its message is what brings up the
    // warning and its pictogram, measured below.
    servie["carte"]["corps"]["passages"][1]["message"] = "Ce passage a changé depuis la proposition.";
    const auto action = Tests::lire<ActionEnAttente>(servie.dump().c_str());
    ASSERT_TRUE(action);
    QStringList blocs;
    LiensDesCartes liens;
    // Same identifier as the note in the fixture, so the card has no reason to offer a link to
    // open it.
    liens.noteOuverte = u"n1"_qs;
    liens.allerAuBloc = [&](const QString& b) { blocs << b; };
    liens.ouvrirNote = [](const QString&) {};
    QList<RetouchesDApprobation> envoyees;
    // The coroutine records the edits and ends without suspending, so the decision completes as
    // soon as its task has been awaited.
    CarteActionEnAttente carte(*action, memoire, liens, [&](bool, RetouchesDApprobation r) -> QCoro::Task<> {
        envoyees << r;
        co_return;
    });
    carte.resize(680, 900);
    carte.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return carte.isVisible(); }));
    // Searches by name at each call instead of keeping a pointer, because the card can replace its
    // boxes when its state changes. A box that no longer exists gives null.
    const auto boite = [&](int op) { return carte.findChild<CaseQuorel*>(u"case-"_qs + QString::number(op)); };
    ASSERT_NE(boite(1), nullptr);
    EXPECT_EQ(boite(1)->accessibleName(), u"Appliquer ce passage : Ancien un"_qs);
    EXPECT_TRUE(boite(1)->coche());
    EXPECT_FALSE(boite(3)->isEnabled()) << "un changement de forme ne se choisit pas";
    EXPECT_FALSE(boite(3)->coche());
    EXPECT_EQ(carte.findChild<LienDeCarte*>(u"ouvrirLaNote"_qs), nullptr) << "la note est déjà ouverte";
    auto* tout = carte.findChild<LienDeCarte*>(u"toutSelectionner"_qs);
    ASSERT_NE(tout, nullptr);
    // Disabled although passage 3 is unticked: only the passages that can be chosen count, and
    // both are already selected.
    EXPECT_FALSE(tout->isEnabled());

    // Un clic sur le contenu d'un passage à bloc montre le bloc, sans basculer.
    QWidget* rangee1 = carte.findChild<QWidget*>(u"passage-1"_qs);
    // Item 1 of the row's layout is the content; the tests click on it to tell it apart from the
    // box.
    QWidget* contenu1 = rangee1->layout()->itemAt(1)->widget();
    // mapTo converts the box's origin into the row's coordinates, whatever widgets lie between
    // them.
    EXPECT_EQ(boite(1)->mapTo(rangee1, QPoint()).y(), 12 + 1) << "la case, un point sous la marge";
    EXPECT_EQ(contenu1->y(), 12);
    // L'avertissement : le pied du pictogramme sur la ligne de base du texte.
    QWidget* rangee2 = carte.findChild<QWidget*>(u"passage-2"_qs);
    auto* alerte = rangee2->findChild<QWidget*>(u"alerte"_qs);
    auto* avertissement = rangee2->findChild<QLabel*>(u"avertissement"_qs);
    ASSERT_TRUE(alerte && avertissement);
    const int pied = alerte->mapTo(rangee2, QPoint(0, alerte->height())).y();
    // Top of the label plus the font's ascent gives the baseline of its first line. One point of
    // difference is allowed for rounding.
    const int base = avertissement->mapTo(rangee2, QPoint()).y() + QFontMetrics(avertissement->font()).ascent();
    EXPECT_LE(std::abs(pied - base), 1);
    QTest::mouseClick(contenu1, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(blocs, QStringList{u"b1"_qs});
    EXPECT_TRUE(boite(1)->coche());
    // Sans bloc, le clic bascule ; la mention d'exclusion paraît.
    QWidget* contenu2 = carte.findChild<QWidget*>(u"passage-2"_qs)->layout()->itemAt(1)->widget();
    QTest::mouseClick(contenu2, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(boite(2)->coche());
    EXPECT_NE(carte.findChild<QWidget*>(u"passage-2"_qs)->findChild<QLabel*>(u"mention"_qs), nullptr);
    // The numerator counts the ticked passages, here only the first; the denominator keeps the
    // change of form, hence 1 out of 3.
    EXPECT_EQ(carte.boutonDApprobation()->text(), u"Appliquer 1 sur 3"_qs) << "le changement de forme compte au total";
    // Fetched again, since the toggle may have rebuilt the link found earlier.
    tout = carte.findChild<LienDeCarte*>(u"toutSelectionner"_qs);
    EXPECT_TRUE(tout->isEnabled());
    tout->click();
    EXPECT_TRUE(boite(2)->coche());
    // Selecting everything leaves the change of form aside, so the count tops out at 2 out of 3.
    EXPECT_FALSE(boite(3)->coche());
    EXPECT_EQ(carte.boutonDApprobation()->text(), u"Appliquer 2 sur 3"_qs);
    EXPECT_FALSE(carte.findChild<LienDeCarte*>(u"toutSelectionner"_qs)->isEnabled());

    // La case « ne plus demander », puis l'approbation : les passages 1 et 2.
    carte.findChild<CaseQuorel*>(u"nePlusDemander"_qs)->click();
    carte.boutonDApprobation()->click();
    // Waits for the callback and also for the memory to release the action, because the next step
    // sets that same in-flight mark by hand.
    ASSERT_TRUE(Tests::attendreQue([&] { return !envoyees.isEmpty() && memoire.enCours().isEmpty(); }));
    EXPECT_EQ(envoyees[0].selection, (QList<qint64>{1, 2}));
    EXPECT_TRUE(envoyees[0].nePlusDemander);

    // Pendant une décision : cases et contenus ne bougent plus.
    memoire.definirEnCours(action->id, true);
    EXPECT_FALSE(boite(1)->isEnabled());
    // The content is looked up again after the state change, so that the click lands on the widget
    // currently displayed.
    contenu2 = carte.findChild<QWidget*>(u"passage-2"_qs)->layout()->itemAt(1)->widget();
    QTest::mouseClick(contenu2, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(boite(2)->coche());
    memoire.definirEnCours(action->id, false);

    // Décidée : plus de cases ni de « Tout sélectionner », l'état à la place des boutons.
    ActionEnAttente faite = *action;
    faite.status = u"executed"_qs;
    carte.definirAction(faite);
    EXPECT_EQ(boite(1), nullptr);
    EXPECT_EQ(carte.findChild<LienDeCarte*>(u"toutSelectionner"_qs), nullptr);
    EXPECT_EQ(carte.boutonDApprobation(), nullptr);
    EXPECT_EQ(annonces.dites(), (QStringList{u"Mettre à jour le budget : Appliqué"_qs}));
}

// Checks the limits applied to an edited message, reading the result from the memory of cards,
// where the edits are kept by action identifier.
TEST_F(CartesDActionTest, lesChampsDUnMessage) {
    MemoireDesCartes memoire;
    const auto action = Tests::lire<ActionEnAttente>(actionDeMessage().dump().c_str());
    ASSERT_TRUE(action);
    CarteActionEnAttente carte(*action, memoire, {}, [](bool, RetouchesDApprobation) -> QCoro::Task<> { co_return; });
    carte.resize(680, 900);
    carte.show();
    // Pas de « De » ni de « Cc » ; une rangée « Cci ».
    EXPECT_EQ(carte.findChild<QWidget*>(u"rangee-De"_qs), nullptr);
    EXPECT_EQ(carte.findChild<QWidget*>(u"rangee-Cc"_qs), nullptr);
    EXPECT_NE(carte.findChild<QWidget*>(u"rangee-Cci"_qs), nullptr);
    auto* objet = carte.findChild<QLineEdit*>(u"objet"_qs);
    auto* texte = carte.findChild<QPlainTextEdit*>(u"texte"_qs);
    ASSERT_NE(objet, nullptr);
    ASSERT_NE(texte, nullptr);
    EXPECT_EQ(texte->height(), 96) << "un texte court";
    // Un objet collé sur deux lignes se range sur une ; 600 unités en gardent 500.
    objet->setFocus();
    objet->selectAll();
    objet->insert(QString(600, u'x'));
    // QLineEdit does not emit textEdited for text inserted by the program, so the signal is
    // emitted by hand to reach the card's handler.
    emit objet->textEdited(objet->text());
    EXPECT_EQ(memoire.objets().value(action->id).size(), 500);
    // The string goes straight through the signal, so the handler receives the line break as is.
    // It must replace it with a space.
    emit objet->textEdited(u"Ligne un\nLigne deux"_qs);
    EXPECT_EQ(memoire.objets().value(action->id), u"Ligne un Ligne deux"_qs);
    // Le texte grandit ligne à ligne jusqu'à 360 points.
    texte->setPlainText(QString(u"ligne\n"_qs).repeated(8));
    const int huit = texte->height();
    EXPECT_GT(huit, 96);
    texte->setPlainText(QString(u"ligne\n"_qs).repeated(200));
    EXPECT_EQ(texte->height(), 360);
    // Au-delà de 100 000 unités, le texte gardé est coupé.
    texte->setPlainText(QString(100001, u'y'));
    EXPECT_EQ(memoire.textes().value(action->id).size(), 100000);
    // Vidé jusqu'aux blancs : l'approbation s'éteint, une lettre la rallume.
    texte->setPlainText(u"  \n "_qs);
    EXPECT_FALSE(carte.boutonDApprobation()->actif());
    texte->setPlainText(u"a"_qs);
    EXPECT_TRUE(carte.boutonDApprobation()->actif());
    // Pendant une décision, les champs n'acceptent rien.
    memoire.definirEnCours(action->id, true);
    EXPECT_FALSE(carte.findChild<QLineEdit*>(u"objet"_qs)->isEnabled());
    EXPECT_FALSE(carte.findChild<QPlainTextEdit*>(u"texte"_qs)->isEnabled());
}

// Draws the stack in both aspects, unfolded then folded, for viewing. It has no assertion of its
// own.
TEST_F(CartesDActionTest, planche) {
    connecter();
    J echec = actionDeMessage();
    // A distinct identifier, because the failed message is shown next to the pending one it was
    // copied from.
    echec["id"] = "a-echec";
    echec["status"] = "failed";
    echec["error"] = "La boîte d'envoi n'a pas répondu.";
    deposer(J::array({actionDeNote(), actionDeMessage(), echec, actionTache()}));
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // A new thread for each aspect: folds are kept in the thread, so reusing it would start
        // the second pass with folded cards.
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        Rendus::Feuille f(aspect);
        auto* pile = new QVBoxLayout(&f);
        pile->setContentsMargins(20, 16, 20, 16);
        auto* actions = new ActionsDuFil(fil, {std::nullopt, {}, [](const QString&) {}},
                                         [](ActionEnAttente, bool, RetouchesDApprobation) -> QCoro::Task<> { co_return; },
                                         48, &f);
        pile->addWidget(actions);
        pile->addStretch(1);
        f.resize(760, 400);
        f.show();
        // The width is fixed first, then the height is taken from the size hint, since wrapped
        // text needs a different height at another width.
        f.resize(760, f.sizeHint().height());
        laisserTourner();
        Rendus::ecrire(&f, "cartes-d-action-" + Rendus::nomAspect(aspect));
        // Pliées : les boutons courts dans l'en-tête.
        fil.cartes().basculerRepli(u"a-note"_qs);
        fil.cartes().basculerRepli(u"a-message"_qs);
        f.resize(760, f.sizeHint().height());
        // Lets the layout and pending events settle, otherwise the image could show the previous
        // arrangement.
        laisserTourner();
        Rendus::ecrire(&f, "cartes-d-action-pliees-" + Rendus::nomAspect(aspect));
        fil.quitter();
    }
}

// L'annonce part sur le bus d'accessibilité : un auditeur la reçoit, polie.
TEST(AnnoncesAtSpi, lAnnonceArriveAUnAuditeurDuBus) {
    // The accessibility bus is separate from the session bus, which only gives its address: hence
    // this call, then a second connection under its own name.
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.a11y.Bus"_qs, u"/org/a11y/bus"_qs, u"org.a11y.Bus"_qs,
                                                    u"GetAddress"_qs);
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 2000);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << "le bus d'accessibilité des essais répond";
    QDBusConnection bus = QDBusConnection::connectToBus(r.arguments().first().toString(), u"auditeur-annonces"_qs);
    ASSERT_TRUE(bus.isConnected());
    AuditeurDAnnonces auditeur;
    // An empty service and path accept the signal from any sender and any object. The subscription
    // comes before the announcement, because D-Bus does not keep signals for late listeners.
    ASSERT_TRUE(bus.connect(QString(), QString(), Plateforme::AnnoncesAtSpi::interfaceDEvenement,
                            Plateforme::AnnoncesAtSpi::membre, &auditeur, SLOT(recevoir(QDBusMessage))));
    Plateforme::AnnoncesAtSpi annonces;
    annonces.annoncer(u"Envoyer un message : Échec. La boîte n'a pas répondu."_qs);
    // The signal arrives through the event loop, so the text cannot be read straight after the
    // call.
    ASSERT_TRUE(Tests::attendreQue([&] { return !auditeur.textes.isEmpty(); }));
    EXPECT_EQ(auditeur.textes, QStringList{u"Envoyer un message : Échec. La boîte n'a pas répondu."_qs});
    EXPECT_EQ(auditeur.politesses, QList<int>{Plateforme::AnnoncesAtSpi::poli});
    // The lists hold one element, which also shows that the announcement arrived only once.
    EXPECT_EQ(auditeur.chemins, QStringList{Plateforme::AnnoncesAtSpi::cheminRacine});
    // Unsubscribed with the same arguments as the subscription, while the listener still exists.
    bus.disconnect(QString(), QString(), Plateforme::AnnoncesAtSpi::interfaceDEvenement,
                   Plateforme::AnnoncesAtSpi::membre, &auditeur, SLOT(recevoir(QDBusMessage)));
    QDBusConnection::disconnectFromBus(u"auditeur-annonces"_qs);
}

// Déplier une carte : la partie dépliée entre en fondu de 0,15 s ; avec le
// mouvement réduit, elle est là tout de suite. Plier ne fond rien.
TEST_F(CartesDActionTest, lePliEnFonduSaufMouvementReduit) {
    const auto action = Tests::lire<ActionEnAttente>(actionDeMessage().dump().c_str());
    ASSERT_TRUE(action);
    for (const bool reduit : {false, true}) {
        // This setting is global to the theme, so it is set before the card is built and put back
        // after the loop.
        Theme::definirMouvementReduit(reduit);
        // The memory also holds the folds, so a new one for each pass starts from an unfolded
        // card.
        MemoireDesCartes memoire;
        CarteActionEnAttente carte(*action, memoire, {},
                                   [](bool, RetouchesDApprobation) -> QCoro::Task<> { co_return; });
        carte.resize(680, 700);
        carte.show();
        // Folding removes this widget and unfolding creates another, so it is searched again at
        // each use.
        const auto deplie = [&] { return carte.findChild<QWidget*>(u"deplie"_qs); };
        ASSERT_NE(deplie(), nullptr);
        EXPECT_EQ(deplie()->graphicsEffect(), nullptr) << "au premier dessin, pas de fondu";
        carte.boutonDeRepli()->click();
        EXPECT_EQ(deplie(), nullptr);
        carte.boutonDeRepli()->click();
        ASSERT_NE(deplie(), nullptr);
        if (reduit) {
            EXPECT_EQ(deplie()->graphicsEffect(), nullptr);
            continue;
        }
        auto* effet = qobject_cast<QGraphicsOpacityEffect*>(deplie()->graphicsEffect());
        ASSERT_NE(effet, nullptr);
        // Read before the clock moves: the fade must start from fully transparent.
        EXPECT_EQ(effet->opacity(), 0);
        // Ten steps of 16 ms cover the 0.15 s. The limit of 20 leaves some margin and keeps a fade
        // that never ends from blocking the test.
        for (int i = 0; i < 20 && deplie()->graphicsEffect(); ++i) {
            horloge.avancer(16);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(deplie()->graphicsEffect(), nullptr) << "le fondu fini, l'effet s'en va";
    }
    Theme::definirMouvementReduit(false);
}

// Plier puis déplier une carte montrée : sa hauteur glisse en 0,15 s, en
// ralentissant, de celle d'avant à celle du nouveau contenu, puis la carte
// rend sa hauteur à la mise en page. Avec le mouvement réduit, elle change
// d'un coup. Les hauteurs d'arrivée sont celles de la carte sans glissement.
TEST_F(CartesDActionTest, laHauteurGlisseAuPliEtAuDepliSaufMouvementReduit) {
    // The reduced motion pass runs first, as it supplies the final heights that the animated pass
    // is compared with.
    const auto action = Tests::lire<ActionEnAttente>(actionDeMessage().dump().c_str());
    ASSERT_TRUE(action);
    // Filled at the end of the first pass, then read in the second, including inside the glide.
    int plieeSansMouvement = 0;
    int deplieeSansMouvement = 0;
    for (const bool reduit : {true, false}) {
        SCOPED_TRACE(reduit ? "mouvement réduit" : "mouvement");
        Theme::definirMouvementReduit(reduit);
        MemoireDesCartes memoire;
        QWidget hote;
        auto* colonne = new QVBoxLayout(&hote);
        auto* carte = new CarteActionEnAttente(*action, memoire, {},
                                               [](bool, RetouchesDApprobation) -> QCoro::Task<> { co_return; });
        colonne->addWidget(carte);
        // The stretch takes the leftover space, so the card keeps its own height instead of
        // filling the host.
        colonne->addStretch();
        hote.resize(680, 1400);
        hote.show();
        QCoreApplication::processEvents();
        const int depliee = carte->height();
        // Une étape : l'horloge avance, la mise en page suit.
        const auto pas = [&] {
            horloge.avancer(16);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        };
        // Une bascule : la hauteur d'arrivée ; chaque pas va dans le sens du pli.
        const auto basculer = [&](int depart, bool descend) {
            carte->boutonDeRepli()->click();
            QCoreApplication::processEvents();
            if (reduit) {
                EXPECT_FALSE(carte->glisse());
                EXPECT_EQ(carte->findChild<QWidget*>(u"deplieSortant"_qs), nullptr);
                return carte->height();
            }
            EXPECT_TRUE(carte->glisse());
            // No tick has passed yet, so the height must not have jumped to the new content's.
            EXPECT_EQ(carte->height(), depart) << "le glissement part de la hauteur d'avant";
            // Au pli, la partie dépliée d'avant s'efface sous l'en-tête pendant le glissement.
            const auto sortant = [&] { return carte->findChild<QWidget*>(u"deplieSortant"_qs); };
            // The outgoing part exists only when folding; when unfolding there is nothing to fade
            // away.
            EXPECT_EQ(sortant() != nullptr, descend);
            if (descend && sortant()) {
                auto* effet = qobject_cast<QGraphicsOpacityEffect*>(sortant()->graphicsEffect());
                EXPECT_TRUE(effet && effet->opacity() == 1);
                // The outgoing part sits just below the folded content, so its top equals the
                // folded height measured in the first pass.
                EXPECT_EQ(sortant()->y(), plieeSansMouvement) << "posée sous le contenu plié";
            }
            int precedente = depart;
            int entreLesDeux = 0;
            // At most 30 steps, well beyond the ten or so that 0.15 s requires; the loop stops as
            // soon as the glide ends.
            for (int i = 0; i < 30 && carte->glisse(); ++i) {
                pas();
                const int h = carte->height();
                // Equality is accepted, as two steps can round to the same height, but a step in
                // the opposite direction is not.
                EXPECT_TRUE(descend ? h <= precedente : h >= precedente) << "un pas à rebours";
                // Counts only the steps still gliding whose height has left the starting value. A
                // card that jumped straight to its final height would stay at 0.
                entreLesDeux += carte->glisse() && h != depart;
                precedente = h;
                // The fourth step, about 64 ms in, catches the card between its two heights.
                if (i == 3)
                    Rendus::ecrire(&hote, descend ? u"carte-pli-en-glissement"_qs : u"carte-depli-en-glissement"_qs);
            }
            EXPECT_FALSE(carte->glisse()) << "le glissement finit en 0,15 s";
            // processEvents does not carry out deletions requested by deleteLater, so they are
            // flushed explicitly before looking for the widget.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(sortant(), nullptr) << "l'image de la partie sortante s'en va";
            EXPECT_GT(entreLesDeux, 2) << "la hauteur passe par des valeurs entre les deux";
            return carte->height();
        };
        const int pliee = basculer(depliee, true);
        EXPECT_LT(pliee, depliee);
        // QWIDGETSIZE_MAX and 0 are Qt's default bounds. A height still fixed after the glide
        // would keep the layout from resizing the card.
        EXPECT_EQ(carte->maximumHeight(), QWIDGETSIZE_MAX) << "la hauteur est rendue à la mise en page";
        EXPECT_EQ(carte->minimumHeight(), 0);
        // Starts from the height just returned, so the round trip must lead back to the initial
        // one.
        const int redepliee = basculer(pliee, false);
        EXPECT_EQ(redepliee, depliee);
        EXPECT_NE(carte->findChild<QWidget*>(u"deplie"_qs), nullptr);
        if (reduit) {
            plieeSansMouvement = pliee;
            deplieeSansMouvement = depliee;
        } else {
            // The animation may change the path but not the destination: both heights must match
            // those of the pass without motion.
            EXPECT_EQ(pliee, plieeSansMouvement);
            EXPECT_EQ(depliee, deplieeSansMouvement);
        }
    }
    // Restores the global setting for the tests that follow.
    Theme::definirMouvementReduit(false);
}
