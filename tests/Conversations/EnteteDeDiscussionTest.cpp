// L'en-tête d'un écran de discussion, sa page d'accueil et le bandeau d'un
// projet, lus de l'écran contre la doublure : le titre qui suit le fil, le
// fil d'Ariane et l'aide d'une conversation de projet, le lien vers la note.

#include "Core/Conversations/EcranDeDiscussion.h"
#include "Core/Session/Session.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;
using V = EcranDeDiscussion::MietteDuFil::Vers;

namespace {

// Shared fixture for the header tests. The deposit helpers build a JSON document and hand it to
// the server double, so they must run before the session or the screen loads that document. The
// opening helper then drives the screen until its thread has finished opening.
class EnteteDeDiscussion : public BancSession {
protected:
    // Builds a project whose slug equals its id, with one member who is the connected account. The
    // extra fields are merged last, so a key in them replaces a default and a new key, such as
    // "color" or "icon", is added.
    void deposerProjet(const std::string& id, const std::string& nom, J kbIds, J plus = J::object()) {
        J p = {{"id", id},       {"name", nom},         {"slug", id},          {"kbIds", kbIds},
               {"connectionIds", J::array()}, {"createdAt", "2026-01-01T00:00:00Z"}, {"createdBy", idCompte},
               {"memberCount", 1}, {"isMember", true}};
        for (auto it = plus.begin(); it != plus.end(); ++it)
            p[it.key()] = it.value();
        serveur.deposer("/projets/" + id, p.dump());
    }
    // No default title is set: a conversation deposited with an empty object is how a test obtains
    // an untitled one. Pass "title" or "ancre" in the extra fields to add them.
    void deposerConversationDe(const std::string& id, J plus) {
        J c = {{"id", id},
               {"proprietaire", idCompte},
               {"updatedAt", "2026-01-01T10:00:00Z"},
               {"origin", "assistant"},
               {"messages", J::array()},
               {"enAttente", J::array()}};
        for (auto it = plus.begin(); it != plus.end(); ++it)
            c[it.key()] = it.value();
        serveur.deposer("/conversations/" + id, c.dump());
    }
    // Makes the screen appear, then waits for the opening to end, because the detail of the
    // conversation arrives asynchronously. ASSERT_TRUE returns from this helper only: after a
    // timeout the calling test is marked as failed but still runs its next lines.
    void ouvrir(EcranDeDiscussion& ecran) {
        ecran.paraitre();
        ASSERT_TRUE(Tests::attendreQue([&] { return !ecran.fil().ouverture(); }));
    }
};

}  // namespace

TEST_F(EnteteDeDiscussion, leTitreSuitLeFilPuisLaListePuisDiscussion) {
    connecter();
    deposerConversationDe("c1", {{"title", "Budget 2027"}});
    deposerConversationDe("c2", J::object());
    // The list has to be loaded before any screen is built: the first title of "c1" is checked
    // before the screen appears, when the session's list is the only place it can come from.
    attendre(session->rafraichirConversations());
    {
        // This screen never appears, so its title, crumbs and missing help line come from
        // construction alone.
        EcranDeDiscussion neuf(*session, std::nullopt, std::nullopt, std::nullopt, {});
        EXPECT_EQ(neuf.titre(), u"Nouvelle conversation"_qs);
        EXPECT_EQ(neuf.filDuFil(), (QList<EcranDeDiscussion::MietteDuFil>{{u"Discussions"_qs, V::discussions, {}}}));
        EXPECT_EQ(neuf.aideDuFil(), std::nullopt);
        EXPECT_FALSE(neuf.peutRenommer());
    }
    const struct {
        const char* id;
        QString avant;  // avant le chargement : la liste de la session
        QString apres;
    } cas[] = {
        {"c1", u"Budget 2027"_qs, u"Budget 2027"_qs},
        {"c2", u"Discussion"_qs, u"Discussion"_qs},
        {"inconnue", u"Discussion"_qs, u"Discussion"_qs},
    };
    // "c2" exists without a title and "inconnue" was never deposited. Both show "Discussion"
    // before and after opening, so a conversation that cannot be found still finishes opening and
    // keeps a usable title.
    for (const auto& c : cas) {
        EcranDeDiscussion ecran(*session, QString::fromUtf8(c.id), std::nullopt, std::nullopt, {});
        EXPECT_EQ(ecran.titre(), c.avant) << c.id;
        ouvrir(ecran);
        EXPECT_EQ(ecran.titre(), c.apres) << c.id;
        laisserTourner(50);
    }
    // Chargée, la conversation se renomme et dit son modèle.
    EcranDeDiscussion ecran(*session, u"c1"_qs, std::nullopt, std::nullopt, {});
    ouvrir(ecran);
    ASSERT_TRUE(ecran.peutRenommer());
    ASSERT_TRUE(ecran.aideDuFil());
    EXPECT_TRUE(ecran.aideDuFil()->startsWith(u"Modèle : "_qs)) << ecran.aideDuFil()->toStdString();
    // Connected after the opening, so signals emitted while loading are not counted. The check
    // below asks for at least one signal, not for an exact number.
    int changements = 0;
    QObject::connect(&ecran, &EcranDeDiscussion::enteteChange, [&] { ++changements; });
    ecran.renommer(u"Budget révisé"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecran.titre() == u"Budget révisé"_qs; }));
    EXPECT_GT(changements, 0);
    laisserTourner(50);
}

// Renommée ailleurs (le menu de sa rangée : le renommage, puis la liste
// relue), la conversation ouverte prend le nouveau titre ; une liste relue
// sans nouveau titre ne relit pas la conversation.
TEST_F(EnteteDeDiscussion, unRenommageFaitAilleursChangeLeTitreAussitot) {
    connecter();
    deposerConversationDe("c1", {{"title", "Budget 2027"}});
    attendre(session->rafraichirConversations());
    EcranDeDiscussion ecran(*session, u"c1"_qs, std::nullopt, std::nullopt, {});
    ouvrir(ecran);
    ASSERT_EQ(ecran.titre(), u"Budget 2027"_qs);
    // Counts the reads of this one conversation over the whole request log. Method and path must
    // both match exactly, so list refreshes and the rename itself are left out.
    const auto lectures = [&] {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.methode == "GET" && r.chemin == "/api/assistant/conversations/c1";
        return n;
    };
    // Opening the screen has already read the conversation, so later counts are compared with this
    // baseline and not with zero.
    const int avant = lectures();
    attendre(session->rafraichirConversations());
    // A read that must not happen gives no condition to wait for; the pause leaves time for an
    // unwanted one to reach the log.
    laisserTourner(100);
    EXPECT_EQ(lectures(), avant) << "la liste n'a rien changé au titre";

    int changements = 0;
    QObject::connect(&ecran, &EcranDeDiscussion::enteteChange, [&] { ++changements; });
    // The rename goes straight to the API, bypassing the screen, which can then learn of it only
    // through the list refresh that follows. Keep the two calls in this order.
    attendre(session->api().rename(&proprietaire, u"c1"_qs, u"Budget révisé"_qs));
    attendre(session->rafraichirConversations());
    // Waits on the loaded detail and not on the displayed title, to prove that the conversation
    // itself was read again. The new title must cost exactly one extra read.
    ASSERT_TRUE(Tests::attendreQue([&] { return ecran.fil().detail()->title == u"Budget révisé"_qs; }));
    EXPECT_EQ(ecran.titre(), u"Budget révisé"_qs);
    EXPECT_GT(changements, 0);
    EXPECT_EQ(lectures(), avant + 1);
    laisserTourner(50);
}

// Nothing appears or is sent here: each header is read from a freshly built screen. For example,
// two ids in kbIds, a colour and an icon give "Lancement · 2 bases", a glyph and a rule. Zero
// takes the singular, "0 base", and an unreadable colour gives no rule, just like a missing one.
TEST_F(EnteteDeDiscussion, unFilNeufDansUnProjetMontreLeProjetAvantToutEnvoi) {
    connecter();
    const struct {
        const char* nom;
        J kbIds;
        J plus;
        QString aide;
        bool glyphe;
        bool filet;
    } cas[] = {
        {"aucune base", J::array(), J::object(), u"Lancement · 0 base"_qs, false, false},
        {"une base", J::array({"k1"}), {{"color", "#3366CC"}}, u"Lancement · 1 base"_qs, false, true},
        {"deux bases", J::array({"k1", "k2"}), {{"color", "#3366CC"}, {"icon", "🚀"}}, u"Lancement · 2 bases"_qs,
         true, true},
        {"couleur illisible", J::array(), {{"color", "pas une couleur"}}, u"Lancement · 0 base"_qs, false, false},
    };
    for (const auto& c : cas) {
        deposerProjet("p1", "Lancement", c.kbIds, c.plus);
        // Every row deposits "p1" again, so the session must reload its projects before the screen
        // is built, or the header would describe the previous row.
        attendre(session->chargerProjets());
        EcranDeDiscussion ecran(*session, std::nullopt, u"p1"_qs, std::nullopt, {});
        EXPECT_EQ(ecran.filDuFil(), (QList<EcranDeDiscussion::MietteDuFil>{{u"Projets"_qs, V::projets, {}},
                                                                            {u"Lancement"_qs, V::projet, u"p1"_qs}}))
            << c.nom;
        EXPECT_EQ(ecran.aideDuFil(), std::optional(c.aide)) << c.nom;
        EXPECT_EQ(ecran.glyphe().has_value(), c.glyphe) << c.nom;
        ASSERT_EQ(ecran.filet().has_value(), c.filet) << c.nom;
        if (c.filet) {
            // The deposited colour has no alpha, so the transparency is added on the way to the
            // screen. The tolerance absorbs rounding: on 8 bits, 0.35 becomes 89/255, about 0.349.
            EXPECT_NEAR(ecran.filet()->alphaF(), 0.35, 0.01) << c.nom;
        }
        ASSERT_TRUE(ecran.projet()) << c.nom;
        EXPECT_EQ(ecran.projet()->id, u"p1"_qs) << c.nom;
    }
    // Un projet que la session ne connaît pas : l'en-tête simple, pas de bandeau.
    EcranDeDiscussion ailleurs(*session, std::nullopt, u"p9"_qs, std::nullopt, {});
    EXPECT_EQ(ailleurs.filDuFil(), (QList<EcranDeDiscussion::MietteDuFil>{{u"Discussions"_qs, V::discussions, {}}}));
    EXPECT_FALSE(ailleurs.projet());
    EXPECT_EQ(ailleurs.aideDuFil(), std::nullopt);
}

TEST_F(EnteteDeDiscussion, leLienVersLaNoteSaufCelleDeLaPorte) {
    connecter();
    // This anchor has no "accessible" field and its link is still offered; only the explicit false
    // on "c2" removes it.
    deposerConversationDe("c1", {{"title", "Suivi"}, {"ancre", {{"type", "note"}, {"id", "n1"}, {"libelle", "Point hebdo"}}}});
    deposerConversationDe("c2", {{"title", "Ailleurs"}, {"ancre", {{"type", "note"}, {"id", "n2"}, {"libelle", "x"}, {"accessible", false}}}});
    EcranDeDiscussion ecran(*session, u"c1"_qs, std::nullopt, std::nullopt, {});
    EXPECT_FALSE(ecran.lienNote());  // rien avant le chargement
    ouvrir(ecran);
    ASSERT_TRUE(ecran.lienNote());
    EXPECT_EQ(ecran.lienNote()->noteId, u"n1"_qs);
    EXPECT_EQ(ecran.lienNote()->aide, u"Ouvrir la note Point hebdo"_qs);
    // The link is hidden by comparing ids, not because a door note is set: "n7" differs from the
    // anchor "n1" and leaves the link, then "n1" replaces it and removes the link.
    ecran.definirNoteDeLaPorte(u"n7"_qs);
    EXPECT_TRUE(ecran.lienNote());
    ecran.definirNoteDeLaPorte(u"n1"_qs);
    EXPECT_FALSE(ecran.lienNote());
    EcranDeDiscussion inaccessible(*session, u"c2"_qs, std::nullopt, std::nullopt, {});
    ouvrir(inaccessible);
    EXPECT_FALSE(inaccessible.lienNote());
    laisserTourner(50);
}

TEST_F(EnteteDeDiscussion, laPageDAccueilDitLesReglagesDuFilNeuf) {
    // The start-up response is scripted before connecting, so that the session receives these
    // resources when it starts.
    scripterDemarrage(200, demarrageAvec({{"welcome", "Bonjour Zoé, que cherchez-vous ?"},
                                          {"resources",
                                           {{"kb", J::array({{{"id", "k1"}, {"slug", "k1"}, {"name", "Guide"}},
                                                             {{"id", "k2"}, {"slug", "k2"}, {"name", "Charte"}}})},
                                            {"connections", J::array({{{"id", "x1"}, {"slug", "x1"}, {"name", "Agenda"}}})},
                                            {"mailboxes", J::array()},
                                            {"compte",
                                             {{"appId", "a1"}, {"libelle", "Messagerie"}, {"fournisseurLibelle", "M"},
                                              {"etat", "a_connecter"}, {"services", J::array()}}}}}}),
                      5);
    connecter();
    EcranDeDiscussion ecran(*session, std::nullopt, std::nullopt, std::nullopt, {});
    const EcranDeDiscussion::Accueil a = ecran.accueil();
    EXPECT_EQ(a.titre, u"Bonjour Zoé, que cherchez-vous ?"_qs);
    EXPECT_EQ(a.modele.titre, u"Modèle"_qs);
    EXPECT_FALSE(a.modele.valeur.isEmpty());
    // Keeps what follows " sur ", so only the total is checked: two bases here, one connector
    // below. The number before it, which depends on the settings, is left free.
    EXPECT_EQ(a.bases.valeur.section(u" sur "_qs, 1), u"2"_qs);
    EXPECT_EQ(a.connecteurs.valeur.section(u" sur "_qs, 1), u"1"_qs);
    ASSERT_TRUE(a.compte);
    // The raw state "a_connecter" is shown as a readable label, and the line takes its title from
    // "libelle", not from the provider's label.
    EXPECT_EQ(*a.compte, (EcranDeDiscussion::LigneDAccueil{u"Messagerie"_qs, u"À connecter"_qs}));
    EXPECT_TRUE(ecran.accueilMontre());
}

// A plain TEST without server or connection, hence a suite name of its own: GoogleTest refuses to
// mix TEST and TEST_F in one suite. With no start-up data the totals fall to zero and the account
// line is absent.
TEST(EnteteDeDiscussionSansDemarrage, laPageDAccueilParDefaut) {
    Session session(nullptr);
    EcranDeDiscussion ecran(session, std::nullopt, std::nullopt, std::nullopt, {});
    const EcranDeDiscussion::Accueil a = ecran.accueil();
    EXPECT_EQ(a.titre, u"Posez votre question."_qs);
    EXPECT_EQ(a.bases.valeur, u"0 sur 0"_qs);
    EXPECT_EQ(a.connecteurs.valeur, u"0 sur 0"_qs);
    EXPECT_FALSE(a.compte);
}

// Chaque apparition reprend ce que la session a laissé ; chaque disparition arrête le suivi.
TEST_F(EnteteDeDiscussion, chaqueApparitionPrendLeBrouillonEtChaqueDisparitionQuitte) {
    connecter();
    deposerConversationDe("c1", {{"title", "Suivi"}});
    // A starting question is placed in the composer even when the conversation already exists.
    EcranDeDiscussion ecran(*session, u"c1"_qs, std::nullopt, u"Question"_qs, {});
    ouvrir(ecran);
    EXPECT_EQ(ecran.saisie(), u"Question"_qs);
    EXPECT_TRUE(ecran.fil().visible());
    ecran.disparaitre();
    EXPECT_FALSE(ecran.fil().visible());
    // Empties the composer, so that a starting question placed a second time would show up in the
    // check below.
    ecran.definirSaisie(QString());
    // Left while the screen is hidden and addressed to "c1", so the next appearance is what
    // collects it and clears it from the session.
    session->definirBrouillonADeposer(Session::Brouillon{u"c1"_qs, u"Reprise du fichier"_qs});
    ecran.paraitre();
    // La question de départ ne revient pas ; le brouillon laissé entre-temps est pris.
    EXPECT_EQ(ecran.saisie(), u"Reprise du fichier"_qs);
    EXPECT_FALSE(session->brouillonADeposer().has_value());
    // Visibility is awaited here, since this second appearance does not go through the helper that
    // waits for the opening.
    ASSERT_TRUE(Tests::attendreQue([&] { return ecran.fil().visible(); }));
    laisserTourner(50);
}
