// La vue d'un fil dans une vraie fenêtre, contre la doublure : l'ouverture
// arrive en bas, une rangée inchangée survit aux relectures (sa carte dépliée
// aussi), la question part du composeur (vide, blancs, échec qui la rend), la
// réponse en cours grandit à sa place puis cède la sienne au message, les
// lignes d'échec, la place du composeur et les pièces de l'hôte ; rendus.

#include "Core/Editeur/SignalementDeNote.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/ChatView/BoutonDeLaNote.h"
#include "UI/DiscussionVue/AncrageDuFil.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/Editeur/SignalementSheet.h"
#include "UI/MessageVue/CarteSources.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/MessageVue.h"
#include "UI/MessageVue/PiecesDeQuestion.h"
#include "UI/MessageVue/PiecesDesCartes.h"
#include "UI/MessageVue/PiedDeReponse.h"
#include "UI/RecitDActivite/ActivityRecitView.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

using J = nlohmann::ordered_json;
// The refusal test scripts its 503 on this path for POST; the other tests let the double answer
// their turns by itself.
const std::string cheminTour = "/api/assistant/chat";

// Tests built on this fixture create the thread, then the composer state, then the view. C++
// destroys locals in reverse order, so the view goes before the two objects whose addresses it was
// given; keep that order when adding a test.
class DiscussionVueTest : public BancSession {
public:
    // Une conversation de `n` messages ; la dernière réponse cite une source.
    void deposer(int n, const std::function<void(J&)>& retouche = {}) {
        // Ids follow the position and roles alternate from a question: deposer(4) gives m0 and m2
        // to the user, m1 and m3 to the assistant. Tests index messages by position and rely on
        // this parity.
        J messages = J::array();
        for (int i = 0; i < n; ++i) {
            const bool question = i % 2 == 0;
            J m = {{"id", "m" + std::to_string(i)},
                   {"role", question ? "user" : "assistant"},
                   {"content", question ? "Question " + std::to_string(i)
                                        : "Réponse " + std::to_string(i) + ". La salle, l'équipe et les accès "
                                                                           "se préparent dans cet ordre."},
                   {"files", J::array()},
                   {"position", i}};
            // The source lands on the last message only when n is even: deposer(12) puts it on
            // m11, while an odd n ends on a question and no message gets one.
            if (!question && i == n - 1)
                m["sources"] = J::array({{{"n", 1}, {"knowledge_base", "rh"}, {"document", "Guide RH"}}});
            messages.push_back(m);
        }
        // The hook runs once the array is complete and before it is serialized, so it can
        // overwrite any field by index, such as messages[3].
        if (retouche)
            retouche(messages);
        // Depositing again under the same path is how a test changes what the next reload will
        // read, without touching the thread already open.
        serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                                {"proprietaire", idCompte},
                                                {"title", "Déménagement"},
                                                {"updatedAt", "2026-01-01T10:00:00Z"},
                                                {"origin", "assistant"},
                                                {"messages", messages},
                                                {"enAttente", J::array()}})
                                                 .dump());
    }
    double distance(DiscussionVue& v) { return v.defilement()->distanceDuBas(); }
};

// Uses the same id scheme as deposer, so idsDeMessages(12) is m0 to m11 in display order.
QStringList idsDeMessages(int n) {
    QStringList ids;
    for (int i = 0; i < n; ++i)
        ids << u"m"_qs + QString::number(i);
    return ids;
}

}  // namespace

// One thread goes through a whole turn here, and each stage starts from the state left by the one
// before: the source card opened early on, for instance, belongs to the row whose identity is
// checked again after the turn ends.
TEST_F(DiscussionVueTest, ouvertureRelecturesEtReponseEnCours) {
    connecter();
    deposer(12);
    serveur.deposer("/tour", J({{"scripte", true}, {"mode", "file"}}).dump());
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    // Counts the calls to the header factory. The lambda captures it by reference, so it has to be
    // declared before the view that may call it.
    int enTetes = 0;
    PiecesDeLHote pieces;
    pieces.enTete = [&] {
        ++enTetes;
        return new QLabel(u"En-tête"_qs);
    };
    // The label carries the message id, which lets the end of the test tell which answer the
    // host's piece sits under, and that it has left the former one.
    pieces.sousLaReponse = [](const Message& m) { return new QLabel(u"Sous "_qs + m.id); };
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran, pieces);
    auto* composeur = new QLabel(u"Composeur"_qs);
    // Placing the composer makes the view its parent, as checked just below, so Qt deletes the
    // label with the view and the test must not.
    vue.placerComposeur(composeur);
    EXPECT_EQ(vue.composeur(), composeur);
    EXPECT_EQ(composeur->parentWidget(), &vue);
    EXPECT_EQ(enTetes, 1);
    vue.resize(720, 520);
    vue.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue.isVisible(); }));
    attendre(fil.ouvrirLeFil(session.get()));
    // Time is driven by the test: a delay of the anchor elapses only when the clock is advanced.
    // The events are then left to run before the distance is read.
    horloge.avancer(AncrageDuFil::delaiSecondBas);
    laisserTourner();
    EXPECT_FALSE(vue.attenteDOuverture()->isVisible());
    EXPECT_EQ(vue.ordre(), idsDeMessages(12));
    EXPECT_EQ(distance(vue), 0) << "l'ouverture arrive en bas";
    EXPECT_TRUE(vue.message(u"m0"_qs)->estUneQuestion());
    EXPECT_FALSE(vue.message(u"m1"_qs)->estUneQuestion());

    // Une relecture : les rangées inchangées sont les mêmes, la carte dépliée le reste.
    MessageVue* derniere = vue.message(u"m11"_qs);
    ASSERT_NE(derniere, nullptr);
    ASSERT_NE(derniere->corps()->sources(), nullptr);
    // Opening the card gives the row a state found nowhere in the deposited data, so a row rebuilt
    // from that data would come back with its card closed.
    derniere->corps()->sources()->entete()->click();
    ASSERT_TRUE(derniere->corps()->sources()->ouverte());
    // Nothing was deposited since the opening, so the reload reads the same messages.
    attendre(fil.recharger(true));
    EXPECT_EQ(vue.message(u"m11"_qs), derniere);
    EXPECT_TRUE(derniere->corps()->sources()->ouverte());

    // Des blancs seuls : rien ne part, le texte reste.
    saisie.definirTexte(u"  \n "_qs);
    // A refused send returns false and leaves the text exactly as typed, spaces and line break
    // included; it isn't trimmed.
    EXPECT_FALSE(vue.envoyer());
    EXPECT_EQ(saisie.texte(), u"  \n "_qs);

    // La question part du composeur, qui se vide ; la réponse grandit à sa place.
    saisie.definirTexte(u"Et ensuite ?"_qs);
    ASSERT_TRUE(vue.envoyer());
    // Both checks run before the test gives control back to the event loop: the composer is
    // emptied and the provisional row is there without waiting for the service.
    EXPECT_TRUE(saisie.texte().isEmpty());
    EXPECT_TRUE(vue.ordre().contains(DiscussionVue::idProvisoire));
    // The send is awaited first so that the clock advance below counts for the polling of the
    // answer, not for the send.
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi(); }));
    horloge.avancer(FilDeDiscussion::intervalleDeSondage);
    // The answer reaches the view through the event loop, so its row is awaited. qobject_cast
    // gives null for an absent row as for another kind of widget, and the condition then just
    // stays false until the right row has text.
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* c = qobject_cast<CorpsDeReponse*>(vue.rangee(DiscussionVue::idEnCours));
        return c && c->texte();
    }));
    auto* enCours = qobject_cast<CorpsDeReponse*>(vue.rangee(DiscussionVue::idEnCours));
    // The answer in progress must be the very last row. An absent id would give -1, which can't
    // match here since the order isn't empty.
    EXPECT_EQ(vue.ordre().indexOf(DiscussionVue::idEnCours), vue.ordre().size() - 1);
    ASSERT_NE(enCours->ligneDAttente(), nullptr);
    // The text is copied before the clock moves, because the wait that follows ends on a
    // difference from it. Without that wait the identity check could pass before the answer had
    // grown at all.
    const auto texte = fil.detail()->runStatus->text;
    horloge.avancer(FilDeDiscussion::intervalleDeSondage);
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.detail()->runStatus->text != texte; }));
    EXPECT_EQ(vue.rangee(DiscussionVue::idEnCours), enCours) << "la réponse en cours grandit sur place";
    // The scroll to the bottom is animated, so its full duration has to elapse before a distance
    // of 0 can be expected.
    horloge.avancer(AncrageDuFil::dureeVersLeBas);
    laisserTourner();
    EXPECT_EQ(distance(vue), 0) << "la réponse qui grandit reste en vue";

    // La fin du tour : la réponse devient un message, et la pièce de l'hôte passe sous elle.
    for (int i = 0; i < 40 && fil.enCours(); ++i) {
        horloge.avancer(FilDeDiscussion::intervalleDeSondage);
        laisserTourner(50);
    }
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.enCours(); }));
    EXPECT_FALSE(vue.ordre().contains(DiscussionVue::idEnCours));
    EXPECT_FALSE(vue.ordre().contains(DiscussionVue::idProvisoire));
    // This is a reference into the thread's own list, so it must not be used past a reload that
    // could replace that list.
    const Message& fin = fil.detail()->messages.last();
    EXPECT_FALSE(fin.estDeLUtilisateur());
    ASSERT_NE(vue.message(fin.id), nullptr);
    EXPECT_EQ(vue.message(u"m11"_qs), derniere);
    // findChildren searches at every depth, so the labels placed under answers are found wherever
    // their row holds them. The new answer must have its label, and the one for m11 must be gone
    // although its row is still the same widget.
    const auto sous = vue.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(sous.begin(), sous.end(), [&](QLabel* l) { return l->text() == u"Sous "_qs + fin.id; }));
    EXPECT_FALSE(std::any_of(sous.begin(), sous.end(), [](QLabel* l) { return l->text() == u"Sous m11"_qs; }));
}

// Un sondage relit tout le fil : une réponse qui a changé se met à jour dans sa
// rangée (ses cartes gardent leur état) ; un message relu à l'identique (son récit
// a des identités neuves) garde la sienne, comme ses voisins, et le fil garde
// alors la liste montrée.
TEST_F(DiscussionVueTest, uneRelectureNeRefaitQueLesMessagesChanges) {
    connecter();
    // Message 3 is an assistant answer, as its index is odd. It gets a one-thought activity and a
    // footprint so that the cases below have a nested value to alter.
    const auto avecRecit = [](J& messages) {
        messages[3]["activity"] = {{"groups", J::array({{{"thought", "Je cherche le guide."}}})}};
        messages[3]["footprint"] = {{"co2Grams", 0.5}, {"costEur", 0.01}};
    };
    // The flag refaite is about the data, not the widget: true means the thread takes the reread
    // list, false that it keeps the one shown. The row of m3 must be the same object in both
    // cases.
    struct Cas {
        const char* nom;
        std::function<void(J&)> retouche;
        bool refaite;
    };
    // Each altering case touches one part of message 3, so a failure points at the part that the
    // comparison of messages overlooked. The nested ones matter most, since the text of the answer
    // stays equal there.
    const std::vector<Cas> cas = {
        {"rien n'a changé", [](J&) {}, false},
        {"le texte", [](J& m) { m[3]["content"] = "Réponse 3, revue."; }, true},
        {"la pensée du récit", [](J& m) { m[3]["activity"]["groups"][0]["thought"] = "Je lis le guide."; }, true},
        {"un groupe de plus au récit",
         [](J& m) { m[3]["activity"]["groups"].push_back({{"thought", "Puis j'écris."}}); }, true},
        {"l'empreinte", [](J& m) { m[3]["footprint"]["co2Grams"] = 0.75; }, true},
        {"une source", [](J& m) {
             // With six messages only m5 is deposited with a source, so this gives m3 its first
             // one: the card has to appear inside a row that was built without it.
             m[3]["sources"] = J::array({{{"n", 1}, {"knowledge_base", "rh"}, {"document", "Guide RH"}}});
         }, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The previous case left its altered version on the double, so every case starts by
        // depositing the reference thread again.
        deposer(6, avecRecit);
        FilDeDiscussion fil(u"c1"_qs);
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {});
        vue.resize(720, 900);
        vue.show();
        attendre(fil.ouvrirLeFil(session.get()));
        laisserTourner();
        // A QPointer becomes null when its widget is deleted. A raw pointer could still compare
        // equal if a rebuilt row happened to be allocated at the same address.
        QPointer<MessageVue> question = vue.message(u"m2"_qs);
        QPointer<MessageVue> reponse = vue.message(u"m3"_qs);
        ASSERT_TRUE(question && reponse);
        // QList shares its data implicitly, so this copy is a witness: isSharedWith stays true as
        // long as the thread holds the very same list data, and turns false once it takes a new
        // list, even one with equal contents.
        const QList<Message> montres = fil.detail()->messages;
        // The same base is applied before the alteration, so the first case deposits exactly what
        // was already shown and the others differ by their alteration alone.
        deposer(6, [&](J& m) {
            avecRecit(m);
            c.retouche(m);
        });
        attendre(fil.recharger(true));
        laisserTourner();
        // Relus à l'identique, le fil garde les messages montrés ; un champ changé, il prend les relus.
        EXPECT_EQ(fil.detail()->messages.isSharedWith(montres), !c.refaite);
        EXPECT_EQ(vue.message(u"m2"_qs), question.data());
        EXPECT_EQ(vue.message(u"m3"_qs), reponse.data());
        // If the row had vanished, both sides of the comparison above would be null and would
        // match. This assertion rules that out before the pointer is used.
        ASSERT_TRUE(vue.message(u"m3"_qs));
        // Keeping the row isn't enough: it must also hold the message the thread now has. In the
        // text case both sides read "Réponse 3, revue."
        EXPECT_EQ(vue.message(u"m3"_qs)->message().content, fil.detail()->messages[3].content);
        EXPECT_EQ(vue.message(u"m3"_qs)->message().footprint, fil.detail()->messages[3].footprint);
        // The card exists exactly when the message has sources, so here it is expected in the last
        // case and absent in the five others.
        EXPECT_EQ(reponse->corps()->sources() != nullptr, fil.detail()->messages[3].sources.has_value());
        vue.hide();
    }
}

// La réponse en cours, relue à chaque sondage du service avec son récit : le
// récit reste le même, son geste déplié le reste, la ligne en vol aussi.
TEST_F(DiscussionVueTest, leRecitDeLaReponseEnCoursGardeSonPliAuxSondages) {
    // The factory is installed on the class, not on one view, so it has to be there before the
    // answer row is built, and it stays in place for later tests until it is replaced.
    CorpsDeReponse::installerFabriqueDActivite(&ActivityRecitView::fabriquer);
    connecter();
    deposer(2);
    // The text must still be growing at the polls made after the first one, so the turn is cut
    // into eight pieces rather than left short.
    J morceaux = J::array();
    for (int i = 0; i < 8; ++i)
        morceaux.push_back("Morceau " + std::to_string(i) + ". ");
    serveur.deposer("/tour", J({{"scripte", true},
                                {"mode", "file"},
                                {"morceaux", morceaux},
                                {"activiteEnCours", "demonstration"},
                                {"activite", "demonstration"}})
                                 .dump());
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {});
    vue.resize(720, 900);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    laisserTourner();
    saisie.definirTexte(u"Prépare le déménagement"_qs);
    ASSERT_TRUE(vue.envoyer());
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi(); }));
    // The lookup is done afresh on each call so that a replaced row or account would show up as
    // another pointer. It gives null while the row, or its account, doesn't exist yet.
    const auto recitEnCours = [&]() -> ActivityRecitView* {
        auto* c = qobject_cast<CorpsDeReponse*>(vue.rangee(DiscussionVue::idEnCours));
        return c ? qobject_cast<ActivityRecitView*>(c->recit()) : nullptr;
    };
    horloge.avancer(FilDeDiscussion::intervalleDeSondage);
    ASSERT_TRUE(Tests::attendreQue([&] { return recitEnCours() && !recitEnCours()->gestes().isEmpty(); }));
    ActivityRecitView* recit = recitEnCours();
    // QList::value returns null instead of failing when the list is empty; the wait above has
    // already ensured that there is a first entry.
    RecitDActivite::GesteDuRecit* geste = recit->gestes().value(0);
    ASSERT_TRUE(geste->entete());
    // A real press and release are sent to the header, so the opening goes through the same event
    // path as a user's click.
    QTest::mouseClick(geste->entete(), Qt::LeftButton);
    ASSERT_TRUE(geste->ouvert());
    RecitDActivite::AgentEnVol* enVol = recit->enVol();
    ASSERT_TRUE(enVol);

    // Deux sondages de plus : le texte a grandi, le récit est resté le même.
    for (int n = 0; n < 2; ++n) {
        // Taken before the poll, so that the wait proves a new text came in. Otherwise the
        // pointers would be compared around a poll that changed nothing.
        const auto texte = fil.detail()->runStatus->text;
        horloge.avancer(FilDeDiscussion::intervalleDeSondage);
        ASSERT_TRUE(Tests::attendreQue([&] { return fil.detail()->runStatus->text != texte; }));
        laisserTourner();
        // This one is an assertion because the lines below go through the saved pointers, which
        // would dangle if the account had been rebuilt.
        ASSERT_EQ(recitEnCours(), recit);
        EXPECT_EQ(recit->gestes().value(0), geste);
        EXPECT_TRUE(geste->ouvert());
        EXPECT_EQ(recit->enVol(), enVol);
    }
    // An empty function takes the factory out, so that tests run afterwards don't build activity
    // accounts they didn't ask for.
    CorpsDeReponse::installerFabriqueDActivite({});
}

// Un fil court dans une grande fenêtre : chaque rangée garde sa hauteur et
// l'écart entre deux rangées est celui de la variante ; à l'écran le fil se
// pose en haut, dans le panneau en bas ; dans la question, l'avatar, la bulle
// et ses actions se suivent sans vide.
TEST_F(DiscussionVueTest, unFilCourtGardeLaHauteurDeSesRangees) {
    connecter();
    deposer(2);
    // Lengths are in pixels; enHaut says which edge of the view the margin is measured from.
    struct Cas {
        const char* nom;
        VarianteDuFil variante;
        int largeur;
        int ecart;
        bool enHaut;
        int marge;  // au-dessus en haut, au-dessous en bas
    };
    for (const Cas& c : {Cas{"écran", VarianteDuFil::ecran, 900, 48, true, 16},
                         Cas{"panneau", VarianteDuFil::panneau, 420, 14, false, 4}}) {
        SCOPED_TRACE(c.nom);
        FilDeDiscussion fil(u"c1"_qs);
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), c.variante);
        // The window is far taller than two short messages, which leaves spare height that a wrong
        // layout would hand to the rows or to the gap between them.
        vue.resize(c.largeur, 1000);
        vue.show();
        attendre(fil.ouvrirLeFil(session.get()));
        laisserTourner();
        // Layout requests are posted events. Sending them now, for all receivers, settles the
        // geometry before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        MessageVue* question = vue.message(u"m0"_qs);
        MessageVue* reponse = vue.message(u"m1"_qs);
        ASSERT_TRUE(question && reponse);
        for (MessageVue* m : {question, reponse}) {
            // A row whose text wraps has a height that depends on its width, so that height is
            // asked for at the actual width; otherwise the size hint applies. A row stretched to
            // fill the window would exceed it.
            const int propre = m->hasHeightForWidth() ? m->heightForWidth(m->width()) : m->sizeHint().height();
            EXPECT_EQ(m->height(), propre) << m->message().id.toStdString();
        }
        // QRect::bottom() is top + height - 1, hence the extra - 1. With a question at 16 and 60
        // high, bottom is 75; an answer at 124 gives 124 - 75 - 1 = 48.
        EXPECT_EQ(reponse->geometry().top() - question->geometry().bottom() - 1, c.ecart);
        QWidget* colonne = question->parentWidget();
        const QRect visible = QRect(QPoint(0, 0), vue.zone()->viewport()->size());
        // Row geometry is relative to the column, so both corners are mapped to the viewport,
        // where the scroll position and the placing of a short thread are taken into account.
        const QRect dansLaVue(colonne->mapTo(vue.zone()->viewport(), question->geometry().topLeft()),
                              colonne->mapTo(vue.zone()->viewport(), reponse->geometry().bottomRight()));
        if (c.enHaut)
            EXPECT_EQ(dansLaVue.top(), c.marge);
        else
            EXPECT_EQ(visible.bottom() - dansLaVue.bottom(), c.marge);
        // Gives a top edge in the question's own coordinates, so nested widgets with different
        // parents can be compared.
        const auto haut = [&](QWidget* w) { return w->mapTo(question, QPoint(0, 0)).y(); };
        ASSERT_TRUE(question->bulle() && question->actionsDeQuestion() && question->rangee()->avatar());
        EXPECT_EQ(haut(question->bulle()), 0);
        EXPECT_EQ(haut(question->rangee()->avatar()), 2);
        // Height is used here rather than bottom(), so no pixel has to be corrected: a bubble at 0
        // and 40 high with actions at 46 gives 46 - 0 - 40 = 6.
        EXPECT_EQ(haut(question->actionsDeQuestion()) - haut(question->bulle()) - question->bulle()->height(), 6);
        fil.quitter();
    }
}

// Un fil de longues réponses : seules les rangées proches de la vue se
// bâtissent ; celles du haut attendent, se bâtissent quand la liste y monte
// ou qu'on les atteint, et une rangée bâtie survit aux relectures.
TEST_F(DiscussionVueTest, unLongFilNeBatitQueLesRangeesProchesDeLaVue) {
    connecter();
    // Exactly one page, so the opening loads the whole thread and a row that isn't built is one
    // that waits, not one left on the service.
    const int n = int(FilDeDiscussion::taillePage);
    J messages = J::array();
    // Forty list lines make each answer much taller than the 520-pixel window, so a few answers
    // are enough to put a row far from the view.
    std::string longue;
    for (int l = 0; l < 40; ++l)
        longue += "- Une ligne de la réponse, assez longue pour tenir sur toute la largeur de la colonne.\n";
    for (int i = 0; i < n; ++i)
        messages.push_back({{"id", "m" + std::to_string(i)},
                            {"role", i % 2 == 0 ? "user" : "assistant"},
                            {"content", i % 2 == 0 ? "Question " + std::to_string(i) : longue},
                            {"files", J::array()},
                            {"position", i}});
    serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                            {"proprietaire", idCompte},
                                            {"title", "Déménagement"},
                                            {"updatedAt", "2026-01-01T10:00:00Z"},
                                            {"origin", "assistant"},
                                            {"messages", messages},
                                            {"enAttente", J::array()}})
                                             .dump());
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(720, 520);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    horloge.avancer(AncrageDuFil::delaiSecondBas);
    laisserTourner();
    const QString premier = u"m0"_qs, dernier = u"m"_qs + QString::number(n - 1);
    ASSERT_EQ(vue.ordre().size(), n);
    EXPECT_EQ(distance(vue), 0) << "l'ouverture arrive en bas";
    EXPECT_TRUE(vue.rangeeBatie(dernier));
    EXPECT_FALSE(vue.rangeeBatie(premier)) << "loin de la vue, elle attend";
    // Remembered to check that a built row is kept as the same widget and not built again at the
    // reload.
    QWidget* bas = vue.rangee(dernier);
    attendre(fil.recharger(true));
    EXPECT_EQ(vue.rangee(dernier), bas) << "bâtie, elle survit à la relecture";
    EXPECT_FALSE(vue.rangeeBatie(premier));

    // La liste monte au haut : les premières se bâtissent, le haut reste au haut.
    vue.zone()->verticalScrollBar()->setValue(0);
    laisserTourner();
    EXPECT_TRUE(vue.rangeeBatie(premier));
    EXPECT_EQ(vue.zone()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(vue.ancrage()->suivreLeBas());

    // Atteindre une réponse qui attend encore : elle se bâtit et vient en vue.
    vue.zone()->verticalScrollBar()->setValue(vue.zone()->verticalScrollBar()->maximum());
    laisserTourner();
    // The index is odd, hence an answer, when n / 2 is even: a page of 20 would give m9, halfway
    // between the rows built at either end.
    const QString milieu = u"m"_qs + QString::number(n / 2 - 1);
    // A precondition: if this row were already built, reaching it would prove nothing about
    // building on demand.
    ASSERT_FALSE(vue.rangeeBatie(milieu));
    vue.ancrage()->atteindre(milieu);
    laisserTourner();
    ASSERT_TRUE(vue.rangeeBatie(milieu));
    const auto haut = vue.defilement()->hautDe(milieu);
    ASSERT_TRUE(haut.has_value());
    EXPECT_EQ(*haut, 0) << "plus haute que la vue : par son haut";
    fil.quitter();
}

// Le contenu qui grandit sous la vue ne repeint pas les rangées montrées : seule
// sa part neuve se peint ; une rangée montrée qui change se repeint, elle.
TEST_F(DiscussionVueTest, unContenuQuiGranditSousLaVueNeRepeintPasLesRangeesMontrees) {
    connecter();
    deposer(12);
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(720, 420);
    vue.show();
    // Paint events need an exposed window. Without this wait a count of zero could simply mean
    // that nothing was being painted.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue.windowHandle() && vue.windowHandle()->isExposed(); }));
    attendre(fil.ouvrirLeFil(session.get()));
    horloge.avancer(AncrageDuFil::delaiSecondBas);
    laisserTourner();
    QScrollBar* barre = vue.zone()->verticalScrollBar();
    ASSERT_GT(barre->maximum(), 0);
    // Scrolling to the top shows m0 and leaves m11 below the view, so the row that will grow and
    // the row being watched are at opposite ends.
    barre->setValue(0);
    laisserTourner();
    MessageVue* haut = vue.message(u"m0"_qs);
    MessageVue* bas = vue.message(u"m11"_qs);
    ASSERT_TRUE(haut && haut->bulle() && bas && bas->corps()->sources());
    ASSERT_GT(bas->mapTo(vue.zone()->viewport(), QPoint(0, 0)).y(), vue.zone()->viewport()->height())
        << "la dernière réponse est sous la vue";

    // Adds one for each Paint event, the comparison counting as 0 or 1, and lets every event go on
    // to the widget, so watching doesn't change the drawing.
    struct Peintures final : QObject {
        int n = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return QObject::eventFilter(o, e);
        }
    } peintures;
    // Installed once the scrolling has settled, so the paints it caused aren't counted.
    haut->bulle()->installEventFilter(&peintures);
    const int hauteur = vue.zone()->widget()->height();
    bas->corps()->sources()->entete()->click();
    // Le dépli glisse pas à pas jusqu'à sa hauteur.
    for (int t = 0; t <= PliDeCarte::duree; t += 25) {
        horloge.avancer(25);
        laisserTourner();
    }
    ASSERT_GT(vue.zone()->widget()->height(), hauteur) << "les sources dépliées font grandir le contenu";
    EXPECT_EQ(barre->value(), 0);
    EXPECT_EQ(peintures.n, 0) << "la bulle montrée, inchangée, ne se repeint pas";

    // A control for the zero above: an explicit update must be counted, which shows that the
    // filter was really listening.
    haut->bulle()->update();
    laisserTourner();
    EXPECT_GT(peintures.n, 0) << "une rangée montrée qui change se repeint";
    fil.quitter();
}

// One thread and one view serve all the cases in turn. Each scripts a 503, sends, and checks both
// what the composer holds afterwards and the error row at the end of the thread.
TEST_F(DiscussionVueTest, unEnvoiRefuseRendLaQuestionAuComposeurVide) {
    connecter();
    deposer(2);
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::panneau);
    vue.resize(420, 520);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    struct Cas {
        const char* nom;
        std::optional<QString> donne;  // un texte donné : le composeur n'est pas touché
        // Put into the composer just after the send; empty means that nothing was typed.
        QString tapeEntreTemps;
        QString attendu;
    };
    const QString refus = u"Le service est indisponible."_qs;
    // In the first case the send empties the composer and the failure puts "Une question" back. In
    // the second "Autre" is there by then, so the question isn't put over it. In the third
    // "Continue." is what goes out, and "Brouillon" never leaves the composer.
    for (const Cas& c : {Cas{"composeur resté vide : la question revient", std::nullopt, {}, u"Une question"_qs},
                         Cas{"texte tapé entre-temps : il reste", std::nullopt, u"Autre"_qs, u"Autre"_qs},
                         Cas{"texte donné : le composeur reste tel quel", u"Continue."_qs, {}, u"Brouillon"_qs}}) {
        SCOPED_TRACE(c.nom);
        ReponseScriptee r;
        r.statut = 503;
        // The error text of the body is what the user must be able to read: the error row is
        // expected to carry it unchanged as its accessible name.
        r.corps = J({{"error", refus.toStdString()}}).dump();
        serveur.scripter("POST", cheminTour, r);
        saisie.definirTexte(c.donne ? u"Brouillon"_qs : u"Une question"_qs);
        // With nullopt the view sends the composer's text; with a value it sends that value
        // instead.
        ASSERT_TRUE(vue.envoyer(c.donne));
        // The test hasn't gone back to its event loop since the send, so this text is in place
        // when the failure gets handled.
        if (!c.tapeEntreTemps.isEmpty())
            saisie.definirTexte(c.tapeEntreTemps);
        // Both conditions count: the send is over and the thread has recorded its error. The
        // composer is read only after that.
        ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi() && fil.erreur(); }));
        laisserTourner();
        EXPECT_EQ(saisie.texte(), c.attendu);
        // L'échec se lit au bout du fil.
        ASSERT_TRUE(vue.ordre().contains(DiscussionVue::idErreur));
        EXPECT_EQ(vue.rangee(DiscussionVue::idErreur)->accessibleName(), refus);
    }
}

// Produces one picture per aspect of a thread with an answer in progress. The assertions cover the
// steps that lead to the picture, not its pixels.
TEST_F(DiscussionVueTest, planche) {
    connecter();
    deposer(4);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        serveur.deposer("/tour", J({{"scripte", true}, {"mode", "file"}}).dump());
        FilDeDiscussion fil(u"c1"_qs);
        SaisieDuFil saisie;
        Rendus::Feuille f(aspect);
        auto* pile = new QVBoxLayout(&f);
        pile->setContentsMargins(0, 0, 0, 0);
        // The sheet is the parent of the view and is declared after the thread and the composer
        // state, so it deletes the view while both still exist.
        auto* vue = new DiscussionVue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {}, &f);
        pile->addWidget(vue);
        f.resize(760, 900);
        f.show();
        attendre(fil.ouvrirLeFil(session.get()));
        saisie.definirTexte(u"Et ensuite ?"_qs);
        ASSERT_TRUE(vue->envoyer());
        ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi(); }));
        horloge.avancer(FilDeDiscussion::intervalleDeSondage);
        ASSERT_TRUE(Tests::attendreQue([&] {
            auto* c = qobject_cast<CorpsDeReponse*>(vue->rangee(DiscussionVue::idEnCours));
            return c && c->texte();
        }));
        // The scroll animation is run to its end, otherwise the picture would catch the thread on
        // its way to the bottom.
        horloge.avancer(AncrageDuFil::dureeVersLeBas);
        laisserTourner();
        Rendus::ecrire(&f, "fil-" + Rendus::nomAspect(aspect));
        fil.quitter();
    }
}

TEST_F(DiscussionVueTest, lesMessagesPrecedentsGardentLeurMargeEtLeurEncre) {
    connecter();
    deposer(30);  // plus d'une page : des messages précédents existent
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre})
        for (const auto& [variante, marge] :
             {std::pair{VarianteDuFil::ecran, 8}, std::pair{VarianteDuFil::panneau, 6}}) {
            SCOPED_TRACE(variante == VarianteDuFil::ecran ? "écran" : "panneau");
            FilDeDiscussion fil(u"c1"_qs);
            SaisieDuFil saisie;
            Rendus::Feuille f(aspect);
            auto* pile = new QVBoxLayout(&f);
            pile->setContentsMargins(0, 0, 0, 0);
            auto* vue = new DiscussionVue(&fil, &saisie, session.get(), variante, {}, &f);
            pile->addWidget(vue);
            f.resize(520, 420);
            f.show();
            attendre(fil.ouvrirLeFil(session.get()));
            laisserTourner();
            QAbstractButton* anciens = vue->boutonAnciens();
            ASSERT_TRUE(anciens->isVisible());
            // Derived from the font instead of a fixed height, so it holds on any machine: a font
            // 17 high gives 17 + 2 * 8 = 33 in the screen variant and 29 in the panel.
            EXPECT_EQ(anciens->height(), QFontMetrics(anciens->font()).height() + 2 * marge);
            // The colour is resolved for the button itself, so the same check holds in both
            // aspects.
            EXPECT_EQ(anciens->palette().color(QPalette::ButtonText), Theme::couleur(&Palette::encreAttenuee, anciens));
            if (variante == VarianteDuFil::ecran) {
                // Le haut de la colonne, où qu'en soit le défilement.
                QWidget* contenu = vue->zone()->widget();
                // The button's area with 24 pixels of context above and below: the origin moves up
                // by 24, so the height grows by 48.
                const QRect haut(anciens->mapTo(contenu, QPoint(0, -24)), anciens->size() + QSize(0, 48));
                // Twice the pixels with a ratio of 2 keeps logical coordinates unchanged and gives
                // a sharper picture.
                QImage image(haut.size() * 2, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(2);
                // A new QImage has undefined contents, and rendering with DrawChildren alone
                // doesn't paint the widget's background, so the ground has to be filled first.
                image.fill(Theme::couleur(&Palette::fond, &f));
                // The region's top left corner lands on the image's origin, so no offset is needed
                // even though the region starts elsewhere in the content.
                contenu->render(&image, QPoint(), QRegion(haut), QWidget::DrawChildren);
                EXPECT_TRUE(image.save(Rendus::dossier() + u"/fil-messages-precedents-"_qs + Rendus::nomAspect(aspect) +
                                       u".png"_qs));
            }
            fil.quitter();
        }
}

TEST_F(DiscussionVueTest, ajoutALaNoteOffertEtRepriseDepuisUneQuestion) {
    connecter();
    deposer(4);
    // The button is recognised by its accessible name. A missing row or a row without a foot
    // counts as not offering it.
    const auto ajoutOffert = [](MessageVue* v) {
        if (!v || !v->pied())
            return false;
        const auto boutons = v->pied()->boutons();
        return std::any_of(boutons.begin(), boutons.end(),
                           [](QAbstractButton* b) { return b->accessibleName() == u"Ajouter à la note"_qs; });
    };
    struct Cas {
        const char* nom;
        bool ancre;
        bool peutAjouter;
        bool sousLaReponse;
        bool premiere;  // m1
        bool derniere;  // m3
    };
    // The button needs both an anchored thread and a gate that allows adding. When the host offers
    // the action under the last answer, m3 gives it up while m1 keeps it.
    for (const Cas& c : {Cas{"sans note", false, true, false, false, false},
                         Cas{"la porte refuse", true, false, false, false, false},
                         Cas{"une note", true, true, false, true, true},
                         Cas{"l'hôte l'offre sous la dernière", true, true, true, true, false}}) {
        SCOPED_TRACE(c.nom);
        FilDeDiscussion fil(u"c1"_qs, c.ancre ? std::optional(AncreDeDiscussion{u"n1"_qs}) : std::nullopt);
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::panneau);
        PorteDeLaNote porte;
        porte.noteId = u"n1"_qs;
        porte.peutAjouter = c.peutAjouter;
        // Gate and host option are set before the thread opens, so the rows are built knowing
        // them.
        vue.definirPorte(porte);
        vue.definirAjoutSousLaReponse(c.sousLaReponse);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(vue.ordre().size(), 4);
        EXPECT_EQ(ajoutOffert(vue.message(u"m1"_qs)), c.premiere);
        EXPECT_EQ(ajoutOffert(vue.message(u"m3"_qs)), c.derniere);
        fil.quitter();
    }

    // Reprendre depuis une question : le fil s'arrête avant elle, son texte revient au composeur,
    // devant ce que l'utilisateur y avait écrit et joint, qui reste.
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    saisie.definirTexte(u"Et aussi le budget"_qs);
    saisie.definirPieces({PieceJointe{QUuid::createUuid(), u"notes.txt"_qs, u"text/plain"_qs, "abc"}});
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    attendre(fil.ouvrirLeFil(session.get()));
    const auto boutons = vue.message(u"m2"_qs)->actionsDeQuestion()->boutons();
    // Asserted before indexing, since the resume action is taken by its position, second of the
    // two.
    ASSERT_EQ(boutons.size(), 2);
    EXPECT_EQ(boutons[1]->accessibleName(), u"Reprendre depuis ce message"_qs);
    boutons[1]->click();
    // Text and order are checked right after the click, before any wait: "Question 2" comes first,
    // a blank line separates it from the draft, and the thread is cut to m0 and m1. The request to
    // the service is awaited only afterwards.
    EXPECT_EQ(saisie.texte(), u"Question 2\n\nEt aussi le budget"_qs);
    ASSERT_EQ(saisie.pieces().size(), 1);
    EXPECT_EQ(saisie.pieces()[0].nom, u"notes.txt"_qs);
    EXPECT_EQ(vue.ordre(), (QStringList{u"m0"_qs, u"m1"_qs}));
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/conversations/c1/truncate") == 1; }));
}

// Le pied d'une réponse aux identifiants servis offre son signalement ; la
// feuille s'ouvre une fois et son envoi arrive à la doublure pour cette réponse.
TEST_F(DiscussionVueTest, signalerUneReponseOuvreSaFeuilleEtLEnvoie) {
    connecter();
    // The conversation and the first answer have ids in UUID form, unlike the short ones of the
    // other tests, because the report button depends on it: the answer m9 must have none.
    const std::string conversation = "3f2b6c1e-8d4a-4e7b-9c21-5a6f0e9d1b23";
    const std::string reponse = "7a1d9e40-2b3c-4f5a-8e6d-0c9b8a7f6e51";
    const std::string autre = "m9";  // pas un identifiant servi
    serveur.deposer(
        "/conversations/" + conversation,
        J({{"id", conversation},
           {"proprietaire", idCompte},
           {"title", "Déménagement"},
           {"updatedAt", "2026-01-01T10:00:00Z"},
           {"origin", "assistant"},
           {"messages", J::array({{{"id", "m0"}, {"role", "user"}, {"content", "Question"}, {"files", J::array()}, {"position", 0}},
                                  {{"id", reponse}, {"role", "assistant"}, {"content", "Réponse servie."}, {"files", J::array()}, {"position", 1}},
                                  {{"id", "m2"}, {"role", "user"}, {"content", "Encore"}, {"files", J::array()}, {"position", 2}},
                                  {{"id", autre}, {"role", "assistant"}, {"content", "Autre réponse."}, {"files", J::array()}, {"position", 3}}})},
           {"enAttente", J::array()}})
            .dump());
    FilDeDiscussion fil(QString::fromStdString(conversation));
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    attendre(fil.ouvrirLeFil(session.get()));
    const auto boutonDe = [&](const std::string& id) -> QAbstractButton* {
        MessageVue* m = vue.message(QString::fromStdString(id));
        if (!m || !m->pied())
            return nullptr;
        for (QAbstractButton* b : m->pied()->boutons())
            if (b->accessibleName() == u"Signaler cette réponse"_qs)
                return b;
        return nullptr;
    };
    EXPECT_EQ(boutonDe(autre), nullptr);
    QAbstractButton* signaler = boutonDe(reponse);
    ASSERT_NE(signaler, nullptr);
    // The view has no parent, so it is itself among the top-level widgets and its own sheets turn
    // up twice; hence the check for duplicates. Going through all windows also finds a sheet
    // opened outside the view.
    const auto feuilles = [&] {
        QList<SignalementSheet*> l = vue.findChildren<SignalementSheet*>();
        for (QWidget* w : QApplication::topLevelWidgets())
            for (SignalementSheet* f : w->findChildren<SignalementSheet*>())
                if (!l.contains(f))
                    l << f;
        return l;
    };
    signaler->click();
    signaler->click();  // la feuille ouverte : pas une seconde
    QApplication::processEvents();
    const auto ouvertes = feuilles();
    ASSERT_EQ(ouvertes.size(), 1);
    SignalementDeNote* s = ouvertes.first()->signalement();
    EXPECT_EQ(s->titre(), u"Signaler cette réponse"_qs);
    // The reasons aren't there as soon as the sheet opens, so they are awaited before one is
    // chosen.
    ASSERT_TRUE(Tests::attendreQue([&] { return s->vue().has_value(); }));
    ASSERT_FALSE(s->vue()->motifs.isEmpty());
    s->choisir(s->vue()->motifs.first().id);
    EXPECT_TRUE(attendre(s->envoyer()));
    // Read back from the double, so the check covers what was received: the kind of target and
    // both ids, not just a send that reported success.
    const auto recu = nlohmann::json::parse(serveur.lire("/rapports/signalements/0/cible"));
    EXPECT_EQ(recu["type"], "reponse");
    EXPECT_EQ(recu["conversationId"], conversation);
    EXPECT_EQ(recu["messageId"], reponse);
    // Fermée, la feuille laisse signaler de nouveau.
    ouvertes.first()->window()->close();
    QApplication::processEvents();
    signaler->click();
    QApplication::processEvents();
    // Visible windows are counted rather than sheets, because closing a window hides it without
    // necessarily deleting it, and the closed sheet may still be found.
    const auto visibles = [&] {
        int n = 0;
        for (SignalementSheet* f : feuilles())
            n += f->window()->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visibles(), 1);
    fil.quitter();
}

// Needs neither session nor thread, hence no fixture: the first part turns an anchor into an
// optional link, the second checks the button that shows one.
TEST(LienVersLaNoteTest, ancresEtBouton) {
    struct Cas {
        const char* nom;
        std::optional<AncreDeConversation> ancre;
        std::optional<LienVersLaNote> lien;
    };
    const auto ancre = [](QString type, QString id, QString libelle, bool accessible) {
        return std::optional(AncreDeConversation{std::move(type), std::move(id), std::move(libelle), accessible});
    };
    // A link comes out only for an accessible anchor of type "note" with an id. A missing label
    // isn't a refusal: "Note" stands in for it and the action text goes without a name.
    for (const Cas& c :
         {Cas{"sans ancre", std::nullopt, std::nullopt},
          Cas{"un autre genre", ancre(u"projet"_qs, u"p1"_qs, u"Budget"_qs, true), std::nullopt},
          Cas{"inaccessible", ancre(u"note"_qs, u"n1"_qs, u"Point"_qs, false), std::nullopt},
          Cas{"sans identifiant", ancre(u"note"_qs, QString(), u"Point"_qs, true), std::nullopt},
          Cas{"sans libellé", ancre(u"note"_qs, u"n1"_qs, QString(), true),
              LienVersLaNote{u"n1"_qs, u"Note"_qs, u"Ouvrir la note"_qs}},
          Cas{"avec libellé", ancre(u"note"_qs, u"n1"_qs, u"Point d'équipe"_qs, true),
              LienVersLaNote{u"n1"_qs, u"Point d'équipe"_qs, u"Ouvrir la note Point d'équipe"_qs}}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(LienVersLaNote::depuis(c.ancre), c.lien);
    }
    QStringList ouvertes;
    // Longer than the capsule allows, so the shown text must end with an ellipsis within the
    // maximum width, while the accessible name keeps the whole label.
    const QString longue = u"Un libellé de note beaucoup trop long pour tenir dans la capsule du bouton"_qs;
    BoutonDeLaNote b({u"n1"_qs, longue, u"Ouvrir la note "_qs + longue},
                     [&](const QString& id) { ouvertes << id; });
    EXPECT_LE(b.sizeHint().width(), BoutonDeLaNote::largeurMax);
    EXPECT_TRUE(b.libelleMontre().endsWith(u"…"_qs));
    EXPECT_EQ(b.accessibleName(), u"Ouvrir la note "_qs + longue);
    b.click();
    EXPECT_EQ(ouvertes, QStringList{u"n1"_qs});
    // The callback is empty because this button is never clicked; only its size and its text are
    // read.
    BoutonDeLaNote court({u"n1"_qs, u"Note"_qs, u"Ouvrir la note"_qs}, {});
    EXPECT_LT(court.sizeHint().width(), BoutonDeLaNote::largeurMax);
    EXPECT_EQ(court.libelleMontre(), u"Note"_qs);
}

TEST_F(DiscussionVueTest, leMessageAtteintEstCerne) {
    connecter();
    deposer(6);
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(720, 420);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    laisserTourner();
    EXPECT_FALSE(vue.anneau()->isVisible());
    // The ring is expected as soon as the call returns, with no events run in between.
    vue.ancrage()->atteindre(u"m2"_qs);
    ASSERT_TRUE(vue.anneau()->isVisible());
    // Ring and row are compared in the same coordinates, with 10 pixels more on each side: a row
    // of 600 by 80 at (0, 200) gives a ring of 620 by 100 at (-10, 190).
    EXPECT_EQ(vue.anneau()->geometry(), vue.rangee(u"m2"_qs)->geometry().adjusted(-10, -10, 10, 10));
    // Stopping one unit short of the duration and then adding it pins the boundary: for 2000, the
    // ring is still shown at 1999 and starts to go at 2000.
    horloge.avancer(AncrageDuFil::dureeDuSurlignage - 1);
    EXPECT_TRUE(vue.anneau()->isVisible());
    horloge.avancer(1);
    // Le surlignage fini, l'anneau s'efface en fondu, puis se cache.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue.anneau()->isVisible(); }, 5000));
}
