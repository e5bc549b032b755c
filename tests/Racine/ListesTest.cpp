/*
 * Drives the side lists against a scripted server, a session and a hand-moved clock, and checks
 * what they show and which requests leave. Text put into the shared search value waits for the
 * clock, then becomes either a search, whose hits replace the recent conversations, or a plain
 * reload of the list. Deleting and opening a row act on the session and the navigation at once,
 * and the server's answer is awaited afterwards. The last tests build row widgets on the same
 * lists to check the origin mark and the life of the context menu.
 */
#include "Banc.h"

#include "UI/Composants/MenuQuorel.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Racine/ListesLaterales.h"
#include "UI/Racine/NavigationLaterale.h"
#include "UI/Racine/RepereDOrigine.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>

using D = DestinationLaterale;
using Cas = D::Cas;
using E = Format::EtatConversation;

namespace {

// Each test gets a fresh navigation and fresh lists on top of the base fixture. The lists are
// given the session, the navigation and the search value, so all three have to exist before them
// and outlast them.
class Listes_ : public Banc::Racine {
protected:
    void SetUp() override {
        Banc::Racine::SetUp();
        nav = std::make_unique<NavigationLaterale>(session.get(), Defauts::standard());
        listes = std::make_unique<ListesLaterales>(*session, *nav, recherche);
    }
    void TearDown() override {
        // Reverse order of construction: the lists were built on the navigation and the navigation
        // on the session, so both go before the base fixture tears down.
        listes.reset();
        nav.reset();
        Banc::Racine::TearDown();
    }
    void chargerLaListe() {
        Tests::attendre(listes->charger(false));
    }
    QStringList ids(const QList<ConversationSummary>& l) const {
        QStringList s;
        for (const auto& c : l)
            s << c.id;
        return s;
    }
    // Attend la fin de toute requête en vol (la doublure répond sur la boucle locale).
    void laisserRepondre(int requetesAttendues) {
        // The ASSERT only leaves this helper, so on a timeout the calling test carries on to its
        // own checks. The count covers requests recorded since the last oublierRequetes.
        ASSERT_TRUE(Tests::attendreQue([&] { return int(serveur.requetes().size()) >= requetesAttendues; }));
        // Reaching the count shows that the requests arrived, not that their replies were handled.
        // These extra turns let the replies, and any surplus request they cause, come through
        // before the caller counts.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }

    Liaison<QString> recherche;
    std::unique_ptr<NavigationLaterale> nav;
    std::unique_ptr<ListesLaterales> listes;
};

}  // namespace

TEST_F(Listes_, auPlusTrenteRecentes) {
    connecter();
    struct Cas_ {
        int deposees;
        int visibles;
    };
    // The cases sit on both sides of the limit of 30. With 31 conversations c0 to c30, the list
    // stops at c29: the cut takes the end and leaves the order alone.
    for (const Cas_ c : {Cas_{29, 29}, Cas_{30, 30}, Cas_{31, 30}, Cas_{45, 30}}) {
        SCOPED_TRACE(c.deposees);
        QList<ConversationSummary> liste;
        for (int i = 0; i < c.deposees; ++i) {
            ConversationSummary s;
            s.id = QStringLiteral("c%1").arg(i);
            liste << s;
        }
        session->definirConversations(liste);
        const auto v = listes->visibles();
        EXPECT_EQ(v.size(), c.visibles);
        EXPECT_EQ(v.first().id, "c0");
        EXPECT_EQ(v.last().id, QStringLiteral("c%1").arg(c.visibles - 1));
    }
}

// Rows of the table fix the precedence: a running or failed state wins over the unread mark,
// whereas "done" lets the mark show. An empty mark counts as none, and the conversation being read
// is not shown as unread.
TEST_F(Listes_, etatDUneRangee) {
    struct Cas_ {
        const char* nom;
        std::optional<QString> etat;
        std::optional<QString> nonLu;
        bool enLecture;
        E attendu;
    };
    const QList<Cas_> table = {
        {"réponse en cours", "running", "2026-01-01", false, E::enCours},
        {"échec", "failed", "2026-01-01", false, E::echec},
        {"terminée, sans marque", "done", std::nullopt, false, E::repos},
        {"marque vide", std::nullopt, "", false, E::repos},
        {"non lue mais en lecture", std::nullopt, "2026-01-01", true, E::repos},
        {"non lue", std::nullopt, "2026-01-01", false, E::nonLu},
        {"non lue, autre en lecture", "done", "2026-01-01", false, E::nonLu},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nom);
        ConversationSummary s;
        s.id = "c1";
        // Without a state the whole run status stays absent, which is a different case from a
        // status that says "done".
        if (c.etat) {
            s.runStatus = RunStatus{};
            s.runStatus->state = *c.etat;
        }
        s.unreadAt = c.nonLu;
        // The row under test is c1. Naming c2 as the one being read checks that reading another
        // conversation does not quiet this row.
        session->definirConversationLue(c.enLecture ? std::optional<QString>("c1") : std::optional<QString>("c2"));
        EXPECT_EQ(listes->etatDe(s), c.attendu);
    }
}

// Each keystroke restarts the wait. At the first check 449 ms have passed since "B" but only 249
// since "Bud", so nothing may have left; one more millisecond completes the 250 and sends a single
// search, for the last text.
TEST_F(Listes_, rechercheRetardeeDeQuartDeSeconde) {
    connecter();
    deposerConversation("a1", "Budget 2026", "2026-01-01T10:00:00Z");
    deposerConversation("a2", "Compte rendu", "2026-01-01T11:00:00Z");
    serveur.oublierRequetes();
    recherche.definir("B");
    horloge.avancer(100);
    recherche.definir("Bu");
    horloge.avancer(100);
    recherche.definir("Bud");
    horloge.avancer(249);
    // Turning the loop gives a request sent too early time to reach the server; without it the
    // empty list below would prove nothing.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(recherches().isEmpty());
    horloge.avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return listes->trouvees().trouvees().has_value(); }));
    ASSERT_EQ(recherches().size(), 1);
    EXPECT_NE(recherches().first().requete.find("q=Bud"), std::string::npos);
    EXPECT_EQ(ids(listes->visibles()), QStringList{"a1"});
    // Les projets dépliés gardent toutes leurs conversations : la recherche ne filtre que ce groupe.
    EXPECT_EQ(listes->vide(), ListesLaterales::Vide::aucun);
}

// Two readings of the same text meet here: for the request, blanks count as no search and the
// plain list is reloaded, while the empty-state message looks at the text as typed and answers "no
// result".
TEST_F(Listes_, desBlancsSeulsNeCherchentRien) {
    connecter();
    chargerLaListe();
    ASSERT_TRUE(session->conversationsChargees());
    serveur.oublierRequetes();
    recherche.definir("   ");
    horloge.avancer(Listes::delaiRecherche);
    // Waiting for the reload proves that the delay has run out and been acted on, which gives
    // meaning to the absence of searches checked next.
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("GET", "/api/assistant/conversations") == 1; }));
    EXPECT_TRUE(recherches().isEmpty());
    EXPECT_FALSE(listes->trouvees().trouvees().has_value());
    EXPECT_EQ(listes->vide(), ListesLaterales::Vide::aucunResultat);
    // Emptying the text changes the message at once, without moving the clock. The list has been
    // loaded and holds nothing, hence aucuneConversation and not the skeleton.
    recherche.definir("");
    EXPECT_EQ(listes->vide(), ListesLaterales::Vide::aucuneConversation);
}

TEST_F(Listes_, squeletteTantQueRienNEstCharge) {
    connecter();
    // La connexion charge déjà la liste ; une session neuve ne l'a pas.
    session->viderContexteEspace();
    EXPECT_FALSE(session->conversationsChargees());
    EXPECT_EQ(listes->vide(), ListesLaterales::Vide::squelette);
    // A typed text takes precedence over the skeleton, even though nothing is loaded yet.
    recherche.definir("x");
    EXPECT_EQ(listes->vide(), ListesLaterales::Vide::aucunResultat);
}

TEST_F(Listes_, fermerLaRechercheVideLeTexteEtRecharge) {
    connecter();
    deposerConversation("a1", "Budget", "2026-01-01T10:00:00Z");
    listes->basculerRecherche();
    EXPECT_TRUE(listes->rechercheOuverte());
    recherche.definir("Bud");
    horloge.avancer(Listes::delaiRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return listes->trouvees().trouvees().has_value(); }));
    serveur.oublierRequetes();
    // The second toggle closes the search and clears the text immediately. Dropping the hits and
    // reloading the list are awaited only once the delay has been run through.
    listes->basculerRecherche();
    EXPECT_FALSE(listes->rechercheOuverte());
    EXPECT_TRUE(recherche.valeur().isEmpty());
    horloge.avancer(Listes::delaiRecherche);
    ASSERT_TRUE(Tests::attendreQue([&] { return !listes->trouvees().trouvees().has_value(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("GET", "/api/assistant/conversations") == 1; }));
    // The count was already 1 above; letting the loop turn before counting again would reveal a
    // second reload or a late search.
    laisserRepondre(1);
    EXPECT_TRUE(recherches().isEmpty());
    EXPECT_EQ(nombre("GET", "/api/assistant/conversations"), 1);
}

TEST_F(Listes_, supprimerLaConversationOuverte) {
    connecter();
    deposerConversation("a1", "Budget", "2026-01-01T10:00:00Z");
    deposerConversation("a2", "Compte rendu", "2026-01-01T11:00:00Z");
    chargerLaListe();
    ASSERT_EQ(ids(session->conversations()), (QStringList{"a2", "a1"}));
    nav->allerA(D::conversation("a1"));
    // Une recherche montre aussi la conversation.
    listes->trouvees().definirTrouvees(QList<ConversationSummary>{session->conversations()});
    serveur.oublierRequetes();

    QList<D> vues;
    QObject::connect(nav.get(), &NavigationLaterale::destinationChangee, [&] { vues << nav->destination(); });
    QStringList listeAuChangement;
    QObject::connect(session.get(), &Session::conversationsChangees,
                     [&] { listeAuChangement = ids(session->conversations()); });
    // The most recent conversation comes first, so last() is a1, the one currently open. Its
    // deletion must also move the navigation away from it.
    listes->supprimer(session->conversations().last());
    // La destination change avant que la rangée ne parte.
    ASSERT_EQ(vues, QList<D>{D::de(Cas::nouvelleConversation)});
    EXPECT_EQ(ids(session->conversations()), QStringList{"a2"});
    EXPECT_EQ(ids(*listes->trouvees().trouvees()), QStringList{"a2"});

    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("GET", "/api/assistant/conversations") == 1; }));
    // Two requests are expected, the DELETE and the reload that follows it. Once both are
    // answered, a2 must still be alone and no toast may be showing.
    laisserRepondre(2);
    EXPECT_EQ(nombre("DELETE", "/api/assistant/conversations/a1"), 1);
    EXPECT_EQ(ids(session->conversations()), QStringList{"a2"});
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(Listes_, suppressionRefuseeDitLErreurPuisRemetLaRangee) {
    connecter();
    deposerConversation("a1", "Budget", "2026-01-01T10:00:00Z");
    chargerLaListe();
    serveur.scripter("DELETE", "/api/assistant/conversations/a1",
                     {500, R"({"message":"Suppression impossible pour l'instant."})", {}, {}, false, 1});
    serveur.oublierRequetes();
    bool toastAvantLaRelecture = false;
    // Context object for the connection below: the toasts are shared and outlive this test, so the
    // lambda, which captures locals, has to be disconnected when the test ends.
    QObject ecoute;
    QObject::connect(&Toasts::partage(), &Toasts::courantChange, &ecoute, [&] {
        // Evaluated at the moment the toast changes: true only if a toast is up while no list
        // request has been recorded yet.
        toastAvantLaRelecture = Toasts::partage().courant() && nombre("GET", "/api/assistant/conversations") == 0;
    });
    listes->supprimer(session->conversations().first());
    // The row leaves before the refusal is known; it comes back with the list read again from the
    // server.
    EXPECT_TRUE(session->conversations().isEmpty());
    ASSERT_TRUE(Tests::attendreQue([&] { return session->conversations().size() == 1; }));
    EXPECT_EQ(session->conversations().first().id, "a1");
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    EXPECT_EQ(Toasts::partage().courant()->texte, "Suppression impossible pour l'instant.");
    EXPECT_TRUE(toastAvantLaRelecture);
}

TEST_F(Listes_, chargementEnEchecDitLErreurEtGardeLaListe) {
    connecter();
    deposerConversation("a1", "Budget", "2026-01-01T10:00:00Z");
    chargerLaListe();
    // Scripted after a first successful load, so that a1 is there to be kept when the second load
    // fails.
    serveur.scripter("GET", "/api/assistant/conversations", {503, R"({"message":"Service en pause."})", {}, {}, false, 1});
    chargerLaListe();
    EXPECT_EQ(ids(session->conversations()), QStringList{"a1"});
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, "Service en pause.");
}

// A thread being created for project p1 shows its title among the recents and inside p1, but not
// in p2. It also keeps the list from counting as empty. A search text hides it from the recents
// alone.
TEST_F(Listes_, rangeesProvisoires) {
    session->definirFilEnCreation(Session::FilEnCreation{"Idée", QString("p1")});
    EXPECT_EQ(listes->provisoire(), "Idée");
    EXPECT_EQ(listes->provisoireDans("p1"), "Idée");
    EXPECT_FALSE(listes->provisoireDans("p2"));
    EXPECT_EQ(listes->vide(), ListesLaterales::Vide::aucun);
    recherche.definir("x");
    EXPECT_FALSE(listes->provisoire());
    EXPECT_EQ(listes->provisoireDans("p1"), "Idée");
}

TEST_F(Listes_, ouvrirMarqueLueEtRendActive) {
    connecter();
    deposerConversation("a1", "Budget", "2026-01-01T10:00:00Z", {{"unreadAt", "2026-01-01T10:00:00Z"}});
    chargerLaListe();
    // This is a copy taken before opening and it keeps its unread mark, so the checks after ouvrir
    // fetch the row from the session again.
    const auto c = session->conversations().first();
    EXPECT_EQ(listes->etatDe(c), E::nonLu);
    EXPECT_FALSE(listes->active(c));
    listes->ouvrir("a1");
    EXPECT_EQ(nav->destination(), D::conversation("a1"));
    EXPECT_EQ(session->conversationLue(), "a1");
    EXPECT_TRUE(listes->active(session->conversations().first()));
    EXPECT_EQ(listes->etatDe(session->conversations().first()), E::repos);
    // Une nouvelle conversation garde en évidence celle qu'on lit.
    nav->allerA(D::de(Cas::nouvelleConversation));
    EXPECT_TRUE(listes->active(session->conversations().first()));
    // The row changes locally at once, while the server learns of the reading through a request
    // that has to be awaited.
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("POST", "/api/assistant/conversations/a1/read") == 1; }));
}

TEST_F(Listes_, deplierUnProjetSansLeRetenir) {
    listes->basculerProjet("p1");
    EXPECT_TRUE(listes->deplie("p1"));
    listes->basculerProjet("p1");
    EXPECT_FALSE(listes->deplie("p1"));
    QList<ConversationSummary> l;
    for (const char* p : {"p1", "p2", "p1"}) {
        ConversationSummary s;
        // The identifier comes from the size before insertion: c0 and c2 go to p1, c1 to p2. The
        // project's list keeps the session's order.
        s.id = QStringLiteral("c%1").arg(l.size());
        s.projectId = QString(p);
        l << s;
    }
    session->definirConversations(l);
    EXPECT_EQ(ids(listes->duProjet("p1")), (QStringList{"c0", "c2"}));
}

TEST_F(Listes_, repereDOrigineDUneRangee) {
    // Hides the file-level Cas alias inside this test. An empty title or an inaccessible note
    // gives the fallback phrase and no label; in the last case the phrase stays in the tooltip
    // though the label was not asked for.
    struct Cas {
        AncreDeConversation ancre;
        bool avecLibelle;
        const char* phrase;
        bool libelle;
    };
    const Cas cas[] = {
        {{u"note"_qs, u"n1"_qs, u"Point hebdo"_qs, true, std::nullopt}, true, "Née de la note « Point hebdo »", true},
        {{u"note"_qs, u"n1"_qs, QString(), true, std::nullopt}, true, "Née d'une note qui n'est plus accessible", false},
        {{u"note"_qs, u"n1"_qs, u"Secrète"_qs, false, std::nullopt}, true, "Née d'une note qui n'est plus accessible",
         false},
        {{u"note"_qs, u"n1"_qs, u"Point hebdo"_qs, true, std::nullopt}, false, "Née de la note « Point hebdo »", false},
    };
    for (const Cas& c : cas) {
        RepereDOrigine r(&Palette::encreAttenuee, 1, 16, c.avecLibelle);
        r.definir(c.ancre);
        EXPECT_EQ(RepereDOrigine::phrase(c.ancre), QString::fromUtf8(c.phrase));
        EXPECT_EQ(r.toolTip(), QString::fromUtf8(c.phrase));
        EXPECT_EQ(r.accessibleName(), QString::fromUtf8(c.phrase));
        EXPECT_EQ(r.libelleMontre(), c.libelle);
    }
    // La rangée de la barre porte la marque d'une note, et seulement d'une note.
    LigneDeFil ligne(*listes, false);
    ConversationSummary s;
    s.id = u"a1"_qs;
    s.ancre = cas[0].ancre;
    ligne.definir(s);
    EXPECT_TRUE(ligne.marqueDeNote());
    EXPECT_EQ(ligne.repere()->toolTip(), u"Née de la note « Point hebdo »"_qs);
    // Only the type changes and the same row is filled again, so definir has to withdraw a mark it
    // had set earlier.
    s.ancre->type = u"projet"_qs;
    ligne.definir(s);
    EXPECT_FALSE(ligne.marqueDeNote());
}

// Le menu du clic droit d'une rangée ouvert, la barre refaite (la fenêtre
// retaillée passe à la disposition compacte) : la rangée part avec son menu,
// sans rien libérer deux fois.
TEST_F(Listes_, laRangeeQuiPartMenuOuvertLEmporteSansPlanter) {
    auto* hote = new QWidget;
    auto* ligne = new LigneDeFil(*listes, false, hote);
    ConversationSummary s;
    s.id = u"a1"_qs;
    s.title = u"Point hebdo"_qs;
    ligne->definir(s);
    hote->show();
    QPointer<QWidget> garde(hote);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(4, 4), ligne->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(ligne, &e);
    // Le menu du programme, ouvert sans bloquer ; puis la rangée part.
    QPointer<QWidget> menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->findChild<PanneauDeMenu*>());
    delete hote;
    // Objects released through deleteLater wait for a deferred event that this test's own code
    // would not otherwise deliver; it is forced here so the pointers can be checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());
    EXPECT_TRUE(menu.isNull());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
