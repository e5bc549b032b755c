// La discussion à côté d'une note, contre la doublure : la conversation
// récente rouverte à 11 h, pas à 13 h (l'accueil, les boutons inactifs) ; le
// menu de l'historique ; « Agrandir » (la note enregistrée, puis la remise,
// puis l'hôte) ; Échap qui replie.

#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Session/Session.h"
#include "UI/MessageVue/MessageVue.h"
#include "UI/MessageVue/PiedDeReponse.h"
#include "UI/Cadres/Chrome.h"
#include "Core/Apparence/Format.h"
#include "UI/Composants/Texte.h"
#include "UI/DiscussionDeportee/DiscussionDeportee.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

namespace {

using J = nlohmann::ordered_json;

// Fixture for the panel tests that need a connected session and the server double; the pure rules
// are tested apart, with plain TEST.
class DiscussionDeporteeTest : public BancSession {
public:
    // Deposits c1, a question and its answer anchored to note n1. Only lastMessageAt follows the
    // argument; updatedAt stays fixed, so the age under test comes from the last message.
    void deposerPourLaNote(const QDateTime& derniere) {
        J messages = J::array();
        for (int i = 0; i < 2; ++i)
            messages.push_back({{"id", "m" + std::to_string(i)},
                                {"role", i == 0 ? "user" : "assistant"},
                                {"content", i == 0 ? "Que retenir ?" : "Trois points : la salle, l'équipe, les accès."},
                                {"files", J::array()},
                                {"position", i}});
        serveur.deposer("/conversations/c1",
                        J({{"id", "c1"},
                           {"proprietaire", idCompte},
                           {"title", "Déménagement"},
                           {"updatedAt", "2026-01-01T10:00:00Z"},
                           {"lastMessageAt", derniere.toString(Qt::ISODateWithMs).toStdString()},
                           {"origin", "assistant"},
                           {"ancre", {{"type", "note"}, {"id", "n1"}, {"accessible", true}}},
                           {"messages", messages},
                           {"enAttente", J::array()}})
                            .dump());
    }
};

// Looks for the label by its text, then asks whether it is visible relative to the panel, so the
// answer does not depend on the panel itself being on screen. No such label counts as not shown.
bool accueilMontre(const DiscussionDeportee& p) {
    for (Texte* t : p.findChildren<Texte*>())
        if (t->text() == DiscussionDeportee::phraseDAccueil)
            return t->isVisibleTo(const_cast<DiscussionDeportee*>(&p));
    return false;
}

// Builds the summary of conversation "c" + i. Without titre the title is left unset, which
// exercises the fallback name in the menu.
ConversationSummary resume(int i, bool titre) {
    ConversationSummary c;
    c.id = u"c"_qs + QString::number(i);
    if (titre)
        c.title = u"Fil "_qs + QString::number(i);
    c.updatedAt = u"2026-01-01T10:00:00Z"_qs;
    return c;
}

}  // namespace

TEST(DiscussionDeporteeRegles, elementsDeLHistorique) {
    // The current time is passed in, so the expected "last updated" text does not depend on the
    // day the test runs.
    const QDateTime maintenant = QDateTime::fromString(u"2026-01-01T12:00:00Z"_qs, Qt::ISODate);
    QStringList choisis;
    const auto choisir = [&](const QString& id) { choisis << id; };

    // An empty history still gives one entry, a help line, rather than an empty menu.
    const ElementsMenu vide = DiscussionDeportee::elementsHistorique({}, std::nullopt, maintenant, choisir);
    ASSERT_EQ(vide.size(), 1);
    EXPECT_EQ(vide[0].genre, ElementMenu::Genre::aide);
    EXPECT_EQ(vide[0].titre, DiscussionDeportee::aucuneDiscussion);

    struct Cas {
        int n;
        qsizetype elements;
    };
    // One group heading plus at most 20 conversations: 20 give 21 entries, and 21 or 25 give 21 as
    // well.
    for (const Cas& c : {Cas{20, 21}, Cas{21, 21}, Cas{25, 21}}) {
        SCOPED_TRACE(c.n);
        QList<ConversationSummary> liste;
        for (int i = 0; i < c.n; ++i)
            liste << resume(i, i != 1);
        const ElementsMenu e = DiscussionDeportee::elementsHistorique(liste, u"c2"_qs, maintenant, choisir);
        ASSERT_EQ(e.size(), c.elements);
        EXPECT_EQ(e[0].genre, ElementMenu::Genre::groupe);
        EXPECT_EQ(e[1].titre, u"Fil 0"_qs);
        EXPECT_EQ(e[2].titre, u"Discussion"_qs) << "sans titre";
        EXPECT_EQ(e[1].sousTitre, Format::quand(u"2026-01-01T10:00:00Z"_qs, maintenant)) << "sa dernière mise à jour";
        EXPECT_FALSE(e[2].coche);
        // The heading takes index 0, so conversation i sits at i + 1: c2, passed as the current
        // one, is e[3], and the untitled c1 is e[2].
        EXPECT_TRUE(e[3].coche);
        // The cut keeps the head of the list in the order received: with 25 conversations, c20 to
        // c24 are dropped.
        EXPECT_EQ(e.last().titre, u"Fil 19"_qs);
        e[3].action();
    }
    // One action was run per case, hence c2 three times; building the menu must not call choisir
    // by itself.
    EXPECT_EQ(choisis, (QStringList{u"c2"_qs, u"c2"_qs, u"c2"_qs}));
}

TEST_F(DiscussionDeporteeTest, rouvreLaRecenteAgranditEtReplie) {
    connecter();
    struct Cas {
        const char* nom;
        qint64 ilYA;
        bool rouverte;
    };
    // The two ages, 39,600 and 46,800 seconds, fall on either side of the limit for reopening.
    for (const Cas& c : {Cas{"il y a 11 h", 11 * 3600, true}, Cas{"il y a 13 h", 13 * 3600, false}}) {
        SCOPED_TRACE(c.nom);
        // The age is counted back from the application's current clock, not from the system time.
        deposerPourLaNote(Plateforme::Horloge::courante().maintenant().addSecs(-c.ilYA));
        QStringList journal;
        int purges = 0;
        DiscussionDeportee::Entrees e;
        e.noteId = u"n1"_qs;
        e.titreNote = u"Réunion"_qs;
        e.session = session.get();
        PorteDeLaNote porte;
        porte.noteId = u"n1"_qs;
        // The callbacks write to one journal, so the test can check their order as well as their
        // calls. They capture it by reference; it is declared before the panel and outlives it.
        porte.purger = [&]() -> QCoro::Task<bool> {
            ++purges;
            journal << u"purger"_qs;
            co_return true;
        };
        e.porte = porte;
        e.fermer = [&] { journal << u"fermer"_qs; };
        e.agrandir = [&](const QString& id) { journal << u"agrandir "_qs + id; };
        e.ouvrirFil = [&](const FilAOuvrir& f) { journal << u"ouvrir "_qs + f.id; };
        DiscussionDeportee panneau(e);
        panneau.resize(420, 640);
        panneau.show();
        ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->premierChargement(); }, 5000));
        laisserTourner();
        // The old conversation stays in the history in both cases; its age decides only whether it
        // is reopened.
        EXPECT_EQ(panneau.fil()->historique().size(), 1);
        EXPECT_EQ(panneau.fil()->conversationId().has_value(), c.rouverte);
        EXPECT_EQ(accueilMontre(panneau), !c.rouverte);
        EXPECT_EQ(panneau.bouton(u"Agrandir"_qs)->isEnabled(), c.rouverte);
        EXPECT_EQ(panneau.bouton(u"Nouvelle discussion"_qs)->isEnabled(), c.rouverte);

        // « Agrandir » : la note d'abord, puis la remise, puis l'hôte ; rien sans conversation.
        attendre(panneau.agrandirLaDiscussion());
        // At 13 h there is no current conversation, so nothing happens at all: the note is not
        // even saved.
        if (c.rouverte)
            EXPECT_EQ(journal, (QStringList{u"purger"_qs, u"ouvrir c1"_qs, u"agrandir c1"_qs}));
        else
            EXPECT_TRUE(journal.isEmpty());

        // Échap replie le panneau.
        journal.clear();
        // The journal has just been emptied, so the exact comparison below sees what Escape alone
        // triggers.
        panneau.setFocus();
        QTest::keyClick(&panneau, Qt::Key_Escape);
        EXPECT_EQ(journal, QStringList{u"fermer"_qs});
        panneau.hide();
        // Hiding the panel must be enough to stop the polling, without destroying the panel.
        EXPECT_FALSE(panneau.fil()->sondageEnCours());
    }
}

// Draws two panels side by side, in light and then dark, and writes one image per aspect. The
// assertions only make sure that the content has arrived before the drawing.
TEST_F(DiscussionDeporteeTest, planche) {
    connecter();
    deposerPourLaNote(Plateforme::Horloge::courante().maintenant().addSecs(-3600));
    // Deux recettes pour la situation de la note n1 : la rangée au-dessus du composeur.
    serveur.deposer("/recettes", J{{"catalogue", J::array({J{{"id", "r0"}, {"libelle", "Résumer"}, {"moments", {"apres"}}},
                                                           J{{"id", "r1"}, {"libelle", "Tâches"}, {"moments", {"apres"}}}})}}
                                     .dump());
    serveur.deposer("/notes/n1", J{{"id", "n1"}, {"title", "Réunion"}}.dump());
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect, &Palette::fond);
        auto* pile = new QHBoxLayout(&f);
        pile->setContentsMargins(0, 0, 0, 0);
        // No conversation is deposited for n2, so this panel shows the state of a note without a
        // discussion; the one for n1 reopens c1, one hour old.
        DiscussionDeportee::Entrees neuve;
        neuve.noteId = u"n2"_qs;
        neuve.session = session.get();
        auto* vide = new DiscussionDeportee(neuve, &f);
        // Copying neuve keeps the same session; only the note and its porte differ.
        DiscussionDeportee::Entrees e = neuve;
        e.noteId = u"n1"_qs;
        PorteDeLaNote porte;
        porte.noteId = u"n1"_qs;
        porte.peutAjouter = true;
        e.porte = porte;
        auto* ouverte = new DiscussionDeportee(e, &f);
        // Both panels have the sheet f as parent, so they are destroyed with it at the end of each
        // pass.
        for (auto* p : {vide, ouverte}) {
            p->setContentsMargins(14, 0, 14, 0);  // comme la barre de la note le pose
            pile->addWidget(p);
        }
        f.resize(900, 560);
        f.show();
        // Three separate loads are awaited: the conversation of n1, the first load of n2, and the
        // recipe row. Drawing earlier could capture a loading state.
        ASSERT_TRUE(Tests::attendreQue([&] { return ouverte->fil()->detail().has_value(); }, 5000));
        ASSERT_TRUE(Tests::attendreQue([&] { return !vide->fil()->premierChargement(); }, 5000));
        ASSERT_TRUE(Tests::attendreQue([&] { return !DiscussionDeportee::rangee(ouverte->recettes()->vue()).isEmpty(); }));
        laisserTourner();
        Rendus::ecrire(&f, "panneau-discussion-" + Rendus::nomAspect(aspect));
    }
}

TEST_F(DiscussionDeporteeTest, relancesSousLaDerniereReponse) {
    connecter();
    // Collects the accessible names of the buttons at any depth. A null widget gives an empty
    // list, so a reply without a pied can be queried too.
    const auto titres = [](QWidget* w) {
        QStringList l;
        if (w)
            for (auto* b : w->findChildren<QAbstractButton*>())
                l << b->accessibleName();
        return l;
    };
    struct Cas {
        const char* nom;
        bool porte;
        bool porteAccepte;
        // With nullopt, the pass deposits nothing on the peutAjouter route.
        std::optional<bool> ancreAccepte;
        QStringList relances;
    };
    const QStringList deux{u"Développer"_qs, u"Ajouter à la note"_qs};
    // Adding to the note needs a porte, its peutAjouter, and an anchor that does not refuse.
    // Silence from the anchor is not a refusal: true with nullopt gives two buttons, true with
    // false gives one.
    for (const Cas& c : {Cas{"sans porte", false, true, std::nullopt, {u"Développer"_qs}},
                         Cas{"la porte refuse", true, false, std::nullopt, {u"Développer"_qs}},
                         Cas{"l'ancre refuse", true, true, false, {u"Développer"_qs}},
                         Cas{"l'ancre accepte", true, true, true, deux},
                         Cas{"l'ancre ne dit rien", true, true, std::nullopt, deux}}) {
        SCOPED_TRACE(c.nom);
        // The toasts are shared by the whole process. Without this, a toast left by an earlier
        // pass would satisfy the wait that follows the click on the add button.
        Toasts::partage().fermer();
        deposerPourLaNote(Plateforme::Horloge::courante().maintenant().addSecs(-60));
        if (c.ancreAccepte)
            serveur.deposer("/conversations/c1/ancre/peutAjouter", *c.ancreAccepte ? "true" : "false");
        DiscussionDeportee::Entrees e;
        e.noteId = u"n1"_qs;
        e.session = session.get();
        if (c.porte) {
            PorteDeLaNote porte;
            porte.noteId = u"n1"_qs;
            porte.peutAjouter = c.porteAccepte;
            porte.purger = []() -> QCoro::Task<bool> { co_return true; };
            e.porte = porte;
        }
        DiscussionDeportee panneau(e);
        panneau.resize(420, 640);
        panneau.show();
        ASSERT_TRUE(Tests::attendreQue([&] { return panneau.fil()->detail().has_value(); }, 5000));
        laisserTourner();
        auto* relances = panneau.findChild<QWidget*>(u"relances"_qs);
        ASSERT_TRUE(relances);
        // The lists are compared in order, which is what lets the code below use index 0 for
        // "Développer" and 1 for "Ajouter à la note".
        EXPECT_EQ(titres(relances), c.relances);
        // L'hôte offre l'ajout : la dernière réponse ne le porte plus elle-même.
        EXPECT_FALSE(titres(panneau.vue()->message(u"m1"_qs)->pied()).contains(u"Ajouter à la note"_qs));
        if (c.relances != deux)
            continue;

        // « Ajouter à la note » ajoute la réponse à la note ; « Développer » part seul, le composeur intact.
        auto boutons = relances->findChildren<QAbstractButton*>();
        boutons[1]->click();
        ASSERT_TRUE(Tests::attendreQue([] { return Toasts::partage().courant().has_value(); }));
        bool ajoutee = false;
        // Goes through the recorded requests for one that has the note's id in its path and the
        // reply's text in its body; |= keeps a match already found.
        for (const auto& r : serveur.requetes())
            ajoutee |= r.chemin.find("n1") != std::string::npos && r.corps.find("Trois points") != std::string::npos;
        EXPECT_TRUE(ajoutee);
        // The draft is typed before the click: "Développer" sends its own text, "Développez.", and
        // must neither send nor clear what the composer holds.
        panneau.saisie()->definirTexte(u"Mon brouillon"_qs);
        boutons[0]->click();
        // Checked straight after the click, before any wait: the send must be marked and the
        // button disabled at once, which rules out a second click.
        EXPECT_TRUE(panneau.fil()->envoi());
        EXPECT_FALSE(boutons[0]->isEnabled());
        ASSERT_TRUE(Tests::attendreQue(
            [&] { return serveur.lire("/conversations/c1/messages").find("Développez.") != std::string::npos; }, 5000));
        EXPECT_EQ(panneau.saisie()->texte(), u"Mon brouillon"_qs);
        // Waits for the send to finish, so that the panel is not destroyed in the middle of it at
        // the end of the pass.
        ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->envoi(); }, 5000));
        panneau.fil()->quitter();
    }
}

// Tests the choice of recipes on its own, without panel or server.
TEST(DiscussionDeporteeRegles, recettesDeLaRangee) {
    const auto recettes = [](int n) {
        QList<RecetteVue> l;
        for (int i = 0; i < n; ++i)
            l << RecetteVue{.id = u"r"_qs + QString::number(i), .libelle = u"Recette "_qs + QString::number(i)};
        return l;
    };
    struct Cas {
        const char* nom;
        std::optional<VueRecettes> vue;
        qsizetype montrees;
    };
    // The recipes are all filed under "apres"; situation is the key looked up. "avant" therefore
    // finds nothing, even with five recipes present.
    const auto vue = [&](int n, std::optional<QString> situation) {
        VueRecettes v;
        v.rangee[u"apres"_qs] = recettes(n);
        v.situation = std::move(situation);
        return std::optional(v);
    };
    // The row is capped at three: 3 gives 3, while 4 and 5 give 3 too. A view not loaded yet gives
    // an empty row.
    for (const Cas& c : {Cas{"pas encore chargées", std::nullopt, 0}, Cas{"sans situation", vue(5, std::nullopt), 0},
                         Cas{"une situation inconnue", vue(5, u"avant"_qs), 0}, Cas{"trois", vue(3, u"apres"_qs), 3},
                         Cas{"quatre", vue(4, u"apres"_qs), 3}, Cas{"cinq", vue(5, u"apres"_qs), 3}}) {
        SCOPED_TRACE(c.nom);
        const auto l = DiscussionDeportee::rangee(c.vue);
        ASSERT_EQ(l.size(), c.montrees);
        // front() requires a non-empty list. Finding r0 there shows that the cut keeps the start
        // of the list.
        if (!l.isEmpty()) {
            EXPECT_EQ(l.front().id, u"r0"_qs);
        }
    }
}

TEST_F(DiscussionDeporteeTest, rangeeDeRecettesAuDessusDuComposeur) {
    connecter();
    // A static call, so what it clears is held outside the panel; it comes before the panel is
    // built, so that the row is filled from the catalogue deposited below.
    RecettesDeNote::vider();
    J catalogue = J::array();
    // Four recipes, one more than the row shows. r0 has an empty description, to exercise the
    // fallback of its tooltip to the label.
    for (int i = 0; i < 4; ++i)
        catalogue.push_back({{"id", "r" + std::to_string(i)},
                             {"libelle", "Recette " + std::to_string(i)},
                             {"description", i == 0 ? "" : "Ce que fait la recette " + std::to_string(i)},
                             {"moments", J::array({"apres"})}});
    serveur.deposer("/recettes", J{{"catalogue", catalogue}}.dump());
    serveur.deposer("/notes/n1", J{{"id", "n1"}, {"title", "Réunion"}}.dump());
    DiscussionDeportee::Entrees e;
    e.noteId = u"n1"_qs;
    e.session = session.get();
    // No conversation is deposited in this test, so the panel starts without one; the first recipe
    // sent will have to create it.
    DiscussionDeportee panneau(e);
    panneau.resize(420, 640);
    panneau.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau.recettes()->vue().has_value(); }, 5000));
    ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->premierChargement(); }, 5000));
    laisserTourner();
    QWidget* rangee = panneau.rangeeDeRecettes();
    ASSERT_TRUE(rangee);
    // Dans l'ordre où la rangée les montre.
    auto boutons = rangee->findChildren<QAbstractButton*>();
    // findChildren follows the object tree, not the screen. Sorted by x, indices 0 to 2 are the
    // recipes and 3 is the button for the sheet.
    std::sort(boutons.begin(), boutons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->geometry().x() < b->geometry().x(); });
    QStringList noms, bulles;
    for (auto* b : boutons) {
        noms << b->accessibleName();
        bulles << b->toolTip();
    }
    // Les trois premières de la situation, puis « Toutes les recettes » ; la bulle : la description, sinon le libellé.
    EXPECT_EQ(noms, (QStringList{u"Recette 0"_qs, u"Recette 1"_qs, u"Recette 2"_qs, u"Toutes les recettes"_qs}));
    EXPECT_EQ(bulles.mid(0, 2), (QStringList{u"Recette 0"_qs, u"Ce que fait la recette 1"_qs}));

    // Le texte du composeur part avec la recette ; pendant l'envoi, les recettes sont grisées, pas la feuille.
    panneau.saisie()->definirTexte(u"Pour l'équipe"_qs);
    // Index 1 is r1, the id looked for in the request below.
    boutons[1]->click();
    EXPECT_TRUE(panneau.fil()->envoi());
    EXPECT_FALSE(boutons[0]->isEnabled());
    EXPECT_TRUE(boutons[3]->isEnabled());
    // The conversation id was absent until now; its arrival shows that the turn has created the
    // conversation.
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau.fil()->conversationId().has_value(); }, 5000));
    // The body is searched as text, so the test requires the draft and the recipe id to be sent
    // without fixing the fields that carry them.
    const J tour = corpsDe(derniere("/api/assistant/chat", "POST"));
    EXPECT_EQ(tour.dump().find("Pour l'équipe") != std::string::npos, true) << tour.dump();
    EXPECT_EQ(tour.dump().find("r1") != std::string::npos, true) << tour.dump();
    ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->envoi(); }, 5000));
    // The same pointers are used after the send: the row must enable its existing buttons again,
    // not replace them.
    EXPECT_TRUE(boutons[0]->isEnabled());

    // « Toutes les recettes » ouvre la feuille de la note.
    boutons[3]->click();
    // The search starts from the window, not the panel, since the sheet need not be a child of the
    // panel.
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return panneau.window()->findChild<QWidget*>(u"toutesLesRecettes"_qs) != nullptr; }));
    panneau.fil()->quitter();
}
