// Le démarrage, les organisations et les espaces contre la doublure : la route
// de démarrage, les corps exacts, les codes d'organisation perdue et le 401
// ordinaire des organisations.

#include "Core/API/Familles/Demarrage.h"
#include "Core/Notifications.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/SessionPerdue.h"
#include "tests/Familles/Banc.h"

#include <algorithm>
#include <chrono>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Fixture for startup, organisations and spaces. Tests deposit the account's state in the double,
// read it back through amorcer, and check in perdues which lost-organisation notifications that
// reading raised.
class BancDemarrage : public Banc {
public:
    void SetUp() override {
        Banc::SetUp();
        // Each notification is kept with its content, so a test can check how many were raised,
        // what they said, or that there were none. The base set-up runs first.
        CentreNotifications::defaut().observer(OrganisationPerdue::notification, &proprietaire,
                                               [this](const QVariantMap& infos) { perdues << infos; });
    }

    // Un compte sans aucune organisation, et Acme (domaine de son adresse) qui l'accepterait.
    void sansOrganisation() {
        // Acme has Bob as its only member and the domain of Zoé's address. It is therefore offered
        // as a candidate with one member, without being listed among her organisations.
        serveur.deposer("/demarrage/" + idCompte, R"({"active":null})");
        serveur.deposer("/organisations/o_acme", R"({"id":"o_acme","name":"Acme","domain":"example.org",
            "membres":{"u_bob":{"role":"owner","email":"bob@example.org","nom":"Bob"}}})");
    }

    // Zoé membre de deux organisations, la première active.
    void deuxOrganisations() {
        // "active" is the organisation chosen for the account and "servie" the one last served to
        // it. Equal values mean nothing has changed; a difference is what produces the 409 tested
        // below.
        serveur.deposer("/demarrage/" + idCompte, R"({"active":"o1","servie":"o1"})");
        serveur.deposer("/organisations/o1", R"({"id":"o1","name":"Perso","slug":"perso","membres":{")" + idCompte +
                                                 R"(":{"role":"owner","email":"zoe@example.org","nom":"Zoé"}}})");
        // Zoé is owner of o1 but only member of o2, so the role alone tells which one is served.
        // o2 has a logo and no slug, to cover both optional fields.
        serveur.deposer("/organisations/o2", R"({"id":"o2","name":"Acme","logo":"/logos/acme.png","membres":{")" +
                                                 idCompte +
                                                 R"(":{"role":"member","email":"zoe@example.org","nom":"Zoé"}}})");
    }

    // Throws when startup is refused, which is why refusals are tested by calling it inside
    // erreurDe.
    Boot amorcer() { return attendre(api->get<Boot>(&proprietaire, Demarrage::amorcage)); }

    QList<QVariantMap> perdues;
};

// Builds the content expected from a notification that has a sentence to show. The text is decoded
// as UTF-8.
QVariantMap phrase(const char* p) {
    return {{QStringLiteral("phrase"), QString::fromUtf8(p)}};
}

}  // namespace

TEST_F(BancDemarrage, unCompteNeufARecuSonEspace) {
    const Boot boot = amorcer();
    EXPECT_EQ(boot.org.role, u"owner"_qs);
    // value(0) gives a default model when the list is empty, where an index would be out of range.
    EXPECT_EQ(boot.defaultModel, boot.models.value(0).id);
    // Le modèle par défaut ne lit pas les images, un autre du compte les lit :
    // une image jointe propose d'y passer au lieu d'être refusée sans issue.
    EXPECT_FALSE(boot.models.value(0).vision.value_or(false));
    EXPECT_TRUE(std::any_of(boot.models.cbegin(), boot.models.cend(),
                            [](const ChatModel& m) { return m.vision.value_or(false) && !m.name.isEmpty(); }));

    const auto espaces = attendre(api->get<Espaces>(&proprietaire, Demarrage::espaces));
    // espaceActif() returns a null pointer when no space is active, so this must stop the test
    // before the pointer is used.
    ASSERT_NE(espaces.espaceActif(), nullptr);
    EXPECT_EQ(espaces.espaceActif()->id, boot.org.id);
    EXPECT_EQ(espaces.espaceActif()->nom, u"Espace de Zoé"_qs);

    const auto organisations = attendre(api->get<QList<Organization>>(&proprietaire, Demarrage::organisations));
    ASSERT_EQ(organisations.size(), 1);
    EXPECT_EQ(organisations[0].id, boot.org.id);
    EXPECT_TRUE(perdues.isEmpty());
}

TEST_F(BancDemarrage, lesCodesDOrganisationPerdue) {
    struct Cas {
        const char* nom;
        std::string demarrage;  // l'état du compte déposé avant la lecture
        int statut;
        QVariantMap notification;
    };
    // All three raise exactly one notification, but only the organisation that was left carries a
    // sentence. Having none active gives 400 with empty content, and a change made elsewhere
    // (active o2, served o1) gives 409, also with empty content.
    const Cas cas[] = {
        {"aucune organisation active", R"({"active":null})", 400, {}},
        {"organisation quittée", R"({"active":"o_partie","servie":"o_partie"})", 400,
         phrase("Vous n'avez plus accès à cette organisation.")},
        {"changée ailleurs", R"({"active":"o2","servie":"o1"})", 409, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The reading in one row can change the stored state, so both organisations are deposited
        // anew. The row's own startup state must come after, or it would be overwritten.
        deuxOrganisations();
        serveur.deposer("/demarrage/" + idCompte, c.demarrage);
        // Emptied before the reading so that the count of one below concerns this row alone.
        perdues.clear();
        const auto e = erreurDe([&] { amorcer(); });
        EXPECT_EQ(e.statut(), c.statut);
        ASSERT_EQ(perdues.size(), 1);
        EXPECT_EQ(perdues[0], c.notification);
    }
    // Après le 409, l'organisation nouvelle est servie à la lecture suivante.
    deuxOrganisations();
    // Only "active" moves to o2 while "servie" stays at o1, which recreates the mismatch.
    serveur.deposer("/demarrage/" + idCompte + "/active", R"("o2")");
    // This first reading takes the 409, and the double then treats o2 as served. The next reading
    // succeeds without any other call.
    erreurDe([&] { amorcer(); });
    EXPECT_EQ(amorcer().org.id, u"o2"_qs);
    // Une organisation quittée laisse le compte sans organisation active.
    serveur.deposer("/demarrage/" + idCompte, R"({"active":"o_partie"})");
    // The first refusal also clears the active organisation on the account; the second reading
    // therefore fails with the code aucune_organisation and no longer for the lost organisation.
    EXPECT_EQ(erreurDe([&] { amorcer(); }).statut(), 400);
    EXPECT_NE(erreurDe([&] { amorcer(); }).corps().indexOf(u"aucune_organisation"), -1);
}

TEST_F(BancDemarrage, activerUneOrganisation) {
    deuxOrganisations();
    const auto liste = attendre(api->get<QList<Organization>>(&proprietaire, Demarrage::organisations));
    ASSERT_EQ(liste.size(), 2);
    // The missing slug stays absent, and the logo path is given back exactly as served.
    EXPECT_EQ(liste[1], (Organization{u"o2"_qs, u"Acme"_qs, std::nullopt, u"/logos/acme.png"_qs}));

    attendre(api->sendVoid(&proprietaire, Demarrage::activation, "POST", API::SetActive{u"o2"_qs}));
    const auto envoyee = derniere("/api/auth/organization/set-active");
    EXPECT_EQ(envoyee.corps, R"({"organizationId":"o2"})");
    // Sous "/api/auth/", seuls Content-Type et Origin partent.
    EXPECT_EQ(envoyee.entete("Content-Type"), "application/json");
    // An empty string means the header was not sent. The startup read further down does carry it,
    // which shows that the difference comes from the route.
    EXPECT_EQ(envoyee.entete("X-Quorel-Acces"), "");
    const Boot::Org org = amorcer().org;
    EXPECT_EQ(org.id, u"o2"_qs);
    EXPECT_EQ(org.role, u"member"_qs);
    EXPECT_EQ(derniere("/api/assistant/bootstrap").entete("X-Quorel-Acces"), "1");
    // Changing organisation through the activation route leaves no mismatch behind: the next
    // startup read passes without the 409 that a change made elsewhere causes.
    EXPECT_TRUE(perdues.isEmpty());

    const auto refus = erreurDe(
        [&] { attendre(api->sendVoid(&proprietaire, Demarrage::activation, "POST", API::SetActive{u"o_autre"_qs})); });
    // The account is not a member of o_autre. The refusal must leave o2 active, as the next read
    // confirms.
    EXPECT_EQ(refus.statut(), 403);
    EXPECT_EQ(amorcer().org.id, u"o2"_qs);
}

TEST_F(BancDemarrage, unRefusDesOrganisationsNePerdPasLaSession) {
    struct Cas {
        QString chemin;
        bool sessionPerdue;
    };
    // The same 401 has two meanings. On the organisation routes it is an ordinary refusal, while
    // on the spaces route it raises SessionPerdue.
    const Cas cas[] = {
        {Demarrage::organisations, false},
        {Demarrage::activation, false},
        {Demarrage::espaces, true},
    };
    // Signing out first is what makes the double answer 401 to each of the three routes.
    attendre(api->signOut(&proprietaire));
    for (const auto& c : cas) {
        SCOPED_TRACE(c.chemin.toStdString());
        // The flag is shared by the whole process, so it is lowered before each row; one raised
        // earlier would hide a row that fails to raise it.
        SessionPerdue::baisser();
        const auto e = erreurDe([&] {
            // Activation is a POST with a body, the other two routes are simple reads.
            if (c.chemin == Demarrage::activation)
                attendre(api->sendVoid(&proprietaire, c.chemin, "POST", API::SetActive{u"o1"_qs}));
            else
                attendre(api->sendVoid(&proprietaire, c.chemin, "GET"));
        });
        EXPECT_EQ(e.statut(), 401);
        EXPECT_EQ(SessionPerdue::estLeve(), c.sessionPerdue);
    }
    // The spaces row leaves the flag raised; it is lowered here so that later tests do not start
    // with a lost session.
    SessionPerdue::baisser();
}

TEST_F(BancDemarrage, rejoindreOuCreerSonEspace) {
    struct Cas {
        const char* nom;
        // Each choice sends a different body type, so the row holds the call itself rather than a
        // value.
        std::function<QCoro::Task<>(API&, QObject*)> choisir;
        const char* corps;
        QString role;
    };
    // Only the organisation is given when joining; the "choix" key comes from the body type. The
    // resulting role shows which way was taken: member in Acme, owner in one's own space.
    const Cas cas[] = {
        {"rejoindre",
         [](API& api, QObject* p) {
             return api.sendVoid(p, Demarrage::rejoindre, "POST", API::ChoixRejoindre{.organizationId = u"o_acme"_qs});
         },
         R"({"choix":"rejoindre","organizationId":"o_acme"})", u"member"_qs},
        {"son propre espace",
         [](API& api, QObject* p) { return api.sendVoid(p, Demarrage::rejoindre, "POST", API::ChoixEspacePropre{}); },
         R"({"choix":"espace"})", u"owner"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        sansOrganisation();
        // Without an active organisation startup is refused, yet the organisations and candidates
        // can still be read. That is what makes a choice possible at this stage.
        EXPECT_EQ(erreurDe([&] { amorcer(); }).statut(), 400);
        EXPECT_TRUE(attendre(api->get<QList<Organization>>(&proprietaire, Demarrage::organisations)).isEmpty());
        const auto candidatures = attendre(api->get<API::Candidatures>(&proprietaire, Demarrage::rejoindre));
        ASSERT_EQ(candidatures.candidates.size(), 1);
        // The count of 1 is Bob alone: being offered an organisation does not count as membership.
        EXPECT_EQ(candidatures.candidates[0],
                  (Candidature{u"o_acme"_qs, u"Acme"_qs, std::nullopt, u"example.org"_qs, 1}));

        attendre(c.choisir(*api, &proprietaire));
        EXPECT_EQ(derniere("/api/assistant/rejoindre").corps, c.corps);
        EXPECT_EQ(amorcer().org.role, c.role);
        // Removes the membership or the space created by this row. Otherwise the next one would
        // find an organisation where it expects an empty list.
        serveur.deposer("/organisations", "{}");
    }
    // Une organisation qui n'est pas proposée ne se rejoint pas.
    sansOrganisation();
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->sendVoid(&proprietaire, Demarrage::rejoindre, "POST",
                                         API::ChoixRejoindre{.organizationId = u"o_ailleurs"_qs}));
              }).statut(),
              404);
}

TEST_F(BancDemarrage, laReponseDesCandidatures) {
    struct Cas {
        const char* corps;
        std::optional<qsizetype> nombre;  // absent : réponse illisible
    };
    // An empty list is a normal answer, but a missing or null one is unreadable. A candidate may
    // lack a logo; o2, which has neither domain nor members, makes the whole reply fail although
    // o1 is complete.
    const Cas cas[] = {
        {R"({"candidates":[]})", 0},
        {R"({"candidates":[{"id":"o1","name":"A","domain":"a.org","members":2}]})", 1},
        {R"({})", std::nullopt},
        {R"({"candidates":null})", std::nullopt},
        {R"({"candidates":[{"id":"o1","name":"A","domain":"a.org","members":2},{"id":"o2","name":"B"}]})",
         std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.corps);
        serveur.scripter("GET", "/api/assistant/rejoindre", {200, c.corps});
        if (c.nombre) {
            EXPECT_EQ(attendre(api->get<API::Candidatures>(&proprietaire, Demarrage::rejoindre)).candidates.size(),
                      *c.nombre);
        } else {
            EXPECT_EQ(
                erreurDe([&] { attendre(api->get<API::Candidatures>(&proprietaire, Demarrage::rejoindre)); }).genre(),
                APIError::Genre::decoding);
        }
    }
}

TEST_F(BancDemarrage, basculerEtCreerUnEspace) {
    deuxOrganisations();
    // The reply is the updated list of spaces, so the new active one is known before startup is
    // read again.
    const auto apres =
        attendre(api->send<Espaces>(&proprietaire, Demarrage::espaces, "POST", API::ChoixEspace{u"o2"_qs}));
    EXPECT_EQ(derniere("/api/assistant/espaces").corps, R"({"organizationId":"o2"})");
    EXPECT_EQ(apres.actif, u"o2"_qs);
    EXPECT_EQ(amorcer().org.id, u"o2"_qs);

    const auto cree = attendre(
        api->send<Espaces>(&proprietaire, Demarrage::nouvelEspace, "POST", API::NouvelEspace{u"Équipe produit"_qs}));
    EXPECT_EQ(derniere("/api/assistant/espaces/nouveau").corps, R"({"nom":"Équipe produit"})");
    ASSERT_NE(cree.espaceActif(), nullptr);
    EXPECT_EQ(cree.espaceActif()->nom, u"Équipe produit"_qs);
    EXPECT_EQ(cree.espaceActif()->role, u"owner"_qs);
    // The two deposited organisations plus the new space, which becomes active as soon as it is
    // created.
    EXPECT_EQ(cree.espaces.size(), 3);
    EXPECT_EQ(amorcer().org.id, *cree.actif);

    struct Refus {
        QString chemin;
        // Raw JSON, because the malformed bodies below need to leave out a field that the typed
        // requests carry.
        Json::Valeur corps;
        int statut;
    };
    // An unknown organisation is forbidden (403), while a missing identifier or a name made only
    // of spaces is a bad request (400).
    const Refus refus[] = {
        {Demarrage::espaces, {{"organizationId", "o_inconnue"}}, 403},
        {Demarrage::espaces, Json::Valeur::object(), 400},
        {Demarrage::nouvelEspace, {{"nom", "  "}}, 400},
    };
    for (const auto& r : refus) {
        SCOPED_TRACE(r.chemin.toStdString());
        EXPECT_EQ(erreurDe([&] { attendre(api->send<Espaces>(&proprietaire, r.chemin, "POST", r.corps)); }).statut(),
                  r.statut);
    }
    // None of the refusals may have moved the active space or left an unnamed one behind as
    // active.
    EXPECT_EQ(amorcer().org.id, *cree.actif);
    EXPECT_TRUE(perdues.isEmpty());
}

TEST_F(BancDemarrage, lesRessourcesDuDepart) {
    const Boot boot = amorcer();
    // The second row takes its expected slug from kb[0], which needs a list that is not empty.
    ASSERT_FALSE(boot.resources.kb.isEmpty());
    struct Cas {
        const char* nom;
        // Null stands for a startup that has not been loaded. The row only borrows the pointer, so
        // boot must live as long as the table.
        const Boot* boot;
        QStringList kb;
        QStringList connexions;
        std::string corps;
    };
    // Without a startup, only the two choices are sent. With one, the body also lists what was
    // offered, even when that list is empty, so the server can tell a resource left unticked from
    // one never shown.
    const Cas cas[] = {
        {"sans démarrage chargé", nullptr, {u"rh"_qs}, {}, R"({"kb":["rh"],"connections":[]})"},
        {"avec le démarrage",
         &boot,
         {},
         {u"agenda"_qs},
         R"({"kb":[],"connections":["agenda"],"kbProposees":[")" + boot.resources.kb[0].slug.toStdString() +
             R"("],"connectionsProposees":[]})"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        attendre(
            api->sendVoid(&proprietaire, Demarrage::preferences, "PUT", prefsDuDepart(c.kb, c.connexions, c.boot)));
        const auto envoyee = derniere("/api/assistant/me/preferences");
        EXPECT_EQ(envoyee.methode, "PUT");
        EXPECT_EQ(envoyee.corps, c.corps);
        // Read back through startup: the second row finds kb empty although the first had stored
        // "rh", so each sending replaces the choices instead of adding to them.
        const Prefs relues = amorcer().prefs;
        EXPECT_EQ(relues.kb, c.kb);
        EXPECT_EQ(relues.connections, c.connexions);
        EXPECT_FALSE(relues.mailboxes);
    }
}

TEST_F(BancDemarrage, uneLectureAnnuleeResteUneAnnulation) {
    ReponseScriptee lente;
    // Longer than the five seconds allowed below for the abandonment, so the server cannot simply
    // finish its reply in that time.
    lente.delai = 10s;
    serveur.scripter("GET", "/api/assistant/bootstrap", lente);
    auto ecran = std::make_unique<QObject>();
    auto tache = api->get<Boot>(ecran.get(), Demarrage::amorcage);
    // Destroying the owner before the request arrives would leave the server nothing to see
    // abandoned.
    ASSERT_TRUE(Tests::attendreQue([&] { return !serveur.requetes().empty(); }));
    ecran.reset();
    bool annulee = false;
    try {
        attendre(std::move(tache));
    } catch (const std::exception& e) {
        annulee = Annulation::est(e);
    }
    EXPECT_TRUE(annulee);
    // The cancellation must reach the network: the server sees the exchange dropped instead of
    // continuing to serve a screen that is gone.
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/bootstrap", 5s));
    // A startup read that was cancelled says nothing about the organisation, so it must not raise
    // the notification.
    EXPECT_TRUE(perdues.isEmpty());
}
