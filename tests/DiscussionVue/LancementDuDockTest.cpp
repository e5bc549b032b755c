// Une recette demandée par le dock de la note, contre la doublure : à
// l'ouverture du panneau (la conversation récente n'est pas rouverte), sur
// une conversation montrée (un fil neuf), sur un fil vide (sans détour) ; le
// libellé d'une recette inconnue ; l'annonce de la transcription jointe ; le
// fondu de la rangée de recettes ; les feuilles de l'en-tête (fichiers,
// réglages, renommage).

#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/Session/Session.h"
#include "UI/Composants/Texte.h"
#include "UI/DiscussionDeportee/DiscussionDeportee.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QPropertyAnimation>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>

namespace {

using J = nlohmann::ordered_json;

// These tests drive a detached discussion panel built for note n1 against a scripted server and
// check what it shows and what it posts. The fixture plays the dock: it holds the requested recipe
// and the live flag, and the panel reads or clears them through the callbacks that entrees()
// builds. A test logs in first, then deposits the catalogue and the conversation, then builds the
// panel, whose work starts when it is shown. After that the event loop is run until the thread
// settles, because loading and sending finish asynchronously. Leaving the thread with quitter()
// comes last, while the panel still exists.
class LancementDuDockTest : public BancSession {
public:
    // La conversation c1 de la note n1, sa dernière activité il y a `ilYA` secondes.
    void conversationDeLaNote(qint64 ilYA) {
        // The date is counted back from the application's own clock, so that an age such as 3600
        // seconds stays exact even if the test clock is moved.
        const QDateTime derniere = Plateforme::Horloge::courante().maintenant().addSecs(-ilYA);
        J messages = J::array();
        // Index 0 becomes the user's question m0 and index 1 the assistant's answer m1, which
        // gives a finished exchange with nothing pending.
        for (int i = 0; i < 2; ++i)
            messages.push_back({{"id", "m" + std::to_string(i)},
                                {"role", i == 0 ? "user" : "assistant"},
                                {"content", i == 0 ? "Que retenir ?" : "La salle et l'équipe."},
                                {"files", J::array()},
                                {"position", i}});
        // The age travels in lastMessageAt alone: updatedAt is a fixed date, so a case that
        // changes ilYA changes nothing else. The anchor ties c1 to n1, the same id that entrees()
        // gives to the panel.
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
    // Deposits n recipes with ids r0 to r(n-1) and labels "Recette 0" onwards, all under the
    // "apres" moment. Tests rely on this numbering: asking for r1 must show "Recette 1". With 0
    // the catalogue is present but empty, which suits tests where the row does not matter.
    void recettesDeLaNote(int n) {
        J catalogue = J::array();
        for (int i = 0; i < n; ++i)
            catalogue.push_back({{"id", "r" + std::to_string(i)},
                                 {"libelle", "Recette " + std::to_string(i)},
                                 {"moments", J::array({"apres"})}});
        serveur.deposer("/recettes", J{{"catalogue", catalogue}}.dump());
        // The note itself is deposited along with the catalogue, under the id that the panel
        // receives.
        serveur.deposer("/notes/n1", J{{"id", "n1"}, {"title", "Réunion"}}.dump());
    }

    // La recette que « le dock » tient, comme la barre de la note.
    std::optional<QString> demandee;
    // Read through a callback, so changing it tells the panel nothing: a test that changes it
    // after construction calls suivreLeDirect().
    bool joint = false;

    // The callbacks capture the fixture, not copies of its fields, so a value set after the panel
    // is built is still seen. The session is passed as a bare pointer taken at call time, hence
    // connecter() before entrees(). A panel built from these entries must not outlive the fixture.
    DiscussionDeportee::Entrees entrees() {
        DiscussionDeportee::Entrees e;
        e.noteId = u"n1"_qs;
        e.titreNote = u"Réunion"_qs;
        e.session = session.get();
        e.recetteALancer = [this] { return demandee; };
        e.viderLaRecette = [this] { demandee.reset(); };
        e.directJoint = [this] { return joint; };
        return e;
    }
};

}  // namespace

// Checks the label lookup alone, without a panel or a server. The three ids a, b and c each live
// in a different part of the view, so one part left out of the search would fail exactly one case.
TEST(LancementDuDockRegles, libelleDeLaRecetteDemandee) {
    VueRecettes vue;
    SectionDeRecettes section;
    section.recettes = {RecetteVue{.id = u"a"_qs, .libelle = u"Résumer"_qs}};
    vue.sections = {section};
    vue.parSituation[u"apres"_qs] = RecetteVue{.id = u"b"_qs, .libelle = u"Tâches"_qs};
    // A situation may exist without a recipe. The lookups of b, c and z run with this empty entry
    // in the map and must still give their label.
    vue.parSituation[u"avant"_qs] = std::nullopt;
    vue.rangee[u"apres"_qs] = {RecetteVue{.id = u"c"_qs, .libelle = u"Décisions"_qs}};
    struct Cas {
        const char* nom;
        std::optional<VueRecettes> vue;
        QString id;
        QString libelle;
    };
    // The last case asks for a, an id that the filled view knows, to show that a missing view
    // gives the generic "Recette" just as an unknown id does.
    for (const Cas& c : {Cas{"du catalogue", vue, u"a"_qs, u"Résumer"_qs},
                         Cas{"d'une situation", vue, u"b"_qs, u"Tâches"_qs},
                         Cas{"d'une rangée", vue, u"c"_qs, u"Décisions"_qs},
                         Cas{"inconnue", vue, u"z"_qs, u"Recette"_qs},
                         Cas{"recettes pas chargées", std::nullopt, u"a"_qs, u"Recette"_qs}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(DiscussionDeportee::libelleDeRecette(c.vue, c.id), c.libelle);
    }
}

// Reduced motion maps to a duration of zero. The 160 found here is the value that the fade test
// later reads on the real animation.
TEST(LancementDuDockRegles, dureeDuFonduDeLaRangee) {
    EXPECT_EQ(DiscussionDeportee::dureeDuFondu(false), 160);
    EXPECT_EQ(DiscussionDeportee::dureeDuFondu(true), 0);
}

// Runs a dock request through its whole path: callback read, request cleared, turn posted, new
// conversation received. Whatever the panel was showing, the recipe must leave in a thread other
// than c1.
TEST_F(LancementDuDockTest, laRecetteDuDockPartDansUnFilNeuf) {
    connecter();
    recettesDeLaNote(2);
    struct Cas {
        const char* nom;
        qint64 ilYA;             // la dernière activité de c1
        bool avantLOuverture;    // la demande attend le panneau
        const char* recette;
        const char* libelle;     // celui de la question montrée
    };
    // The ages sit on either side of the 12 hours used further down: 3600 s is recent, so c1 is
    // reopened, while 13 * 3600 = 46800 s exceeds 43200 and the panel starts on an empty thread.
    for (const Cas& c : {Cas{"à l'ouverture, c1 récente", 3600, true, "r1", "Recette 1"},
                         Cas{"sur la conversation montrée", 3600, false, "r0", "Recette 0"},
                         Cas{"sur un fil vide", 13 * 3600, false, "r1", "Recette 1"},
                         Cas{"une recette inconnue", 13 * 3600, false, "zz", "Recette"}}) {
        SCOPED_TRACE(c.nom);
        // Seule c1 est à la note : les fils des cas d'avant partent.
        serveur.deposer("/conversations", "{}");
        // Deposited again in each case because the age differs, and before the panel exists, since
        // showing it starts the loading.
        conversationDeLaNote(c.ilYA);
        demandee.reset();
        // Set before construction, the request is already waiting when the panel starts; the other
        // cases make it once the opening has finished.
        if (c.avantLOuverture)
            demandee = QString::fromUtf8(c.recette);
        DiscussionDeportee panneau(entrees());
        // Le libellé se lit sur la question montrée pendant qu'elle part.
        QString libelle;
        // Connected before show(), because in the first case the question leaves during the
        // opening. The provisional question can vanish again once sent, so the label is kept from
        // the last notification that carried a recipe.
        QObject::connect(panneau.fil(), &FilDeDiscussion::provisoireChange, &panneau, [&] {
            if (const auto& q = panneau.fil()->provisoire(); q && q->recette)
                libelle = q->recette->libelle;
        });
        panneau.resize(420, 640);
        panneau.show();
        if (!c.avantLOuverture) {
            // Both waits are needed: the first loading decides whether there is a conversation to
            // reopen, and the opening then fetches it. Asking sooner would test the request made
            // during the opening instead.
            ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->premierChargement(); }, 5000));
            ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->ouverture(); }, 5000));
            // Confirms the starting point before the request is made: c1 for 3600 s, something
            // else for 46800 s. An empty id compares as different from c1.
            EXPECT_EQ(panneau.fil()->conversationId() == u"c1"_qs, c.ilYA < 12 * 3600);
            // Le brouillon du composeur part avec la recette.
            panneau.saisie()->definirTexte(u"Pour l'équipe"_qs);
            demandee = QString::fromUtf8(c.recette);
            // The call carries no id; the panel fetches it through recetteALancer, which is why
            // demandee is filled just before.
            panneau.recetteDemandee();
        }
        // The panel clears the request through viderLaRecette as soon as it takes it, before the
        // server answers. A request left in place could be launched a second time.
        EXPECT_FALSE(demandee) << "la demande est prise une fois";
        // An id different from c1 proves that the new thread was created, and the end of the
        // sending that the posted body can be read. Checking the id for presence alone would pass
        // at once in the case where c1 is shown.
        ASSERT_TRUE(Tests::attendreQue(
            [&] {
                const auto id = panneau.fil()->conversationId();
                return id && *id != u"c1"_qs && !panneau.fil()->envoi();
            },
            5000));
        const J tour = corpsDe(derniere("/api/assistant/chat", "POST"));
        // A turn without conversationId is what asks the server for a new thread. Were c1's id
        // sent, the recipe would be added to the shown conversation.
        EXPECT_FALSE(tour.contains("conversationId")) << tour.dump();
        EXPECT_EQ(tour["recette"]["id"], c.recette) << tour.dump();
        const std::string texte = tour.dump();
        // The label is only for display: for "zz" the panel shows the generic "Recette", yet the
        // posted id is still "zz".
        EXPECT_EQ(libelle, QString::fromUtf8(c.libelle));
        // The draft is searched in the whole serialised body, so the test does not depend on the
        // field that carries it. In the case launched at the opening nothing was typed, and the
        // text must be absent.
        EXPECT_EQ(texte.find("Pour l'équipe") != std::string::npos, !c.avantLOuverture) << texte;
        panneau.fil()->quitter();
    }
}

// A request signalled before show() must be kept, not lost and not sent. The panel then takes it
// by itself at start, without a second call to recetteDemandee().
TEST_F(LancementDuDockTest, uneDemandeAvantLeDemarrageAttendLeDemarrage) {
    connecter();
    recettesDeLaNote(2);
    // At 13 hours c1 is too old to be reopened, so the conversation id awaited below can come from
    // the launched recipe alone.
    conversationDeLaNote(13 * 3600);
    DiscussionDeportee panneau(entrees());
    demandee = u"r0"_qs;
    panneau.recetteDemandee();
    EXPECT_EQ(demandee, u"r0"_qs) << "le panneau n'a pas démarré";
    panneau.resize(420, 640);
    panneau.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau.fil()->conversationId().has_value(); }, 5000));
    EXPECT_FALSE(demandee);
    ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->envoi(); }, 5000));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/chat", "POST"))["recette"]["id"], "r0");
    panneau.fil()->quitter();
}

// The notice follows the flag when asked to. It exists from the start, even though joint is false
// when the panel is built.
TEST_F(LancementDuDockTest, lAnnonceDuDirectSuitLEnregistrement) {
    connecter();
    recettesDeLaNote(0);
    DiscussionDeportee panneau(entrees());
    panneau.resize(420, 640);
    panneau.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->premierChargement(); }, 5000));
    ASSERT_TRUE(panneau.annonceDuDirect());
    auto* annonce = qobject_cast<Texte*>(panneau.annonceDuDirect());
    ASSERT_TRUE(annonce);
    EXPECT_EQ(annonce->text(), u"La transcription en cours est jointe à votre question."_qs);
    // Going back to true after false checks that hiding the notice does not prevent it from
    // returning.
    for (const bool j : {true, false, true}) {
        SCOPED_TRACE(j);
        joint = j;
        panneau.suivreLeDirect();
        EXPECT_EQ(annonce->isVisibleTo(&panneau), j);
    }
    // Sous la rangée de recettes, au-dessus du composeur.
    laisserTourner();
    // Both positions are brought into the panel's coordinates, since the two widgets may have
    // different parents and their own y values could not be compared.
    const QPoint rangee = panneau.rangeeDeRecettes()->mapTo(&panneau, QPoint());
    const QPoint ici = annonce->mapTo(&panneau, QPoint());
    EXPECT_GT(ici.y(), rangee.y());
    panneau.fil()->quitter();
}

// Runs the same arrival of recipes with and without reduced motion, then publishes an identical
// view to check that the fade belongs to new recipes and not to each publication.
TEST_F(LancementDuDockTest, laRangeeEntreEnFonduSaufMouvementReduit) {
    connecter();
    for (const bool reduit : {false, true}) {
        SCOPED_TRACE(reduit);
        Theme::definirMouvementReduit(reduit);
        // The recipes are held in state reached through static calls, beyond the life of one
        // panel. Emptying it makes the second pass start without those of the first.
        RecettesDeNote::vider();
        recettesDeLaNote(2);
        DiscussionDeportee panneau(entrees());
        // Lues au moment où la rangée se refait, après le panneau.
        QList<QPointer<QAbstractButton>> pastilles;
        // Qt calls the slots of a signal in the order of their connection, so this one sees the
        // row after the panel's own slot has rebuilt it. The name filter leaves out buttons that
        // are not recipes.
        QObject::connect(panneau.recettes(), &RecettesDeNote::vueChangee, &panneau, [&] {
            pastilles.clear();
            for (auto* b : panneau.rangeeDeRecettes()->findChildren<QAbstractButton*>())
                if (b->accessibleName().startsWith(u"Recette "_qs))
                    pastilles << b;
        });
        panneau.resize(420, 640);
        panneau.show();
        ASSERT_TRUE(Tests::attendreQue([&] { return pastilles.size() == 2; }, 5000));
        EXPECT_EQ(Theme::mouvementReduit(), reduit);
        for (QAbstractButton* b : pastilles) {
            ASSERT_TRUE(b);
            // The animation is found by its object name as a child of the pastille, so its absence
            // under reduced motion means that none was created, not that one has finished.
            auto* fondu = b->findChild<QPropertyAnimation*>(u"fondu"_qs);
            if (reduit) {
                EXPECT_FALSE(fondu);
                EXPECT_FALSE(b->graphicsEffect());
                continue;
            }
            // Il part de l'invisible ; au bout, la pastille n'a plus d'effet.
            ASSERT_TRUE(fondu);
            EXPECT_EQ(fondu->duration(), 160);
            EXPECT_EQ(fondu->startValue().toDouble(), 0.0);
            EXPECT_EQ(fondu->easingCurve().type(), QEasingCurve::OutCubic);
        }
        if (!reduit) {
            // A pastille destroyed meanwhile makes its pointer null and the condition false, so
            // the wait cannot succeed on buttons that have been replaced.
            ASSERT_TRUE(Tests::attendreQue(
                [&] {
                    return std::all_of(pastilles.begin(), pastilles.end(),
                                       [](const QPointer<QAbstractButton>& b) { return b && !b->graphicsEffect(); });
                },
                3000));
        }
        // La même vue publiée encore : les mêmes recettes, pas de nouveau fondu.
        RecettesDeNote::poser(*panneau.recettes()->vue(), u"note:n1"_qs);
        laisserTourner();
        for (auto* b : panneau.rangeeDeRecettes()->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->findChild<QPropertyAnimation*>(u"fondu"_qs)) << b->accessibleName().toStdString();
        panneau.fil()->quitter();
    }
    // The motion setting is global and would otherwise stay reduced for the tests that follow.
    Theme::definirMouvementReduit(false);
}

// Draws the panel in light and dark with three recipes and the live notice, for reading by eye;
// the assertions serve to wait for complete content.
TEST_F(LancementDuDockTest, planche) {
    connecter();
    recettesDeLaNote(3);
    // Set before the panels are built, so the notice is there from the start without a call to
    // suivreLeDirect().
    joint = true;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect, &Palette::fond);
        auto* pile = new QHBoxLayout(&f);
        pile->setContentsMargins(0, 0, 0, 0);
        auto* p = new DiscussionDeportee(entrees(), &f);
        p->setContentsMargins(14, 0, 14, 0);
        pile->addWidget(p);
        f.resize(460, 600);
        f.show();
        ASSERT_TRUE(Tests::attendreQue([&] { return !p->fil()->premierChargement(); }, 5000));
        ASSERT_TRUE(Tests::attendreQue([&] { return !DiscussionDeportee::rangee(p->recettes()->vue()).isEmpty(); }));
        // The recipes enter in a fade, so the loop is left to run before the picture is taken;
        // drawn at once, they could be half transparent.
        laisserTourner(400);
        Rendus::ecrire(&f, "panneau-discussion-direct-" + Rendus::nomAspect(aspect));
        p->fil()->quitter();
    }
}

// Opens the header's sheets on an empty thread and on a reopened one. What acts on an existing
// conversation, its files and its renaming, must be offered in the second case alone.
TEST_F(LancementDuDockTest, lesFeuillesDeLEnTete) {
    connecter();
    recettesDeLaNote(0);
    struct Cas {
        const char* nom;
        qint64 ilYA;
        bool chargee;
    };
    for (const Cas& c : {Cas{"fil neuf", 13 * 3600, false}, Cas{"conversation rouverte", 3600, true}}) {
        SCOPED_TRACE(c.nom);
        serveur.deposer("/conversations", "{}");
        conversationDeLaNote(c.ilYA);
        DiscussionDeportee panneau(entrees());
        panneau.resize(420, 640);
        panneau.show();
        ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->premierChargement(); }, 5000));
        ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->ouverture(); }, 5000));
        // Les fichiers seulement avec une conversation chargée ; les réglages toujours.
        ASSERT_TRUE(panneau.bouton(u"Fichiers de la discussion"_qs));
        EXPECT_EQ(panneau.bouton(u"Fichiers de la discussion"_qs)->isVisibleTo(&panneau), c.chargee);
        ASSERT_TRUE(panneau.bouton(u"Réglages de la discussion"_qs));
        panneau.bouton(u"Réglages de la discussion"_qs)->click();
        // A guarded pointer, because the sheet may be destroyed when it closes, and the wait after
        // the click on rename reads it again.
        QPointer<QWidget> reglages;
        ASSERT_TRUE(Tests::attendreQue([&] {
            reglages = panneau.findChild<QWidget*>(u"ReglagesDeLaDiscussion"_qs);
            return reglages && reglages->isVisible();
        }));
        auto* renommer = reglages->findChild<QAbstractButton*>(u"Renommer"_qs);
        EXPECT_EQ(renommer != nullptr, c.chargee);
        // Moving to a project is absent in both cases, even with a conversation loaded.
        EXPECT_FALSE(reglages->findChild<QAbstractButton*>(u"Déplacer vers un projet"_qs));
        if (!c.chargee) {
            Feuilles::fermer(reglages);
            panneau.fil()->quitter();
            continue;
        }
        // « Renommer » : la feuille des réglages laisse place au renommage, le titre neuf revient au fil.
        renommer->click();
        // Destroyed or merely hidden, the settings sheet counts as gone; the test does not depend
        // on which one happens.
        ASSERT_TRUE(Tests::attendreQue([&] { return !reglages || !reglages->isVisible(); }));
        RenommageDeFil* renommage = nullptr;
        ASSERT_TRUE(Tests::attendreQue([&] {
            renommage = panneau.findChild<RenommageDeFil*>(u"renommage"_qs);
            return renommage != nullptr;
        }));
        renommage->definirTitre(u"Emménagement"_qs);
        renommage->enregistrer();
        // The title is read on the thread's detail, not in the sheet, so the wait ends when the
        // renaming has come back to the thread.
        ASSERT_TRUE(Tests::attendreQue(
            [&] { return panneau.fil()->detail() && panneau.fil()->detail()->title == u"Emménagement"_qs; }, 5000));
        panneau.fil()->quitter();
    }
}
