// Le contexte connecté : session et organisation perdues, changement et
// création d'espace, démarrage relu, déconnexion et ce qu'elle oublie, et les
// réponses d'une autre génération (espace vidé, compte parti) écartées.

#include "Core/API/Familles/Projets.h"
#include "Core/Agenda/Agenda.h"
#include "Core/Defauts.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Notifications.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/SessionPerdue.h"
#include "tests/Session/BancSession.h"

#include <chrono>

using namespace std::chrono_literals;
using Genre = Session::Etat::Genre;
using J = nlohmann::ordered_json;

// ---- Session perdue ----

TEST_F(BancSession, unRefusDeSessionDeconnecteUneSeuleFois) {
    connecter();
    serveur.oublierRequetes();
    ReponseScriptee refus;
    refus.statut = 401;
    // One refusal for each of the two reads below, so that both report a lost session.
    refus.fois = 2;
    serveur.scripter("GET", "/api/assistant/projets", refus);
    // Deux lectures refusées presque ensemble : une seule déconnexion.
    auto a = session->chargerProjets();
    auto b = session->chargerProjets();
    attendre(std::move(a));
    attendre(std::move(b));
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
    // Leaves time for a second reaction to appear before the sign-outs are counted. Without the
    // pause, a duplicate could arrive after the check and go unnoticed.
    laisserTourner();
    EXPECT_EQ(session->erreur(), sessionInvalide);
    EXPECT_EQ(nombre("/api/auth/sign-out"), 1);
    EXPECT_TRUE(SessionPerdue::estLeve());
}

TEST_F(BancSession, uneSessionPerdueSurLEcranDuCodeNeChangeRien) {
    // This account has a second factor, so the right password leads to the code screen rather than
    // to the ready state.
    attendre(session->connexion(QString::fromUtf8(emailCode), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat(), Session::Etat::codeDemande());
    serveur.oublierRequetes();
    // Posts the notification by hand, without any refused request. On the code screen the session
    // has to ignore it, and the empty request list shows that it does not even sign out.
    CentreNotifications::defaut().poster(SessionPerdue::notification);
    laisserTourner();
    EXPECT_EQ(session->etat(), Session::Etat::codeDemande());
    EXPECT_TRUE(serveur.requetes().empty());
}

// ---- Organisation perdue ----

TEST_F(BancSession, uneOrganisationPerdueMeneAuChoixMemeDUneSeule) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    connecter();
    ASSERT_EQ(session->nomEspace(), u"Perso"_qs);
    deposerConversation("c1", "Une");
    attendre(session->chargerConversations(false));
    // Checks that the list was written with content, so that finding `[]` at the end shows a real
    // clearing.
    ASSERT_NE(lireBoite(u"discussions.json"_qs), "[]");
    // Zoé n'est plus membre de Perso : le démarrage relu le dit.
    serveur.deposer("/organisations/o1/membres", "{}");
    attendre(session->rafraichirAmorcage());
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().genre == Genre::choixOrganisation; }));
    // A single organisation remains, and the session still asks the user to choose it instead of
    // entering it alone. The zero sign-out count further down shows that the account itself stays
    // connected.
    ASSERT_EQ(session->etat().organisations.size(), 1);
    EXPECT_EQ(session->etat().organisations[0].id, u"o2"_qs);
    EXPECT_EQ(session->erreur(), u"Vous n'avez plus accès à cette organisation."_qs);
    EXPECT_FALSE(session->boot());
    EXPECT_FALSE(session->nomEspace());
    EXPECT_EQ(lireBoite(u"discussions.json"_qs), "[]");
    EXPECT_EQ(nombre("/api/auth/sign-out"), 0);
}

TEST_F(BancSession, sansAucuneOrganisationLeMessageResteApresLaDeconnexion) {
    membreDe({{"o1", "Perso"}}, "o1");
    connecter();
    // No organisation is left after this, so there is no choice to offer and the session has to
    // sign out.
    serveur.deposer("/organisations/o1/membres", "{}");
    CentreNotifications::defaut().poster(OrganisationPerdue::notification);
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("/api/auth/sign-out") == 1; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
    // The message has to survive the sign-out, which elsewhere leaves no error behind. The pause
    // lets late reactions run, so one that erased it would be caught.
    laisserTourner();
    EXPECT_EQ(session->erreur(), u"Ce compte n'appartient à aucune organisation."_qs);
}

TEST_F(BancSession, uneOrganisationPerdueHorsDeLEspaceEstIgnoree) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}});
    // Signs in directly because `connecter` requires the ready state, while two organisations with
    // none active lead to the choice.
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat().genre, Genre::choixOrganisation);
    serveur.oublierRequetes();
    CentreNotifications::defaut().poster(OrganisationPerdue::notification, {{u"phrase"_qs, u"Partie."_qs}});
    laisserTourner();
    EXPECT_EQ(session->etat().genre, Genre::choixOrganisation);
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(BancSession, seDeconnecterPendantLaLectureDesOrganisationsLaisseDeconnecte) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    connecter();
    ReponseScriptee lente;
    // Keeps the list of organisations pending while the sign-out below takes place. Its body still
    // offers o2, so applying it late would bring the choice screen back.
    lente.delai = 150ms;
    lente.corps = R"([{"id":"o2","name":"Acme"}])";
    serveur.scripter("GET", "/api/auth/organization/list", lente);
    CentreNotifications::defaut().poster(OrganisationPerdue::notification);
    ASSERT_TRUE(attendreRequetes("/api/auth/organization/list", 1));
    attendre(session->deconnexion());
    // Waits 300 ms against a delay of 150 ms, so the late list has had time to arrive before the
    // state is checked.
    laisserTourner(300);
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
}

// ---- Espaces ----

TEST_F(BancSession, changerDEspace) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    connecter();
    session->demarrerSondage();
    // The generation separates answers from before and after a change of space. The test only asks
    // that it grows, since a change may raise it by more than one.
    const int generation = session->generationEspace();
    serveur.oublierRequetes();

    const Espaces espaces = attendre(session->basculerEspace(u"o2"_qs));
    EXPECT_EQ(espaces.actif, u"o2"_qs);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/espaces", "POST")), J({{"organizationId", "o2"}}));
    EXPECT_EQ(session->nomEspace(), u"Acme"_qs);
    EXPECT_GT(session->generationEspace(), generation);
    EXPECT_EQ(derniere("/api/assistant/conversations").requete, "offset=0");
    EXPECT_TRUE(session->conversationsChargees());
    EXPECT_TRUE(session->sondageEnCours());

    // Refusé par le service : l'erreur va à l'appelant, rien ne bouge.
    const int apres = session->generationEspace();
    // Zoé is not a member of o9, so the service refuses. The session has to keep the name, the
    // generation and the polling it had, because nothing may be cleared before the service agrees.
    EXPECT_THROW(attendre(session->basculerEspace(u"o9"_qs)), APIError);
    EXPECT_EQ(session->nomEspace(), u"Acme"_qs);
    EXPECT_EQ(session->generationEspace(), apres);
    EXPECT_TRUE(session->sondageEnCours());
}

TEST_F(BancSession, lesSuitesDUnChangementDEspace) {
    struct Cas {
        const char* nom;
        int statut;
        std::string corps;
        Session::Etat::Genre genre;
        bool sondage;
    };
    // Each row scripts the startup data read after the space is created. Creation itself succeeds
    // in all three; what varies is the state in which the session ends up.
    const Cas cas[] = {
        {"l'accord est requis", 200, demarrageAvec({{"accordIA", {{"requis", true}, {"version", "v"}}}}),
         Genre::accordIA, false},
        {"le démarrage échoue", 500, "{}", Genre::injoignable, false},
        {"le démarrage est refusé", 401, "{}", Genre::deconnecte, false},
    };
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    connecter();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Brings the session back to ready before the next row. From the consent or unreachable
        // state it signs out first; when it is already signed out, it only has to connect.
        if (session->etat().genre != Genre::pret) {
            if (session->etat().genre != Genre::deconnecte)
                attendre(session->deconnexion());
            connecter();
        }
        // Clears the requests made while connecting. The zero below then proves that no
        // conversations are read when the new space's startup data does not lead to the ready
        // state.
        serveur.oublierRequetes();
        scripterDemarrage(c.statut, c.corps);
        attendre(session->creerEspace(u"Nouveau"_qs));
        EXPECT_EQ(session->etat().genre, c.genre);
        EXPECT_EQ(session->sondageEnCours(), c.sondage);
        EXPECT_EQ(nombre("/api/assistant/conversations"), 0);
        EXPECT_EQ(corpsDe(derniere("/api/assistant/espaces/nouveau")), J({{"nom", "Nouveau"}}));
        serveur.oublierScripts();
    }
}

// Le changement d'espace fait, une relecture des conversations ratée est
// ignorée : l'état reste prêt, la liste de l'espace d'avant est partie, et le
// sondage repart quand même.
TEST_F(BancSession, uneRelectureDesConversationsRateeApresLeChangementRelanceLeSondage) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    deposerConversation("c1", "Une");
    connecter();
    attendre(session->chargerConversations(false));
    // The list has to hold something first, otherwise finding it empty after the change would
    // prove nothing.
    ASSERT_FALSE(session->conversations().isEmpty());
    ReponseScriptee panne;
    panne.statut = 500;
    panne.corps = "{}";
    // Only the read of the conversations fails. The change of space and its startup data go
    // through, so the state can stay ready and the new name can be shown.
    serveur.scripter("GET", "/api/assistant/conversations", panne);
    attendre(session->basculerEspace(u"o2"_qs));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_EQ(session->nomEspace(), u"Acme"_qs);
    EXPECT_TRUE(session->conversations().isEmpty());
    EXPECT_FALSE(session->conversationsChargees());
    EXPECT_TRUE(session->sondageEnCours());
}

// ---- Démarrage relu au retour ----

TEST_F(BancSession, leDemarrageNEstReluQuUneFoisParMinute) {
    connecter();
    serveur.oublierRequetes();
    struct Pas {
        qint64 avancerMs;
        int lectures;  // lectures du démarrage faites depuis le début
    };
    // Lu à la connexion : 59 s plus tard rien, 60 s plus tard une lecture.
    for (const Pas& p : {Pas{59000, 0}, Pas{1000, 1}, Pas{30000, 1}}) {
        horloge.avancer(p.avancerMs);
        attendre(session->relireLAmorcageAuRetour());
        EXPECT_EQ(nombre("/api/assistant/bootstrap"), p.lectures);
    }
    // Une lecture ratée avance la date quand même.
    horloge.avancer(60000);
    // The clock is now 90 s past the last read, so a second one is due, and it fails. The date
    // moves anyway: 30 s later the count is still 2, which spares a failing service from a retry
    // at each return.
    scripterDemarrage(500, "{}");
    attendre(session->relireLAmorcageAuRetour());
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 2);
    EXPECT_EQ(session->etat(), Session::Etat::pret());  // un démarrage est tenu : rien ne change
    EXPECT_EQ(session->nomEspace(), u"Espace de Zoé"_qs);
    horloge.avancer(30000);
    attendre(session->relireLAmorcageAuRetour());
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 2);

    // Hors de l'état prêt, rien n'est lu.
    session->abandonnerCode();
    horloge.avancer(120000);
    attendre(session->relireLAmorcageAuRetour());
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 2);
}

// ---- Déconnexion ----

TEST_F(BancSession, laDeconnexionOublieLeCompte) {
    connecter();
    attendre(session->chargerProfilSiBesoin());
    ASSERT_TRUE(session->profil());
    deposerConversation("c1", "Une");
    attendre(session->chargerConversations(false));
    // The assertions and values up to here fill each thing that the sign-out has to erase. A check
    // for emptiness on something that was empty all along would pass for nothing.
    ASSERT_NE(lireBoite(u"discussions.json"_qs), "[]");
    session->definirDiscussionAOuvrir(u"c1"_qs);
    session->definirMessageAEnvoyer(u"Bonjour"_qs);
    session->demarrerSondage();
    Defauts::standard().ecrire(u"quorel.rapport.dernierEcran"_qs, u"notes|"_qs);
    NotesSupprimeesIci::ajouter(u"n-supprimee"_qs);
    int changementsDAgenda = 0;
    CentreNotifications::defaut().observer(Agenda::change, &proprietaire,
                                           [&](const QVariantMap&) { ++changementsDAgenda; });
    // Le service ne répond pas bien : la déconnexion se fait quand même ici.
    ReponseScriptee panne;
    panne.statut = 503;
    serveur.scripter("POST", "/api/auth/sign-out", panne);
    // Drops anything noted before this point, so that the single entry expected below belongs to
    // the sign-out.
    quiParle.oublis.clear();

    attendre(session->deconnexion());
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(session->api().hasSession());
    EXPECT_FALSE(session->profil());
    EXPECT_FALSE(session->boot());
    EXPECT_FALSE(session->nomEspace());
    EXPECT_TRUE(session->conversations().isEmpty());
    EXPECT_FALSE(session->conversationsChargees());
    EXPECT_FALSE(session->discussionAOuvrir());
    EXPECT_FALSE(session->messageAEnvoyer());
    EXPECT_FALSE(session->sondageEnCours());
    EXPECT_FALSE(session->erreur());
    EXPECT_EQ(quiParle.oublis.size(), 1);
    EXPECT_FALSE(Defauts::standard().texte(u"quorel.rapport.dernierEcran"_qs));
    // At least one notification is enough: the agenda's observers have to learn of the change, but
    // how many times they are told is not fixed.
    EXPECT_GE(changementsDAgenda, 1);
    EXPECT_EQ(lireBoite(u"discussions.json"_qs), "[]");
    // Les notes supprimées par ce compte ne taisent plus rien pour le suivant.
    EXPECT_FALSE(NotesSupprimeesIci::contient(u"n-supprimee"_qs));
}

// ---- Les réponses d'une autre génération ----

namespace {

// Describes one read whose answer may come too late. `lire` starts it, and `appliquee` looks for
// the mark it would leave, so one test can cover all the reads without knowing their types.
struct CasDeLecture {
    const char* nom;
    std::string methode;
    std::string chemin;
    std::function<QCoro::Task<>(Session&)> lire;
    // Vrai quand la réponse a laissé une trace dans la session.
    std::function<bool(const Session&)> appliquee;
};

// Swallows whatever the read throws, so that an error reported to the caller does not end the
// test. What counts here is whether the session kept something of the late answer, not how the
// call ended.
QCoro::Task<> sansErreur(QCoro::Task<> t) {
    try {
        co_await std::move(t);
    } catch (...) {
    }
}

const std::vector<CasDeLecture>& casDeLecture() {
    // Built on the first call, because the instantiation at the end of the file already needs its
    // size while tests are being registered. A global in another file could not guarantee that
    // order. The table lives until the program ends, so references to its rows stay valid.
    static const std::vector<CasDeLecture> cas = {
        {"démarrage relu", "GET", "/api/assistant/bootstrap", [](Session& s) { return s.rafraichirAmorcage(); },
         [](const Session& s) { return s.boot().has_value(); }},
        {"nom de l'espace", "GET", "/api/assistant/espaces", [](Session& s) { return s.chargerNomEspace(); },
         [](const Session& s) { return s.nomEspace().has_value(); }},
        {"projets", "GET", "/api/assistant/projets", [](Session& s) { return s.chargerProjets(); },
         [](const Session& s) { return !s.projets().isEmpty(); }},
        {"profil", "GET", "/api/assistant/me/profil", [](Session& s) { return s.chargerProfilSiBesoin(); },
         [](const Session& s) { return s.profil().has_value(); }},
        {"communications", "GET", "/api/assistant/communications",
         [](Session& s) { return s.lireLesCommunications(true); },
         [](const Session& s) { return s.communications().has_value(); }},
        {"page de conversations", "GET", "/api/assistant/conversations",
         [](Session& s) { return sansErreur(s.chargerConversations(false)); },
         [](const Session& s) { return s.conversationsChargees(); }},
        {"conversations rafraîchies", "GET", "/api/assistant/conversations",
         [](Session& s) { return s.rafraichirConversations(); },
         [](const Session& s) { return s.conversationsChargees(); }},
    };
    return cas;
}

// The parameter is a row index and a flag: true signs the account out during the read, false only
// empties the space.
class BancGenerations : public BancSession, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {
public:
    // La vraie réponse de la doublure, rendue avec du retard.
    void retarder(const CasDeLecture& c) {
        QObject p;
        // The communications are read with query parameters, but the script is registered on the
        // path alone. The query therefore serves only to fetch a real body here, and the session's
        // own request still meets the delayed answer.
        const std::string requete = c.chemin == "/api/assistant/communications" ? "?lieu=assistant&niveau=1" : "";
        // Goes through the API object directly, so the answer is fetched without passing through
        // the session method under test.
        const auto r = Tests::attendre(session->api().runAvecReponse(
            &p, session->api().request(QString::fromStdString(c.chemin + requete), "GET")));
        ReponseScriptee lente;
        lente.corps = r.corps.toStdString();
        lente.delai = 150ms;
        serveur.scripter(c.methode, c.chemin, lente);
    }
};

}  // namespace

TEST_P(BancGenerations, uneReponseEnRetardEstEcartee) {
    const auto [indice, deconnecter] = GetParam();
    const CasDeLecture& c = casDeLecture()[indice];
    SCOPED_TRACE(c.nom);
    connecter();
    deposerConversation("c1", "Une");
    // With the conversation above and the banner below, this gives the reads something to return.
    // If the project list were empty, a late answer that was wrongly applied would leave no
    // visible mark.
    Tests::attendre(session->api().send<API::ProjetCree>(&proprietaire, u"/api/assistant/projets"_qs, "POST",
                                                         API::NouveauProjet{u"Projet A"_qs, {}, {}}));
    serveur.deposer("/rapports/communications",
                    R"({"banniere":{"id":"k1","forme":"banniere","titre":"T","message":"M"},"prochaineLectureS":600})");
    // Has to come after the data is in place, because it copies the double's current answer, and
    // before the requests are forgotten, because it sends one on the same path. That request would
    // otherwise satisfy the wait below at once.
    retarder(c);
    serveur.oublierRequetes();
    // La lecture part ; puis l'espace est vidé, ou le compte s'en va, avant sa réponse.
    auto lecture = c.lire(*session);
    ASSERT_TRUE(attendreRequetes(c.chemin, 1));
    if (deconnecter) {
        attendre(session->deconnexion());
        EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    } else {
        // Clears the data of the space but leaves the account connected, which is why the final
        // state is still ready in this branch.
        session->viderContexteEspace();
    }
    // Waits for the read to end before looking for its mark; checking sooner could pass simply
    // because the answer had not arrived. Connecting had already filled the startup data and the
    // name, so a value found now would come from the late answer.
    attendre(std::move(lecture));
    EXPECT_FALSE(c.appliquee(*session));
    EXPECT_EQ(session->etat(), deconnecter ? Session::Etat::deconnecte() : Session::Etat::pret());
}

// Crosses the 7 reads with both ways of leaving, which gives 14 tests. Because the range follows
// the size of the table, a row added there is covered without any change here.
INSTANTIATE_TEST_SUITE_P(Lectures, BancGenerations,
                         ::testing::Combine(::testing::Range<size_t>(0, casDeLecture().size()), ::testing::Bool()));
