// Les réglages d'un projet sans affichage, contre la doublure : la
// modification envoyée avec ses nulls explicites, le nom blanc, les consignes
// coupées, les choix du modèle et de la personnalité, les sections selon les
// droits, la suppression et le départ, et les membres.

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Issue.h"
#include "Core/Projet/ReglagesProjetModele.h"
#include "Core/Session/Session.h"
#include "tests/Projets/BancProjets.h"

#include <memory>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

namespace {

// A task that finishes at once, for callbacks that must return a QCoro task but have nothing to
// wait for. The co_return is what makes the body a coroutine.
QCoro::Task<> rien() {
    co_return;
}

}  // namespace

// Opens the settings model on project p1 and counts what it reports outward: page rereads,
// closings and departures. The counters run on across several ouvrir calls in one test, so a
// second successful save is awaited as fermetures == 2.
class ReglagesProjetModeleTest : public BancProjets {
protected:
    // The base goes first, since the deposits below need its server and account. The signed-in
    // account is m1, the owner; m2 has no name, so that its e-mail must stand in for it. The
    // directory adds m3 and m4, who are not yet in the project.
    void SetUp() override {
        BancProjets::SetUp();
        J p = projet("p1", "Orion", {{"isMember", true}});
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/p1", p.dump());
        serveur.deposer("/projetsContenu/p1", J{{"proprietaire", idCompte},
                                                {"membres", J::array({{{"memberId", "m1"},
                                                                       {"userId", idCompte},
                                                                       {"name", "Zoé"},
                                                                       {"email", "zoe@example.org"},
                                                                       {"role", "owner"},
                                                                       {"access", "write"}},
                                                                      {{"memberId", "m2"},
                                                                       {"userId", "u2"},
                                                                       {"email", "ana@x.fr"},
                                                                       {"role", "member"},
                                                                       {"access", "read"}}})},
                                                {"documents", J::array()},
                                                {"memoire", J::array()}}
                                                  .dump());
        serveur.deposer(
            "/projetsAnnuaire",
            J::array(
                {{{"memberId", "m3"}, {"userId", "u3"}, {"name", "Luc"}, {"email", "luc@x.fr"}, {"role", "member"}},
                 {{"memberId", "m4"}, {"userId", "u4"}, {"email", "eve@x.fr"}, {"role", "member"}}})
                .dump());
    }
    // The model was built on the session of the base fixture, so it is destroyed before that
    // fixture is taken down.
    void TearDown() override {
        modele.reset();
        BancProjets::TearDown();
    }
    // Without a view, p1 is read through the API; a given view is used as it is, which lets a test
    // choose rights the server does not hold. The returned reference dies at the next ouvrir,
    // because the model it points to is replaced.
    ReglagesProjetModele& ouvrir(std::optional<ProjetVue> vue = std::nullopt) {
        if (!vue)
            vue = attendre(session->api().projet(&proprietaire, "p1"));
        // Drops the project read made just above, so the counts in the tests start at zero and
        // cover what the model itself sends.
        serveur.oublierRequetes();
        // The reread callback counts as soon as it is called, before its task is awaited.
        modele = std::make_unique<ReglagesProjetModele>(*session, *vue, [this]() -> QCoro::Task<> {
            ++relectures;
            return rien();
        });
        // These lambdas capture the fixture without a context object. That holds because TearDown
        // destroys the emitting model while the fixture still exists.
        QObject::connect(modele.get(), &ReglagesProjetModele::fermer, [this] { ++fermetures; });
        QObject::connect(modele.get(), &ReglagesProjetModele::quitte, [this] { ++sorties; });
        return *modele;
    }
    // Prepares one answer for a method and path. The path is the full /api/assistant one, unlike
    // the store paths given to deposer. The tests count on an answer serving once: after a
    // scripted refusal, the same request reaches the double's normal handling.
    void scripter(const std::string& methode, const std::string& chemin, int statut, std::string corps) {
        ReponseScriptee r;
        r.statut = statut;
        r.corps = std::move(corps);
        serveur.scripter(methode, chemin, r);
    }
    // La modification reçue, sans l'ordre de ses clés.
    static nlohmann::json corpsLibre(const RequeteRecue& r) { return nlohmann::json::parse(r.corps); }

    std::unique_ptr<ReglagesProjetModele> modele;
    int relectures = 0;
    int fermetures = 0;
    int sorties = 0;
};

// Follows a save from the typed name to the closing. The first body is compared as raw text, so
// the key order and the two nulls are part of what is checked.
TEST_F(ReglagesProjetModeleTest, lEnregistrementEnvoieLesNullsExplicites) {
    auto& m = ouvrir();
    EXPECT_EQ(m.description(), "");
    EXPECT_EQ(m.instructions(), "");
    // The spaces around the name are deliberate: they must reach the request and the store
    // untrimmed.
    m.definirNom("  Orion 2 ");
    // The subtitle keeps the name the project was opened with, not the one being typed.
    EXPECT_EQ(m.sousTitre(), "« Orion » : configurez le projet et choisissez qui y a accès.");
    ASSERT_TRUE(m.actionActive());
    m.enregistrer();
    // The sending state is set before enregistrer returns, which is what lets it block the second
    // press below.
    EXPECT_TRUE(m.envoi());
    EXPECT_FALSE(m.actionActive());
    m.enregistrer();  // un second appui ne part pas
    // Closing is the last step awaited: the bootstrap read and the page reread are checked
    // afterwards without another wait, so they must precede it.
    ASSERT_TRUE(Tests::attendreQue([&] { return fermetures == 1; }));
    EXPECT_EQ(nombre("/api/assistant/projets/p1"), 1);
    const auto r = derniere("/api/assistant/projets/p1", "PATCH");
    EXPECT_EQ(r.corps,
              R"({"name":"  Orion 2 ","description":"","instructions":"","defaultModel":null,"personalityId":null})");
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
    EXPECT_EQ(relectures, 1);
    EXPECT_FALSE(m.envoi());
    // The store returns JSON text, hence the quotes inside the expected string.
    EXPECT_EQ(serveur.lire("/projets/p1/name"), "\"  Orion 2 \"");

    // Un modèle et une personnalité choisis partent tels quels.
    auto& m2 = ouvrir();
    // The reopened model has read the renamed project, so the untouched name goes out again as "
    // Orion 2 ". The earlier reference m is no longer valid here.
    m2.definirModele(QString("mistral"));
    m2.definirPersonnalite(QString("franc"));
    m2.definirDescription("Le salon.");
    m2.enregistrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return fermetures == 2; }));
    // Both sides are parsed into nlohmann::json, which sorts its keys, so the order is not checked
    // this time.
    EXPECT_EQ(corpsLibre(derniere("/api/assistant/projets/p1", "PATCH")),
              nlohmann::json::parse(R"({"name":"  Orion 2 ","description":"Le salon.","instructions":"",)"
                                    R"("defaultModel":"mistral","personalityId":"franc"})"));
}

// A refused save must leave the sheet as it was: the server's message in a toast, the typed name
// kept, and no closing, page reread or bootstrap read.
TEST_F(ReglagesProjetModeleTest, unRefusDeLEnregistrementGardeLaSaisie) {
    auto& m = ouvrir();
    m.definirNom("Autre");
    scripter("PATCH", "/api/assistant/projets/p1", 403, R"({"error":"Seul le propriétaire règle le projet."})");
    m.enregistrer();
    // Waiting for the end of sending is sound because enregistrer raises that state before it
    // returns; the condition cannot be met too early.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    EXPECT_EQ(toasts, (QList<Toast>{{"Seul le propriétaire règle le projet.", N::erreur}}));
    EXPECT_EQ(fermetures, 0);
    EXPECT_EQ(relectures, 0);
    EXPECT_EQ(m.nom(), "Autre");
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 0);
}

TEST_F(ReglagesProjetModeleTest, leNomBlancEtLesConsignesCoupees) {
    // Spaces and tabs alone make a blank name and disable the action. A line feed does not count
    // as blank, and " a " is accepted with its spaces.
    const struct {
        const char* nom;
        bool actif;
    } cas[] = {{"", false}, {"   ", false}, {"\t \t", false}, {"\n", true}, {" a ", true}};
    auto& m = ouvrir();
    for (const auto& c : cas) {
        m.definirNom(QString::fromUtf8(c.nom));
        EXPECT_EQ(m.actionActive(), c.actif) << c.nom;
    }
    m.definirInstructions(QString(2000, u'a'));
    EXPECT_EQ(m.instructions().size(), 2000);
    // One character over the limit: 2001 letters become 2000. The change from a to b shows that
    // the new text was cut and stored, rather than refused with the old one kept.
    m.definirInstructions(QString(2001, u'b'));
    EXPECT_EQ(m.instructions(), QString(2000, u'b'));
}

TEST_F(ReglagesProjetModeleTest, lesChoixDuModeleEtDeLaPersonnalite) {
    // The three models cover the cases of the notice: no label, a label with its own notice, and a
    // label alone.
    scripterDemarrage(
        200,
        demarrageAvec({{"models", J::array({{{"id", "mistral"}, {"name", "Mistral"}, {"reasoningEfforts", J::array()}},
                                            {{"id", "gpt"},
                                             {"name", "GPT"},
                                             {"reasoningEfforts", J::array()},
                                             {"nonEuLabel", "Hors UE"},
                                             {"nonEuNotice", "Hébergé hors de l'UE."}},
                                            {{"id", "claude"},
                                             {"name", "Autre"},
                                             {"reasoningEfforts", J::array()},
                                             {"nonEuLabel", "Hors UE"}}})},
                       {"personalities", J::array({{{"id", "franc"}, {"name", "Franc"}}})}}));
    horloge.avancer(60001);  // la relecture de l'amorçage n'est pas retenue
    attendre(session->rafraichirAmorcage());
    // The bootstrap must be in place before ouvrir, since the choices checked below come from it.
    // The size of 3 proves that the scripted one was loaded.
    ASSERT_TRUE(session->boot());
    ASSERT_EQ(session->boot()->models.size(), 3);
    auto& m = ouvrir();
    // A label outside the EU is joined to the model's name, as in "GPT · Hors UE"; Mistral, which
    // has none, keeps its bare name.
    EXPECT_EQ(m.choixDeModeles(),
              (ChoixDeChamp::Choix{{"mistral", "Mistral"}, {"gpt", "GPT · Hors UE"}, {"claude", "Autre · Hors UE"}}));
    EXPECT_EQ(m.choixDePersonnalites(), (ChoixDeChamp::Choix{{"franc", "Franc"}}));
    // The notice falls back step by step: gpt gives its full notice, claude has only a label and
    // gives "Hors UE", while mistral, no choice and an id missing from the list give nothing.
    const struct {
        std::optional<QString> modele;
        std::optional<QString> avis;
    } avis[] = {{std::nullopt, std::nullopt},
                {QString("mistral"), std::nullopt},
                {QString("gpt"), QString("Hébergé hors de l'UE.")},
                {QString("claude"), QString("Hors UE")},
                {QString("retire"), std::nullopt}};
    for (const auto& c : avis) {
        m.definirModele(c.modele);
        EXPECT_EQ(m.avisDuModele(), c.avis) << c.modele.value_or("aucun").toStdString();
    }

    // The id "a" appears twice on purpose. The label takes the first match, "Premier", whereas the
    // menu compares entry by entry and ticks both.
    const ChoixDeChamp::Choix choix{{"a", "Premier"}, {"b", "Second"}, {"a", "Double"}};
    const QString vide = "Modèle par défaut de l'organisation";
    EXPECT_EQ(ChoixDeChamp::libelle(std::nullopt, vide, choix), vide);
    EXPECT_EQ(ChoixDeChamp::libelle(QString("b"), vide, choix), "Second");
    EXPECT_EQ(ChoixDeChamp::libelle(QString("a"), vide, choix), "Premier");
    EXPECT_EQ(ChoixDeChamp::libelle(QString("retire"), vide, choix), vide);
    // Two levels of optional: the outer one tells whether the callback ran, the inner one holds
    // the choice, where empty means the default.
    std::optional<std::optional<QString>> choisi;
    // Turns the menu into a row of ticks: the default entry, the separator, then one per choice,
    // so three choices give five values. The separator counts as false whatever its own tick says.
    const auto coches = [&](const std::optional<QString>& valeur) {
        QList<bool> l;
        for (const ElementMenu& e : ChoixDeChamp::elements(valeur, vide, choix, [&](auto v) { choisi = v; }))
            l << (e.genre == ElementMenu::Genre::separateur ? false : e.coche);
        return l;
    };
    EXPECT_EQ(coches(std::nullopt), (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(coches(QString("a")), (QList<bool>{false, false, true, false, true}));
    // An id that is no longer offered ticks nothing, not even the default entry, although the
    // field's label shows the default text.
    EXPECT_EQ(coches(QString("retire")), (QList<bool>{false, false, false, false, false}));
    // With no choices, the default entry and its separator remain. The size is asserted before
    // e[1] is read.
    auto e = ChoixDeChamp::elements(QString("a"), vide, {}, [&](auto v) { choisi = v; });
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[1].genre, ElementMenu::Genre::separateur);
    e[0].action();
    // The outer optional is filled and the inner one empty: the action ran and chose the default.
    // A plain nullopt would mean that it had not run.
    EXPECT_EQ(choisi, std::optional<std::optional<QString>>(std::optional<QString>()));
}

// The view alone decides which sections show. The right to manage opens access and deletion and
// hides departure; without it, departure depends on membership.
TEST_F(ReglagesProjetModeleTest, lesSectionsSelonLesDroits) {
    const struct {
        const char* nom;
        bool gere;
        // An absent value counts as membership: the "membre" row still offers departure. An
        // explicit false withdraws it.
        std::optional<bool> membre;
        bool acces;
        bool depart;
    } cas[] = {
        {"gérant", true, true, true, false},
        {"membre", false, std::nullopt, false, true},
        {"membre déclaré", false, true, false, true},
        {"hors des membres", false, false, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ProjetVue v;
        v.project.id = "p1";
        v.canManage = c.gere;
        v.project.isMember = c.membre;
        auto& m = ouvrir(v);
        EXPECT_EQ(m.accesMontre(), c.acces);
        EXPECT_EQ(m.suppressionMontree(), c.acces);
        EXPECT_EQ(m.departMontre(), c.depart);
        // Sans le droit de gérer, les membres ne se lisent pas.
        attendre(m.chargerMembres());
        // ouvrir cleared the requests, so this count belongs to the current row alone: 1 for the
        // manager, 0 for the others.
        EXPECT_EQ(nombre("/api/assistant/projets/p1/membres"), c.gere ? 1 : 0);
    }
    ProjetVue v;
    auto& m = ouvrir(v);
    const QString base =
        "Les documents et la mémoire du projet seront perdus pour tous ses membres. Cette "
        "suppression est définitive.";
    EXPECT_EQ(m.descriptionDeSuppression(), base);
    // When the notes carry a sentence about deletion, it follows the base text after one space;
    // without notes the base stands alone.
    v.notes = NotesDeProjetVue{};
    v.notes->suppression = "Ses 3 notes restent à leurs auteurs.";
    EXPECT_EQ(ouvrir(v).descriptionDeSuppression(), base + " Ses 3 notes restent à leurs auteurs.");
}

// Refusal and success of both actions, in one table. The number of exits also serves as the
// expected number of closings and bootstrap reads, since a success causes one of each and a
// refusal none.
TEST_F(ReglagesProjetModeleTest, laSuppressionEtLeDepart) {
    const struct {
        const char* nom;
        bool supprimer;
        int statut;
        QList<Toast> toasts;
        int sorties;
    } cas[] = {
        {"départ refusé", false, 409, {{"Le propriétaire ne peut pas quitter son projet.", N::erreur}}, 0},
        {"départ", false, 200, {}, 1},
        {"suppression refusée", true, 403, {{"Non.", N::erreur}}, 0},
        {"suppression", true, 200, {}, 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        toasts.clear();
        // relectures is left out of the reset because it must stay at zero through the whole
        // table.
        sorties = fermetures = 0;
        auto& m = ouvrir();
        const std::string chemin = c.supprimer ? "/api/assistant/projets/p1" : "/api/assistant/projets/p1/membres";
        // The successful deletion is the one case left to the double's own handling. A row added
        // after it would have to open p1 again once deleted.
        if (!c.supprimer || c.statut != 200)
            scripter("DELETE", chemin, c.statut,
                     c.statut == 200 ? "" : J{{"error", c.toasts[0].texte.toStdString()}}.dump());
        if (c.supprimer)
            m.supprimer();
        else
            m.quitter();
        ASSERT_TRUE(attendreRequetes(chemin, 1));
        // The request's arrival does not mean its answer has been handled, so the wait is on the
        // visible effect: the exit signal on success, the toast on refusal.
        if (c.sorties)
            ASSERT_TRUE(Tests::attendreQue([&] { return sorties == 1; }));
        else
            ASSERT_TRUE(Tests::attendreQue([&] { return !toasts.isEmpty(); }));
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(sorties, c.sorties);
        EXPECT_EQ(fermetures, c.sorties);
        EXPECT_EQ(relectures, 0);  // la page se ferme sans se relire
        EXPECT_EQ(nombre("/api/assistant/bootstrap"), c.sorties);
        if (!c.supprimer) {
            // Departure uses the same path as removing a member; the query self=1 tells them
            // apart.
            EXPECT_EQ(derniere(chemin, "DELETE").requete, "self=1");
        }
    }
}

// Follows the member list from the opened view to a reread, a failed read, a refused addition, an
// addition and a removal. Each step starts from the state left by the one before, so their order
// matters.
TEST_F(ReglagesProjetModeleTest, lesMembres) {
    auto& m = ouvrir();
    // The two members come with the project view; the candidates stay empty until chargerMembres
    // has read them.
    ASSERT_EQ(m.membres().size(), 2);
    EXPECT_TRUE(m.candidats().isEmpty());
    // The account's own row reads "Vous" although it has the name Zoé. The other member has no
    // name, so the e-mail takes its place.
    EXPECT_EQ(m.premiereLigne(m.membres()[0]), "Vous");
    EXPECT_FALSE(m.retirable(m.membres()[0]));
    EXPECT_EQ(m.premiereLigne(m.membres()[1]), "ana@x.fr");
    EXPECT_TRUE(m.retirable(m.membres()[1]));

    // Un candidat déjà membre n'est jamais offert.
    scripter(
        "GET", "/api/assistant/projets/p1/membres", 200,
        J{{"members", J::array({{{"memberId", "m2"},
                                 {"userId", "u2"},
                                 {"email", "ana@x.fr"},
                                 {"role", "member"},
                                 {"access", "read"}}})},
          {"candidates",
           J::array(
               {{{"memberId", "m2"}, {"userId", "u2"}, {"email", "ana@x.fr"}, {"role", "member"}},
                {{"memberId", "m3"}, {"userId", "u3"}, {"name", "Luc"}, {"email", "luc@x.fr"}, {"role", "member"}}})}}
            .dump());
    attendre(m.chargerMembres());
    // m2 is in both lists of the answer, so of the two candidates only m3 is left to add.
    ASSERT_EQ(m.aAjouter().size(), 1);
    EXPECT_EQ(m.aAjouter()[0].memberId, "m3");

    // Un échec de lecture ne change rien.
    scripter("GET", "/api/assistant/projets/p1/membres", 500, R"({"error":"Panne."})");
    attendre(m.chargerMembres());
    // One member, as in the last successful read: the failure neither emptied the list nor raised
    // a toast.
    EXPECT_EQ(m.membres().size(), 1);
    EXPECT_TRUE(toasts.isEmpty());

    // Un ajout refusé laisse la liste des candidats ouverte.
    m.ouvrirLAjout();
    scripter("PUT", "/api/assistant/projets/p1/membres", 403, R"({"error":"Seul le propriétaire partage le projet."})");
    m.ajouter(m.aAjouter()[0]);
    ASSERT_TRUE(Tests::attendreQue([&] { return !toasts.isEmpty(); }));
    EXPECT_TRUE(m.ajoutOuvert());
    EXPECT_EQ(relectures, 0);

    // L'ajout : accès en lecture, la liste fermée, les membres relus, puis la page.
    toasts.clear();
    serveur.oublierRequetes();
    m.ajouter(m.aAjouter()[0]);
    // The page reread comes last, so the closed list and the new members can be checked at once.
    ASSERT_TRUE(Tests::attendreQue([&] { return relectures == 1; }));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets/p1/membres", "PUT")),
              (J{{"memberId", "m3"}, {"access", "read"}}));
    EXPECT_FALSE(m.ajoutOuvert());
    QStringList ids;
    for (const auto& x : m.membres())
        ids << x.memberId;
    // m1 is back because this read is answered from the double's store, not from the earlier
    // scripted list that held m2 alone.
    EXPECT_EQ(ids, (QStringList{"m1", "m2", "m3"}));

    // Le retrait : par son identifiant de membre, puis les relectures.
    m.retirer(m.membres()[1]);
    ASSERT_TRUE(Tests::attendreQue([&] { return relectures == 2; }));
    EXPECT_EQ(derniere("/api/assistant/projets/p1/membres", "DELETE").requete, "memberId=m2");
    ids.clear();
    for (const auto& x : m.membres())
        ids << x.memberId;
    EXPECT_EQ(ids, (QStringList{"m1", "m3"}));
}
