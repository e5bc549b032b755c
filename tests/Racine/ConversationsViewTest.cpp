// L'écran « Discussions » contre la doublure : ses rangées en sections, le
// clic qui ouvre l'écran de la conversation, la suppression d'une rangée,
// les rendus clair et sombre.

#include "Banc.h"

#include "UI/Cadres/Chrome.h"
#include "UI/ConversationsView/ConversationsView.h"
#include "UI/Theme.h"

#include "Core/Apparence/Toasts.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "UI/Composants/Cartes.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

namespace {

class Discussions_ : public Banc::Racine {};

}  // namespace

TEST_F(Discussions_, desRangeesQuiOuvrentEtSeSuppriment) {
    connecter();
    const QString hier = horloge.maintenant().addDays(-1).toUTC().toString(Qt::ISODate);
    deposerConversation("a1", "Budget 2026", hier.toStdString(),
                        {{"ancre", {{"type", "note"}, {"id", "n1"}, {"libelle", "Point hebdo"}, {"accessible", true}}}});
    deposerConversation("a2", "Compte rendu", horloge.maintenant().toUTC().toString(Qt::ISODate).toStdString());
    // Two levels of optional: the outer one stays empty as long as the factory is not called, and
    // the inner one is empty when it is called for a new conversation. An empty ouvert means
    // nothing opened, while a value holding nullopt means a new discussion opened.
    std::optional<std::optional<QString>> ouvert;
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(a);
        auto* vue = new ConversationsView(
            *session,
            [&](const std::optional<QString>& id, const QList<PieceJointe>&) -> QWidget* {
                ouvert = id;
                return new QWidget;
            },
            &feuille);
        auto* l = new QVBoxLayout(&feuille);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(vue);
        feuille.resize(520, 420);
        feuille.show();
        Tests::attendre(vue->modele().charger(false));
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
        QStringList noms;
        for (auto* r : vue->rangees())
            noms << r->accessibleName();
        EXPECT_TRUE(noms.contains(u"Budget 2026, Née de la note « Point hebdo »"_qs)) << noms.join(u" | "_qs).toStdString();
        Rendus::ecrire(&feuille, "discussions-" + Rendus::nomAspect(a));
    }
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ConversationsView(
        *session,
        [&](const std::optional<QString>& id, const QList<PieceJointe>&) -> QWidget* {
            ouvert = id;
            return new QWidget;
        },
        &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(520, 420);
    feuille.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    RangeeConversation* budget = nullptr;
    for (auto* r : vue->rangees())
        if (r->conversation().id == u"a1")
            budget = r;
    ASSERT_TRUE(budget);
    // With no ouvrirFil placed on the window, the click goes through the view's own factory, and
    // the session also records a1 as the conversation read.
    budget->click();
    ASSERT_TRUE(ouvert);
    EXPECT_EQ(*ouvert, std::optional<QString>(u"a1"_qs));
    EXPECT_EQ(session->conversationLue(), std::optional<QString>(u"a1"_qs));
    vue->ouvrirNouvelle();
    EXPECT_EQ(*ouvert, std::nullopt);
    // Dans une fenêtre qui ouvre les fils : une rangée passe par elle, le bouton
    // flottant pousse toujours sur la pile de la liste.
    QList<FilAOuvrir> fils;
    // Placed after the view was built, and on its parent window: the view therefore has to look it
    // up at the moment of the click. fils is declared after feuille and destroyed before it, so
    // the callback that refers to it is taken off again below.
    Chrome::poser(&feuille, &Chrome::Poses::ouvrirFil,
                  std::function<void(const FilAOuvrir&)>([&](const FilAOuvrir& f) { fils << f; }));
    // Back to the outer empty state, otherwise the value left by the earlier ouvrirNouvelle()
    // would hide whether the factory is called.
    ouvert.reset();
    budget->click();
    ASSERT_EQ(fils.size(), 1);
    EXPECT_EQ(fils[0].genre, FilAOuvrir::Genre::existant);
    EXPECT_FALSE(ouvert);
    vue->ouvrirNouvelle();
    EXPECT_EQ(fils.size(), 1);
    ASSERT_TRUE(ouvert);
    EXPECT_EQ(*ouvert, std::nullopt);
    Chrome::retirer(&feuille, &Chrome::Poses::ouvrirFil);

    // The signal is emitted directly, without going through the menu. Both waits test states that
    // last, one row left and one DELETE received, so it does not matter which comes first.
    emit budget->supprimer();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 1; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("DELETE", "/api/assistant/conversations/a1") == 1; }));
}

TEST_F(Discussions_, lesRangeesSuiventLeurConversationSansEtreRefaites) {
    connecter();
    const QString maintenant = horloge.maintenant().toUTC().toString(Qt::ISODate);
    deposerConversation("b1", "Budget", maintenant.toStdString());
    deposerConversation("b2", "Embauches", maintenant.toStdString());
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ConversationsView(
        *session, [](const std::optional<QString>&, const QList<PieceJointe>&) -> QWidget* { return new QWidget; },
        &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(520, 420);
    feuille.show();
    Tests::attendre(vue->modele().charger(false));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 2; }));
    // Rows by conversation id, kept as pointers: comparing the addresses after the reread tells a
    // row updated in place from one rebuilt with the same content.
    QHash<QString, RangeeConversation*> avant;
    for (auto* r : vue->rangees())
        avant.insert(r->conversation().id, r);
    ASSERT_EQ(avant.size(), 2);

    // Un titre change, une autre conversation arrive ; la suppression d'une
    // rangée relit la liste.
    deposerConversation("b1", "Budget révisé", maintenant.toStdString());
    deposerConversation("b3", "Recrutement", maintenant.toStdString());
    emit avant.value("b2")->supprimer();
    // The size alone would prove nothing: there are two rows before the deletion (b1, b2) and two
    // after the reread (b1, b3). The presence of b3 shows that the reread has arrived.
    ASSERT_TRUE(Tests::attendreQue([&] {
        const auto r = vue->rangees();
        return r.size() == 2 && std::any_of(r.begin(), r.end(), [](auto* x) { return x->conversation().id == "b3"; });
    }));
    QHash<QString, RangeeConversation*> apres;
    for (auto* r : vue->rangees())
        apres.insert(r->conversation().id, r);
    // Same address, yet the name below is the new one: the row took the new title without being
    // replaced.
    EXPECT_EQ(apres.value("b1"), avant.value("b1"));
    EXPECT_EQ(apres.value("b1")->accessibleName(), u"Budget révisé"_qs);
    // L'infobulle : le titre, puis le moment de la dernière activité.
    EXPECT_TRUE(apres.value("b1")->toolTip().startsWith(u"Budget révisé\n"_qs)) << apres.value("b1")->toolTip().toStdString();
    EXPECT_FALSE(apres.contains("b2"));
    ASSERT_TRUE(apres.value("b3"));
    QApplication::processEvents();
    EXPECT_EQ(vue->rangees().size(), 2);
}

// Une relecture de la session : l'écran montre ses sections et ses rangées
// dans l'ordre servi, chaque rangée restant la même d'une relecture à
// l'autre, que la forme de la liste change ou non.
TEST_F(Discussions_, uneRelectureMontreSectionsEtRangeesSansRefaireLesRangees) {
    connecter();
    const QDateTime maintenant = horloge.maintenant();
    const auto iso = [](const QDateTime& d) { return d.toUTC().toString(Qt::ISODate).toStdString(); };
    deposerConversation("d1", "Budget", iso(maintenant));
    deposerConversation("d2", "Embauches", iso(maintenant));
    // One day earlier than the two others, which puts Recrutement alone under HIER while Budget
    // and Embauches share AUJOURD'HUI.
    deposerConversation("d3", "Recrutement", iso(maintenant.addDays(-1)));
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ConversationsView(*session, nullptr, &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(520, 620);
    feuille.show();
    Tests::attendre(vue->modele().charger(false));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->rangees().size() == 3; }));
    // A copy of the served list, in the order Budget, Embauches, Recrutement. The cases below
    // count on this order when they use l[0], l[1] and l[2].
    const QList<ConversationSummary> servies = session->conversations();
    ASSERT_EQ(servies.size(), 3);
    QHash<QString, RangeeConversation*> rangees;
    for (auto* r : vue->rangees())
        rangees.insert(r->conversation().id, r);

    // Ce que l'écran montre, de haut en bas : « § » et le titre d'une section (en capitales), ou le nom d'une rangée.
    const auto montre = [&] {
        // Posted events such as layout requests must be handled before positions are read, or
        // mapTo() could give the places of the previous case.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        QList<QPair<int, QString>> vus;
        // isVisibleTo() leaves out a title that still exists as a child of the view but is hidden,
        // so the list holds just what can be seen.
        for (auto* e : vue->findChildren<EtiquetteGroupe*>())
            if (e->isVisibleTo(vue))
                vus.append({e->mapTo(vue, QPoint()).y(), u"§"_qs + e->texte()});
        for (auto* r : vue->rangees())
            if (r->isVisibleTo(vue))
                vus.append({r->mapTo(vue, QPoint()).y(), r->accessibleName()});
        // findChildren() does not follow the order on screen, and titles were collected before
        // rows, so the height in the view decides. Sorting gives for example §AUJOURD'HUI, Budget,
        // Embauches, §HIER, Recrutement.
        std::stable_sort(vus.begin(), vus.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList l;
        for (const auto& v : vus)
            l << v.second;
        return l;
    };
    const auto enCours = [] {
        RunStatus s;
        s.state = u"running"_qs;
        return s;
    };
    struct Cas {
        const char* nom;
        std::function<void(QList<ConversationSummary>&)> changer;
        QStringList attendu;
    };
    // Each case changes a fresh copy of servies, but the screen still shows the result of the case
    // before. The order therefore matters: moving Recrutement to today removes the HIER title, and
    // the next case has to bring it back while also swapping Budget and Embauches.
    const QList<Cas> cas = {
        {"rien ne change", [](auto&) {}, {u"§AUJOURD'HUI"_qs, u"Budget"_qs, u"Embauches"_qs, u"§HIER"_qs, u"Recrutement"_qs}},
        {"un titre et un état",
         [&](auto& l) {
             l[0].title = u"Budget révisé"_qs;
             l[1].runStatus = enCours();
         },
         {u"§AUJOURD'HUI"_qs, u"Budget révisé"_qs, u"Embauches, Réponse en cours"_qs, u"§HIER"_qs, u"Recrutement"_qs}},
        {"une conversation passe dans la section d'avant",
         [&](auto& l) { l[2].updatedAt = maintenant.toUTC().toString(Qt::ISODate); },
         {u"§AUJOURD'HUI"_qs, u"Budget"_qs, u"Embauches"_qs, u"Recrutement"_qs}},
        {"l'ordre change dans une section",
         [&](auto& l) { l.swapItemsAt(0, 1); },
         {u"§AUJOURD'HUI"_qs, u"Embauches"_qs, u"Budget"_qs, u"§HIER"_qs, u"Recrutement"_qs}},
        {"de retour à la liste servie", [](auto&) {},
         {u"§AUJOURD'HUI"_qs, u"Budget"_qs, u"Embauches"_qs, u"§HIER"_qs, u"Recrutement"_qs}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QList<ConversationSummary> l = servies;
        c.changer(l);
        session->definirConversations(l);
        EXPECT_EQ(montre().join(u" | "_qs).toStdString(), c.attendu.join(u" | "_qs).toStdString());
        // Compared with the rows collected before the first case, so a row must survive the whole
        // series of changes, not just the latest one.
        for (auto* r : vue->rangees())
            EXPECT_EQ(r, rangees.value(r->conversation().id)) << "la rangée de " << r->conversation().id.toStdString();
    }
}

TEST_F(Discussions_, enCompacteLaListeServitLesRemisesDeLApplication) {
    connecter();
    struct Ouverture {
        std::optional<QString> id;
        QStringList pieces;
    };
    QList<Ouverture> ouvertures;
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ConversationsView(
        *session,
        [&](const std::optional<QString>& id, const QList<PieceJointe>& pieces) -> QWidget* {
            QStringList noms;
            for (const auto& p : pieces)
                noms << p.nom;
            ouvertures.append({id, noms});
            return new QWidget;
        },
        &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(520, 420);
    feuille.show();
    QApplication::processEvents();

    // Une discussion à rouvrir : prise et effacée, ouverte au tour suivant.
    session->definirDiscussionAOuvrir(u"a1"_qs);
    // The session gives up the request during the call itself, but the screen opens on a later
    // turn: this line can check at once, the next one has to wait.
    EXPECT_FALSE(session->discussionAOuvrir());
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvertures.size() == 1; }));
    EXPECT_EQ(ouvertures[0].id, u"a1"_qs);
    EXPECT_TRUE(ouvertures[0].pieces.isEmpty());

    // Un partage de deux pièces, l'une d'un octet de trop dans la boîte (posée
    // par l'extension) : la discussion s'ouvre avec l'autre, le refus se dit.
    Toasts::partage().fermer();
    QDir().mkpath(dossier.filePath("a-partager"));
    const QString petit = dossier.filePath("a-partager/plan.txt");
    const QString gros = dossier.filePath("a-partager/gros.bin");
    // 15'728'640 is 15 × 1024 × 1024, exactly the 15 Mo limit, and such a file still enters the
    // box: deposer() reports 2 pieces. resize() sets the size without any content having to be
    // written.
    for (const auto& [chemin, taille] : {std::pair{petit, qint64(4)}, std::pair{gros, qint64(15'728'640)}}) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(taille));
    }
    ASSERT_EQ(BoitePartage::deposer({petit, gros}, QString("c7")), 2);
    {
        // pieces[1] is gros.bin, second in the list given to deposer(). Its copy grows to
        // 15'728'641 bytes after being accepted, so the refusal has to come when the box is read
        // back.
        QFile copie(*BoitePartage::cheminDePiece(BoitePartage::lireAttente()->pieces[1].fichier));
        ASSERT_TRUE(copie.resize(15'728'641));
    }
    session->releverLePartage();
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvertures.size() == 2; }));
    EXPECT_EQ(ouvertures[1].id, u"c7"_qs);
    EXPECT_EQ(ouvertures[1].pieces, QStringList{u"plan.txt"_qs});
    // The toasts are shared, and any earlier one was closed before the files were made, so the one
    // read here belongs to this share.
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Fichier trop volumineux (15 Mo maximum)."_qs);
    // Nothing is left to serve, neither in the session nor in the box, even though one piece was
    // refused: the share is not offered again.
    EXPECT_FALSE(session->partageEnAttente());
    EXPECT_FALSE(BoitePartage::lireAttente());

    // Une nouvelle discussion demandée : sans les pièces, déjà données.
    session->demanderNouvelleDiscussion();
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvertures.size() == 3; }));
    EXPECT_FALSE(ouvertures[2].id);
    EXPECT_TRUE(ouvertures[2].pieces.isEmpty());
    EXPECT_TRUE(vue->piecesPartagees().isEmpty());
}
