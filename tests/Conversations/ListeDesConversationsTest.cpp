// L'écran « Discussions » sans widget, contre la doublure sur l'horloge
// virtuelle : sections de dates, recherche 0,25 s après la dernière frappe,
// état vide, une page à la fois, suppression réussie ou refusée.

#include "Core/Apparence/Toasts.h"
#include "Core/Conversations/ListeDesConversations.h"
#include "Plateforme/Fuseau.h"
#include "tests/Session/BancSession.h"

namespace {

constexpr const char* routeListe = "/api/assistant/conversations";

// The fixture owns the list under test and borrows the session, the server double and the virtual
// clock from its base. Tests open the list through ouvrirLaListe, drive it, then read the
// resulting ids and the requests the server received.
class ListeDesConversationsTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        // The message holder is shared by the whole process, so one left by an earlier test would
        // pass for a message of this one.
        Toasts::partage().fermer();
        connecter();
    }
    void TearDown() override {
        // The list was built on a reference to the session, so it goes before the base class tears
        // its own things down.
        liste.reset();
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Opening again replaces the previous list and destroys it, so a reference obtained from an
    // earlier call must no longer be used.
    ListeDesConversations& ouvrirLaListe(bool enDetail = true) {
        liste = std::make_unique<ListeDesConversations>(*session, enDetail);
        return *liste;
    }
    QStringList ids() const {
        QStringList r;
        for (const auto& c : liste->conversations())
            r << c.id;
        return r;
    }
    // Counts the GET requests that carry a q parameter. Plain loads of the same route are left
    // out, so they cannot be mistaken for a search.
    int recherches() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.chemin == routeListe && r.methode == "GET" && r.requete.find("q=") != std::string::npos)
                ++n;
        return n;
    }
    std::unique_ptr<ListeDesConversations> liste;
};

// The date is converted to UTC before it is written, so the text carries its zone and the day
// shown depends on the installed time zone alone.
ConversationSummary resume(const QString& id, const QDateTime& quand) {
    ConversationSummary c;
    c.id = id;
    c.updatedAt = quand.toUTC().toString(Qt::ISODate);
    return c;
}

}  // namespace

TEST_F(ListeDesConversationsTest, LesSectionsSuiventLOrdreDeLaListe) {
    const QDateTime maintenant = horloge.maintenant();
    const auto aujourdhui = resume(u"a"_qs, maintenant.addSecs(-60));
    const auto hier = resume(u"b"_qs, maintenant.addDays(-1));
    const auto cinqJours = resume(u"c"_qs, maintenant.addDays(-5));
    struct Cas {
        QList<ConversationSummary> liste;
        QStringList titres;
    };
    // The second row shows that sections are not sorted again by date: they appear in the order
    // the list first meets them. In the third, a second item of today comes after yesterday's
    // without opening another section of the same title.
    const Cas cas[] = {
        {{aujourdhui, hier, cinqJours}, {u"Aujourd'hui"_qs, u"Hier"_qs, u"7 derniers jours"_qs}},
        {{cinqJours, hier, aujourdhui}, {u"7 derniers jours"_qs, u"Hier"_qs, u"Aujourd'hui"_qs}},
        {{aujourdhui, hier, aujourdhui}, {u"Aujourd'hui"_qs, u"Hier"_qs}},
    };
    for (const Cas& c : cas) {
        QStringList titres;
        for (const auto& s : ListeDesConversations::sections(c.liste))
            titres << s.titre;
        EXPECT_EQ(titres, c.titres);
    }
}

// Une même liste relue : sa section suit le fuseau et le jour du programme.
TEST_F(ListeDesConversationsTest, LesSectionsSuiventLeFuseauEtLeJour) {
    // Both zones are static because they are installed by pointer: the objects must still exist
    // after the test body has ended.
    static Plateforme::FuseauFixe paris{"Europe/Paris"};
    static Plateforme::FuseauFixe tokyo{"Asia/Tokyo"};
    // 23 h 30 la veille à Paris, 7 h 30 le jour même à Tokyo (le programme est au 1er janvier).
    const QList<ConversationSummary> liste{resume(u"a"_qs, QDateTime::fromString(u"2025-12-31T22:30:00Z"_qs, Qt::ISODate))};
    // Recomputes the sections from the same list at each call. If there were none, value(0) would
    // give a default section and the comparison would fail instead of reading out of bounds.
    const auto titre = [&] { return ListeDesConversations::sections(liste).value(0).titre; };
    struct Cas {
        const char* nom;
        Plateforme::Fuseau* fuseau;
        qint64 avance;
        QString titre;
    };
    // The rows run in order and share the clock. The last one adds 24 × 3600 × 1000 = 86,400,000
    // ms, so the day in Paris becomes 2 January; 31 December is then two days back and leaves
    // "Hier" for the next section.
    const Cas cas[] = {
        {"Paris", &paris, 0, u"Hier"_qs},
        {"Tokyo", &tokyo, 0, u"Aujourd'hui"_qs},
        {"de retour à Paris", &paris, 0, u"Hier"_qs},
        {"un jour plus tard", &paris, 24 * 3600 * 1000, u"7 derniers jours"_qs},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Plateforme::Fuseau::installer(c.fuseau);
        if (c.avance)
            horloge.avancer(c.avance);
        EXPECT_EQ(titre(), c.titre);
    }
}

TEST_F(ListeDesConversationsTest, UneRechercheDepartUnQuartDeSecondeApresLaDerniereFrappe) {
    deposerConversation("b1", "Budget 2026");
    auto& l = ouvrirLaListe();
    attendre(l.charger(false));
    // Forgets the initial load, so that the later checks look at requests made after typing began.
    serveur.oublierRequetes();
    l.definirRecherche(u"B"_qs);
    horloge.avancer(100);
    l.definirRecherche(u"Bu"_qs);
    horloge.avancer(100);
    l.definirRecherche(u"Bud"_qs);
    // The keystrokes fall at 0, 100 and 200 ms, and this stops one millisecond before the delay
    // counted from the third. If a keystroke did not restart the wait, the first one would already
    // be due here.
    horloge.avancer(ListeDesConversations::delaiRecherche - 1);
    // A request sent too early needs some real time to reach the server; counting at once could
    // miss it.
    laisserTourner(50);
    EXPECT_EQ(recherches(), 0);
    horloge.avancer(1);
    // The clock is virtual but the reply is not immediate, so the test waits for the result to be
    // applied before it counts.
    ASSERT_TRUE(Tests::attendreQue([&] { return l.trouvees().trouvees().has_value(); }));
    EXPECT_EQ(recherches(), 1);
    EXPECT_NE(derniere(routeListe).requete.find("q=Bud"), std::string::npos);
    EXPECT_EQ(ids(), QStringList{u"b1"_qs});

    // Rien ne répond : le texte de la recherche vide.
    l.definirRecherche(u"zzz"_qs);
    horloge.avancer(ListeDesConversations::delaiRecherche);
    // The Budget result is still in place until the new reply arrives. Waiting for a present
    // result alone would end at once, hence the second condition on emptiness.
    ASSERT_TRUE(Tests::attendreQue([&] { return l.trouvees().trouvees() && l.trouvees().trouvees()->isEmpty(); }));
    EXPECT_EQ(l.texteVide(), u"Aucun résultat. La recherche ne porte que sur les titres."_qs);
}

TEST_F(ListeDesConversationsTest, LEtatVideDitOuSeTrouveLeBouton) {
    struct Cas {
        bool enDetail;
        const char* texte;
    };
    // La liste suit la place de l'écran : bâtie dans l'une, passée dans l'autre.
    for (const Cas& c : {Cas{true, "Aucune discussion pour le moment. « Nouvelle discussion » en ouvre une."},
                         Cas{false, "Aucune discussion pour le moment. Le bouton « + » en ouvre une."}}) {
        // The list starts in the opposite place, so definirEnDetail really changes something and
        // has a reason to signal it.
        auto& l = ouvrirLaListe(!c.enDetail);
        attendre(l.charger(false));
        int changes = 0;
        QObject::connect(&l, &ListeDesConversations::change, [&] { ++changes; });
        l.definirEnDetail(c.enDetail);
        // Exactly one signal is expected for one move.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(l.enDetail(), c.enDetail);
        EXPECT_EQ(l.texteVide(), QString::fromUtf8(c.texte));
    }
}

// Le fil que la session crée tient la place de l'état vide, et la liste le
// dit dès que la session le change ; une recherche le cache.
TEST_F(ListeDesConversationsTest, LeFilEnCreationRemplaceLEtatVide) {
    auto& l = ouvrirLaListe();
    attendre(l.charger(false));
    // Establishes that the empty text is there first; otherwise its absence later would prove
    // nothing about the thread being created.
    ASSERT_TRUE(l.texteVide());
    int changes = 0;
    QObject::connect(&l, &ListeDesConversations::change, [&] { ++changes; });
    session->definirFilEnCreation(Session::FilEnCreation{u"Plan du trimestre"_qs, std::nullopt});
    // At least one signal is required, not an exact number: what matters is that a view gets told.
    EXPECT_GE(changes, 1);
    ASSERT_TRUE(l.enCreation());
    EXPECT_EQ(l.enCreation()->titre, u"Plan du trimestre"_qs);
    EXPECT_FALSE(l.texteVide());
    // A single space is enough to hide the thread being created, so the list does not trim the
    // text before deciding that a search is under way.
    l.definirRecherche(u" "_qs);
    EXPECT_FALSE(l.enCreation());
    l.definirRecherche(QString());
    // The two search changes may have signalled too, so the counter restarts before the session
    // clears the thread.
    changes = 0;
    session->definirFilEnCreation(std::nullopt);
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(l.enCreation());
    EXPECT_TRUE(l.texteVide());
}

TEST_F(ListeDesConversationsTest, UnePageALaFois) {
    // 45 conversations do not fit in the first page, which the check on encore confirms before the
    // test goes on.
    for (int i = 0; i < 45; ++i)
        deposerConversation("c" + std::to_string(i), "Fil " + std::to_string(i));
    auto& l = ouvrirLaListe();
    attendre(l.charger(false));
    ASSERT_TRUE(l.encore());
    serveur.oublierRequetes();
    const int avant = int(l.conversations().size());
    bool fini = false;
    // The lambda captures nothing and takes its references as parameters: these live in the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first
    // suspension. The task is dropped on purpose, since a QCoro task starts at once and runs on
    // without its handle; fini tells when it ends.
    [](ListeDesConversations& l, bool& fini) -> QCoro::Task<> {
        co_await l.charger(true);
        fini = true;
    }(l, fini);
    // This second call starts while the first is still in flight, which is the overlap being
    // tested.
    attendre(l.charger(true));
    ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
    // Two overlapping calls cost one request. The checks below add that the list did grow and that
    // no id appears twice.
    EXPECT_EQ(nombre(routeListe), 1);
    QStringList tous = ids();
    EXPECT_GT(tous.size(), avant);
    tous.removeDuplicates();
    EXPECT_EQ(tous.size(), l.conversations().size());
}

TEST_F(ListeDesConversationsTest, UneSuppressionRefuseeSeDitPuisLaListeSeRelit) {
    struct Cas {
        const char* nom;
        bool refusee;
    };
    for (const Cas& c : {Cas{"réussie", false}, Cas{"refusée", true}}) {
        SCOPED_TRACE(c.nom);
        Toasts::partage().fermer();
        // The first pass deletes a1, so the conversation is put back for the second.
        deposerConversation("a1", "Budget");
        auto& l = ouvrirLaListe();
        attendre(l.charger(false));
        ASSERT_EQ(ids(), QStringList{u"a1"_qs});
        if (c.refusee)
            serveur.scripter("DELETE", std::string(routeListe) + "/a1",
                             {500, R"({"message":"Suppression impossible pour l'instant."})"});
        serveur.oublierRequetes();
        l.supprimer(l.conversations().first());
        // The row disappears immediately, before the server has answered, whether the deletion
        // will succeed or not.
        EXPECT_TRUE(ids().isEmpty());
        // La relecture suit la suppression : on attend sa réponse appliquée.
        ASSERT_TRUE(Tests::attendreQue([&] { return nombre(routeListe) == 1 && !l.chargement(); }));
        // After a refusal the server still holds a1, so the reload brings the row back without the
        // list having to restore it itself.
        EXPECT_EQ(ids(), c.refusee ? QStringList{u"a1"_qs} : QStringList{});
        EXPECT_EQ(bool(Toasts::partage().courant()), c.refusee);
        if (c.refusee) {
            EXPECT_EQ(Toasts::partage().courant()->texte, u"Suppression impossible pour l'instant."_qs);
        }
    }
}

TEST_F(ListeDesConversationsTest, UnPremierChargementEnEchecResteEnLigneLeSuivantSeDitEnMessage) {
    serveur.scripter("GET", routeListe, {500, R"({"message":"Service en panne."})"});
    session->viderContexteEspace();
    auto& l = ouvrirLaListe();
    attendre(l.charger(false));
    // With nothing loaded so far, the failure is kept in erreur for display in place, and no
    // passing message is raised.
    EXPECT_EQ(l.erreur(), u"Service en panne."_qs);
    EXPECT_FALSE(Toasts::partage().courant());
    // The scripted failure has been used up, so this load succeeds and clears the error.
    attendre(l.charger(false));
    EXPECT_FALSE(l.erreur());
    // From here the list has had a successful load, so the same failure takes the other route: a
    // passing message, with erreur left unset.
    serveur.scripter("GET", routeListe, {500, R"({"message":"Service en panne."})"});
    attendre(l.charger(false));
    EXPECT_FALSE(l.erreur());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Service en panne."_qs);
}
