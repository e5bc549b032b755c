// Le démarrage et la connexion : la route d'après la connexion et chacune de
// ses branches (démarrage lu, accord, organisations, candidatures, 401, service
// injoignable), le mot de passe, le second facteur, le fournisseur, et le
// choix de son propre espace.

#include "Core/Annulation.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/AuthentificationNavigateur.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/StockageCookies.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QUrlQuery>

using Genre = Session::Etat::Genre;
using J = nlohmann::ordered_json;

namespace {

// Only the id and the name are given; the last two members stay empty. The result serves both as
// the expected content of a choice state and as the argument of choisirOrganisation.
Organization organisation(const char* id, const char* nom) {
    return {QString::fromUtf8(id), QString::fromUtf8(nom), std::nullopt, std::nullopt};
}

}  // namespace

// Nothing was kept before this start, so the session must conclude without asking the service: the
// empty request list is what tells this outcome from a 401, which also ends disconnected.
TEST_F(BancSession, sansCookieLeDemarrageMeneALaConnexion) {
    attendre(session->demarrer());
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_TRUE(serveur.requetes().empty());
}

namespace {

// One branch of the start, as data. preparer runs once a session is kept and before demarrer(),
// verifier after it. Both receive the bench as a parameter because the table outlives any single
// test and so cannot capture one.
struct CasDeDemarrage {
    const char* nom;
    std::function<void(BancSession&)> preparer;
    std::function<void(BancSession&)> verifier;
};

// The table is built at the first call and then kept, so the range of parameters and the test body
// index the same vector, and the reference taken in the test stays valid.
const std::vector<CasDeDemarrage>& casDeDemarrage() {
    static const std::vector<CasDeDemarrage> cas = {
        {"un espace : prêt, avec son nom", [](BancSession&) {},
         [](BancSession& b) {
             EXPECT_EQ(b.session->etat(), Session::Etat::pret());
             EXPECT_EQ(b.session->nomEspace(), u"Espace de Zoé"_qs);
             ASSERT_TRUE(b.session->boot());
             EXPECT_TRUE(b.session->amorcageLuLe());
         }},
        {"accord requis",
         [](BancSession& b) {
             b.scripterDemarrage(200,
                                 BancSession::demarrageAvec({{"accordIA", {{"requis", true}, {"version", "v2"}}}}));
         },
         [](BancSession& b) {
             // The kind is asserted before accord is dereferenced, since another state may carry
             // none. An ASSERT inside this lambda leaves the lambda only; the test body then goes
             // on to its own last check.
             ASSERT_EQ(b.session->etat().genre, Genre::accordIA);
             EXPECT_EQ(b.session->etat().accord->version, u"v2"_qs);
         }},
        {"accord non requis : prêt",
         [](BancSession& b) {
             // Same payload as the previous case except for requis: the presence of an accordIA
             // object, even with a version, must not be enough to stop on the consent screen.
             b.scripterDemarrage(200,
                                 BancSession::demarrageAvec({{"accordIA", {{"requis", false}, {"version", "v2"}}}}));
         },
         [](BancSession& b) { EXPECT_EQ(b.session->etat(), Session::Etat::pret()); }},
        {"une seule organisation : activée sans choix",
         [](BancSession& b) {
             b.membreDe({{"o1", "Perso"}});
         },
         [](BancSession& b) {
             // With one membership the session picks it by itself: a set-active request carrying
             // o1 leaves without any call to choisirOrganisation, and the start then goes through
             // to ready with the conversations loaded.
             EXPECT_EQ(b.session->etat(), Session::Etat::pret());
             EXPECT_EQ(BancSession::corpsDe(b.derniere("/api/auth/organization/set-active")),
                       J({{"organizationId", "o1"}}));
             EXPECT_EQ(b.session->nomEspace(), u"Perso"_qs);
             EXPECT_TRUE(b.session->conversationsChargees());
         }},
        {"plusieurs organisations : le choix, dans l'ordre du service",
         [](BancSession& b) {
             b.membreDe({{"o1", "Perso"}, {"o2", "Acme"}});
         },
         [](BancSession& b) {
             EXPECT_EQ(b.session->etat(),
                       Session::Etat::choixOrganisation({organisation("o1", "Perso"), organisation("o2", "Acme")}));
             // Zero activations matters as much as the state: with two organisations nothing may
             // be chosen on the user's behalf, not even the first of the list.
             EXPECT_EQ(b.nombre("/api/auth/organization/set-active"), 0);
         }},
        {"aucune organisation, une candidature",
         [](BancSession& b) {
             // The account belongs to nothing, while o_acme exists with Bob as its sole member.
             // The organisation must therefore come back as a candidate to join, not as a
             // membership, and reaching this screen is not an error.
             b.membreDe({});
             b.serveur.deposer("/organisations/o_acme", R"({"id":"o_acme","name":"Acme","domain":"example.org",
                 "membres":{"u_bob":{"role":"owner","email":"bob@example.org","nom":"Bob"}}})");
         },
         [](BancSession& b) {
             ASSERT_EQ(b.session->etat().genre, Genre::choixEspaceInitial);
             ASSERT_EQ(b.session->etat().candidatures.size(), 1);
             EXPECT_EQ(b.session->etat().candidatures[0].id, u"o_acme"_qs);
             EXPECT_FALSE(b.session->erreur());
         }},
        {"aucune organisation ni candidature", [](BancSession& b) { b.membreDe({}); },
         [](BancSession& b) {
             EXPECT_EQ(b.session->etat(), Session::Etat::deconnecte());
             EXPECT_EQ(b.session->erreur(), u"Ce compte n'appartient à aucune organisation."_qs);
         }},
        {"401 : déconnecté, avec le message",
         [](BancSession& b) { b.scripterDemarrage(401, R"({"error":"Non connecté."})"); },
         [](BancSession& b) {
             EXPECT_EQ(b.session->etat(), Session::Etat::deconnecte());
             EXPECT_EQ(b.session->erreur(), sessionInvalide);
         }},
        {"500 : injoignable, sans message", [](BancSession& b) { b.scripterDemarrage(500, R"({"error":"Panne."})"); },
         [](BancSession& b) {
             // Compare with the 401 above: a failing service says nothing about whether the
             // session is valid, so the state is unreachable rather than disconnected, and no
             // message is set.
             EXPECT_EQ(b.session->etat(), Session::Etat::injoignable());
             EXPECT_FALSE(b.session->erreur());
         }},
        {"démarrage illisible : injoignable", [](BancSession& b) { b.scripterDemarrage(200, R"({"org":1})"); },
         [](BancSession& b) { EXPECT_EQ(b.session->etat(), Session::Etat::injoignable()); }},
        {"liste des organisations en panne : injoignable",
         [](BancSession& b) {
             // Without a membership the start goes on to read the list of organisations. A 503
             // there must not pass for an empty list, which would end as in the case "aucune
             // organisation ni candidature": disconnected, with a message that would be untrue
             // here.
             b.membreDe({});
             ReponseScriptee r;
             r.statut = 503;
             b.serveur.scripter("GET", "/api/auth/organization/list", r);
         },
         [](BancSession& b) { EXPECT_EQ(b.session->etat(), Session::Etat::injoignable()); }},
    };
    return cas;
}

// The parameter is an index into casDeDemarrage(), so the tests are numbered in the output; the
// readable name of the branch comes from SCOPED_TRACE on failure.
class BancDemarrage : public BancSession, public ::testing::WithParamInterface<size_t> {};

}  // namespace

TEST_P(BancDemarrage, uneSessionGardee) {
    const CasDeDemarrage& c = casDeDemarrage()[GetParam()];
    SCOPED_TRACE(c.nom);
    // The order counts: the session is kept first so that demarrer() has something to present,
    // then the case sets its replies, which must be in place before the first request leaves.
    garderUneSession();
    c.preparer(*this);
    attendre(session->demarrer());
    c.verifier(*this);
    // Une session gardée ne touche pas à l'accord des voix.
    EXPECT_TRUE(quiParle.oublis.isEmpty());
}

// The end of the range is excluded: with the 11 cases of the table the parameters run from 0 to
// 10. A case added to the table is picked up without touching this line.
INSTANTIATE_TEST_SUITE_P(Branches, BancDemarrage, ::testing::Range<size_t>(0, casDeDemarrage().size()));

TEST_F(BancSession, lesConversationsDuDemarrageNeRemplacentPasUneListeDejaLue) {
    const J conv = {{"id", "c_boot"}, {"updatedAt", "u"}, {"origin", "assistant"}};
    struct Cas {
        const char* nom;
        std::optional<QString> deja;  // une conversation déjà dans la liste
        QString attendue;
    };
    const Cas cas[] = {
        {"liste vide : semée par le démarrage", std::nullopt, u"c_boot"_qs},
        {"liste déjà là : gardée", u"c_deja"_qs, u"c_deja"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new session for each case: after the first one the previous object is ready and
        // already holds c_boot, so demarrer() would do nothing and the list would not be empty.
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        if (c.deja) {
            ConversationSummary deja;
            deja.id = *c.deja;
            session->definirConversations({deja});
        }
        garderUneSession();
        scripterDemarrage(200, demarrageAvec({{"conversations", J::array({conv})}}));
        attendre(session->demarrer());
        // The size is checked along with the id: in the second case a single c_deja shows that
        // c_boot was neither put in its place nor added beside it.
        ASSERT_EQ(session->conversations().size(), 1);
        EXPECT_EQ(session->conversations()[0].id, c.attendue);
    }
}

TEST_F(BancSession, leDrapeauDeSessionPerdueSuitLesEtats) {
    garderUneSession();
    // The flag is reached through SessionPerdue itself and not through the session object. Raising
    // it here stands for an earlier refusal; the two steps below show which transition is allowed
    // to lower it.
    SessionPerdue::lever();
    session->abandonnerCode();  // déconnecté : le drapeau reste
    EXPECT_TRUE(SessionPerdue::estLeve());
    attendre(session->demarrer());  // prêt : il tombe
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_FALSE(SessionPerdue::estLeve());
}

TEST_F(BancSession, demarrerQuandLaSessionEstPreteNeFaitRien) {
    connecter();
    serveur.oublierRequetes();
    attendre(session->demarrer());
    // A second start on a ready session must be free of effects: reading the startup data again
    // would cost requests, so the empty list after oublierRequetes() is the actual check.
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(BancSession, connexionParMotDePasse) {
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_FALSE(session->erreur());
    // L'accord des voix est mis de côté avant la lecture du démarrage.
    EXPECT_EQ(quiParle.oublis, QList<int>{0});
    EXPECT_EQ(session->nomEspace(), u"Espace de Zoé"_qs);

    // Un mauvais mot de passe : déconnecté, avec le texte du service.
    session.reset();
    // The wrong password is tried on a session object that has never been ready, so the state and
    // the text checked below come from this attempt alone.
    session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
    attendre(session->connexion(QString::fromUtf8(email), u"faux"_qs));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_EQ(session->erreur(), u"Adresse e-mail ou mot de passe incorrect."_qs);
}

TEST_F(BancSession, secondFacteur) {
    attendre(session->connexion(QString::fromUtf8(emailCode), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat(), Session::Etat::codeDemande());
    EXPECT_EQ(nombre("/api/auth/two-factor/send-otp"), 1);
    // The real code is read so that the wrong one can be chosen against it: if it happens to be
    // 000000 the test types 111111, otherwise 000000. The bad attempt can thus never match by
    // chance.
    const std::string code = serveur.dernierCode(emailCode);
    ASSERT_FALSE(code.empty());

    // Un mauvais code : on reste sur l'écran du code, avec le texte.
    attendre(session->verifierCode(u"000000"_qs == QString::fromStdString(code) ? u"111111"_qs : u"000000"_qs));
    EXPECT_EQ(session->etat(), Session::Etat::codeDemande());
    EXPECT_TRUE(session->erreur());

    // Renvoyer le code efface d'abord le message.
    attendre(session->renvoyerCode());
    EXPECT_FALSE(session->erreur());
    // Two sends in total: the first was made by connexion() when the second factor was asked for,
    // the second by renvoyerCode(). The code is read again afterwards because the latest one sent
    // is the one to type.
    EXPECT_EQ(nombre("/api/auth/two-factor/send-otp"), 2);
    const std::string nouveau = serveur.dernierCode(emailCode);

    // Le code tapé entre espaces et tabulations part rogné.
    attendre(session->verifierCode(QStringLiteral(" \t%1\t ").arg(QString::fromStdString(nouveau))));
    // The body is compared whole with the bare code, so a space or tab left at either end would
    // fail here, whatever the service accepts.
    EXPECT_EQ(corpsDe(derniere("/api/auth/two-factor/verify-otp")), J({{"code", nouveau}}));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
}

TEST_F(BancSession, lesEchecsAutourDuCode) {
    // L'envoi du code échoue après un bon mot de passe : déconnecté, avec le texte.
    ReponseScriptee panne;
    panne.statut = 500;
    panne.corps = R"({"message":"Envoi impossible."})";
    // The scripted failure answers one request and is then used up: the second sign-in below
    // reaches the code screen although nothing removes the script in between.
    serveur.scripter("POST", "/api/auth/two-factor/send-otp", panne);
    attendre(session->connexion(QString::fromUtf8(emailCode), QString::fromUtf8(motDePasse)));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_EQ(session->erreur(), u"Envoi impossible."_qs);

    // Renoncer au code : déconnecté, sans message.
    attendre(session->connexion(QString::fromUtf8(emailCode), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat(), Session::Etat::codeDemande());
    session->abandonnerCode();
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(session->erreur());
}

TEST_F(BancSession, connexionParFournisseur) {
    Plateforme::AuthentificationNavigateurDouble navigateur;
    Plateforme::AuthentificationNavigateur::installer(&navigateur);
    // Declared after navigateur, so destroyed before it: the global pointer is cleared while the
    // double still exists, and also when an ASSERT leaves the test early. Otherwise later tests
    // would hold a pointer to a dead local object.
    struct Remettre {
        ~Remettre() { Plateforme::AuthentificationNavigateur::installer(nullptr); }
    } remettre;
    // consigne sets what the browser double will answer before the sign-in starts. echanges is
    // both the expected number of exchange requests and the switch for the path where the answer
    // can only be given midway.
    struct Cas {
        const char* nom;
        std::function<void()> consigne;
        Session::Etat etat;
        bool message;
        int echanges;
    };
    const Cas cas[] = {
        {"renoncé : rien à montrer", [&] { navigateur.echouer(std::make_exception_ptr(Annulation::Annulee{})); },
         Session::Etat::deconnecte(), false, 0},
        {"un code d'erreur : traduit, sans échange",
         [&] { navigateur.repondre(QUrl(u"quorel://retour?erreur=refus"_qs)); }, Session::Etat::deconnecte(), true, 0},
        {"un sceau : échangé, puis prêt", [&] {}, Session::Etat::pret(), false, 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Puts the session back to disconnected and drops the recorded requests, so that the
        // state, the message and the exchange count checked at the end belong to this case alone.
        session->abandonnerCode();
        serveur.oublierRequetes();
        c.consigne();
        if (c.echanges == 1) {
            // Le sceau dépend du défi de l'adresse ouverte : on répond une fois le parcours ouvert.
            navigateur.attendre();
            // The task is started without being awaited: the seal needs the challenge found in the
            // opened address, which exists only once the session has opened the browser. Awaiting
            // here would block, since the answer is given further down.
            auto tache = session->connexionSociale(FournisseurDeConnexion::google);
            ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
            const QUrl ouverte = navigateur.ouvertes().last();
            const std::string defi = QUrlQuery(ouverte).queryItemValue(u"defi"_qs).toStdString();
            const std::string sceau = serveur.sceauPour("google", defi);
            navigateur.terminer(QUrl(QStringLiteral("quorel://retour?jeton=%1").arg(QString::fromStdString(sceau))));
            attendre(std::move(tache));
        } else {
            attendre(session->connexionSociale(FournisseurDeConnexion::google));
        }
        EXPECT_EQ(session->etat(), c.etat);
        EXPECT_EQ(session->erreur().has_value(), c.message);
        EXPECT_EQ(nombre("/api/auth/native/echange"), c.echanges);
    }
}

TEST_F(BancSession, rejoindreOuCreerSonEspace) {
    membreDe({});
    serveur.deposer("/organisations/o_acme", R"({"id":"o_acme","name":"Acme","domain":"example.org",
        "membres":{"u_bob":{"role":"owner","email":"bob@example.org","nom":"Bob"}}})");
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat().genre, Genre::choixEspaceInitial);

    // Un 401 en rejoignant : déconnecté avec le message de session.
    ReponseScriptee refus;
    // Both refusals use the same route but lead to different places: a 401 concerns the session
    // and signs the user out, whereas the 404 further down concerns the chosen organisation and
    // leaves the choice on screen.
    refus.statut = 401;
    serveur.scripter("POST", "/api/assistant/rejoindre", refus);
    attendre(session->rejoindre(session->etat().candidatures[0]));
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_EQ(session->erreur(), sessionInvalide);

    // Un autre refus laisse l'écran du choix, avec le texte.
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat().genre, Genre::choixEspaceInitial);
    refus.statut = 404;
    refus.corps = R"({"error":"Cette organisation ne peut pas être rejointe."})";
    serveur.scripter("POST", "/api/assistant/rejoindre", refus);
    attendre(session->rejoindre(session->etat().candidatures[0]));
    EXPECT_EQ(session->etat().genre, Genre::choixEspaceInitial);
    EXPECT_EQ(session->erreur(), u"Cette organisation ne peut pas être rejointe."_qs);

    // Son propre espace : créé, puis prêt.
    attendre(session->creerMonEspace());
    // Creating one's own space goes through the same route as joining; the body alone tells them
    // apart, with choix set to espace. No script is pending any more, so the test service answers
    // this request itself.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/rejoindre")), J({{"choix", "espace"}}));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_EQ(session->nomEspace(), u"Espace de Zoé"_qs);
}

TEST_F(BancSession, lActivationRefuseeLaisseLeChoix) {
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}});
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    ASSERT_EQ(session->etat().genre, Genre::choixOrganisation);
    // o9 is not among the memberships, and the test service refuses it by itself, without a
    // script. The choice must survive the refusal, because the next call picks o2 directly from it
    // without signing in again.
    attendre(session->choisirOrganisation(organisation("o9", "Inconnue")));
    EXPECT_EQ(session->etat().genre, Genre::choixOrganisation);
    EXPECT_EQ(session->erreur(), u"Vous n'êtes pas membre de cette organisation."_qs);

    attendre(session->choisirOrganisation(organisation("o2", "Acme")));
    EXPECT_EQ(session->etat(), Session::Etat::pret());
    EXPECT_EQ(session->nomEspace(), u"Acme"_qs);
}

// Les échecs d'une activation d'organisation. L'activation refusée hors de
// l'écran du choix mène où mène un démarrage raté, sans rien oublier de
// l'espace en cours ; refusée pour la session, elle déconnecte avec son
// message. Le démarrage raté après une activation réussie ne laisse rien de
// l'espace d'avant. Le sondage s'arrête dans tous les cas.
TEST_F(BancSession, lesEchecsDUneActivation) {
    // activation decides which of two consecutive requests fails: the activation itself, or the
    // reading of the startup data that follows a successful one. The expected state depends on the
    // status alone, but what is kept depends on both.
    struct Cas {
        const char* nom;
        bool activation;  // l'activation échoue, sinon le démarrage qui la suit
        int statut;
        Genre genre;
        std::optional<QString> erreur;
    };
    const Cas cas[] = {
        {"activation refusée hors du choix", true, 500, Genre::injoignable, std::nullopt},
        {"activation refusée pour la session", true, 401, Genre::deconnecte, sessionInvalide},
        {"démarrage raté après l'activation", false, 500, Genre::injoignable, std::nullopt},
        {"démarrage refusé après l'activation", false, 401, Genre::deconnecte, sessionInvalide},
    };
    // With o1 given here, sign-in goes straight to a ready space. The same memberships without it
    // stop on the choice of organisation, as in lActivationRefuseeLaisseLeChoix, and the refusal
    // would then not happen outside that screen.
    membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
    deposerConversation("c1", "Une");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The rounds share one session. Rounds 1 and 3 end unreachable, so rounds 2 and 4 sign out
        // first; round 2 ends disconnected, so round 3 signs in directly.
        if (session->etat().genre != Genre::deconnecte)
            attendre(session->deconnexion());
        connecter();
        attendre(session->chargerConversations(false));
        // The list and the name must be there, and the polling started, before the failure:
        // otherwise finding them empty or stopped afterwards would prove nothing.
        ASSERT_FALSE(session->conversations().isEmpty());
        ASSERT_TRUE(session->nomEspace());
        session->demarrerSondage();
        ReponseScriptee r;
        r.statut = c.statut;
        r.corps = "{}";
        // The failure is scripted after connecter(), whose own start reads the same bootstrap
        // route and would otherwise use up the reply meant for choisirOrganisation.
        serveur.scripter(c.activation ? "POST" : "GET",
                         c.activation ? "/api/auth/organization/set-active" : "/api/assistant/bootstrap", r);
        attendre(session->choisirOrganisation(organisation("o2", "Acme")));
        laisserTourner();
        EXPECT_EQ(session->etat().genre, c.genre);
        EXPECT_EQ(session->erreur(), c.erreur);
        EXPECT_FALSE(session->sondageEnCours());
        // Of the four rows, only the first (activation refused with 500) goes to the other branch:
        // the service has changed nothing, so the conversations of the current space stay. A 401
        // ends the session, and a start that fails after a successful activation must not show the
        // former space under the new one.
        if (!c.activation || c.statut == 401) {
            EXPECT_FALSE(session->boot());
            EXPECT_TRUE(session->conversations().isEmpty());
            EXPECT_FALSE(session->nomEspace());
        } else {
            EXPECT_FALSE(session->conversations().isEmpty());
        }
        serveur.oublierScripts();
    }
}

// ---- Une session gardée que le service refuse ----

namespace {

// La boîte à cookies du processus écrite dans un fichier du banc, et relue
// comme à un nouveau lancement du programme.
class BancDesLancements : public BancSession {
protected:
    // The base goes first because the cookie file lives in its folder. The cookie box is shared by
    // the whole process, so TearDown detaches this storage before the base is torn down, and later
    // tests do not write to the file.
    void SetUp() override {
        BancSession::SetUp();
        Plateforme::MagasinCookies::partage().utiliserStockage(
            std::make_unique<Plateforme::StockageCookiesFichier>(cheminCookies()));
    }
    void TearDown() override {
        Plateforme::MagasinCookies::partage().utiliserStockage(nullptr);
        BancSession::TearDown();
    }
    QString cheminCookies() const { return dossier.filePath(u"cookies"_qs); }
    // An absent or unreadable file gives an empty array, so a check that the cookie is missing
    // also passes without a file. That is why the test asserts its presence first.
    QByteArray surLeDisque() const {
        QFile f(cheminCookies());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Le programme quitté puis relancé : une session neuve sur la boîte relue du disque.
    void relancer() {
        // The old session goes first and its pending events are run, so that nothing left over
        // from it touches the box or the server once the new launch begins.
        session.reset();
        QCoreApplication::processEvents();
        auto& boite = Plateforme::MagasinCookies::partage();
        // The storage is detached before the cookies are removed, so the removals empty the memory
        // and leave the file as the previous launch wrote it. In the other order the relaunch
        // would find nothing to read.
        boite.utiliserStockage(nullptr);
        for (const auto& c : boite.tous())
            boite.supprimer(c);
        boite.utiliserStockage(std::make_unique<Plateforme::StockageCookiesFichier>(cheminCookies()));
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        // The new object does not inherit the link, and without it the checks on quiParle.oublis
        // would pass for lack of a witness.
        session->lierQuiParle(&quiParle);
        serveur.oublierRequetes();
    }
    void refuserLeDemarrage() {
        ReponseScriptee refus;
        refus.statut = 401;
        refus.corps = R"({"error":"Non connecté."})";
        serveur.scripter("GET", "/api/assistant/bootstrap", refus);
    }
};

}  // namespace

TEST_F(BancDesLancements, uneSessionGardeeRefuseeEstOublieeSurLeDisqueEtLAdresseReprise) {
    struct Cas {
        const char* nom;
        std::function<void(BancDesLancements&)> avant;
        std::optional<QString> adresse;
    };
    const Cas cas[] = {
        {"connectée par son adresse au lancement d'avant", [](BancDesLancements& b) { b.connecter(); },
         QString::fromUtf8(email)},
        // Après une déconnexion voulue, la session d'un autre client n'a pas d'adresse connue.
        {"déconnectée, puis une session d'ailleurs",
         [](BancDesLancements& b) {
             b.connecter();
             b.attendre(b.session->deconnexion());
             b.garderUneSession();
         },
         std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.avant(*this);
        // Precondition for the checks after the refusal: the cookie really was written to disk.
        // The record of quiParle is then cleared, because signing in by password has already added
        // an entry to it.
        ASSERT_TRUE(surLeDisque().contains("better-auth.session_token"));
        quiParle.oublis.clear();

        relancer();
        refuserLeDemarrage();
        attendre(session->demarrer());
        laisserTourner();
        EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
        EXPECT_EQ(session->erreur(), sessionInvalide);
        EXPECT_EQ(session->adresseAReprendre(), c.adresse);
        // Oubliée ici, dans la boîte et sur le disque, sans requête de déconnexion.
        EXPECT_FALSE(session->api().hasSession());
        EXPECT_FALSE(surLeDisque().contains("better-auth.session_token"));
        // The service has just said that it does not know this session, so the start forgets it
        // locally and sends no sign-out.
        EXPECT_EQ(nombre("/api/auth/sign-out"), 0);
        EXPECT_TRUE(quiParle.oublis.isEmpty());

        // Le lancement suivant n'envoie rien et ne redit rien.
        relancer();
        attendre(session->demarrer());
        laisserTourner();
        EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
        EXPECT_FALSE(session->erreur());
        // With the cookie gone from the disk, this launch is the same as a start without a cookie:
        // no request, and the message of the previous launch is not carried over.
        EXPECT_TRUE(serveur.requetes().empty());
    }
}

// L'adresse gardée sert aussi quand le service refuse en cours de route une
// session reprise au lancement, avant que le profil ne soit lu.
TEST_F(BancDesLancements, uneSessionRepriseRefuseeEnRouteRendAussiLAdresse) {
    connecter();
    relancer();
    attendre(session->demarrer());
    ASSERT_EQ(session->etat(), Session::Etat::pret());
    ReponseScriptee refus;
    refus.statut = 401;
    // The refusal comes from an ordinary load, after a successful start. The end of
    // chargerProjets() is not taken as proof that the state has changed, hence the wait on the
    // state itself.
    serveur.scripter("GET", "/api/assistant/projets", refus);
    attendre(session->chargerProjets());
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
    laisserTourner();
    EXPECT_EQ(session->erreur(), sessionInvalide);
    EXPECT_EQ(session->adresseAReprendre(), QString::fromUtf8(email));
    // Unlike a refusal at launch, where no sign-out leaves, here exactly one is sent; in both
    // cases the cookie is gone from the disk.
    EXPECT_EQ(nombre("/api/auth/sign-out"), 1);
    EXPECT_FALSE(surLeDisque().contains("better-auth.session_token"));
}

// Une ligne gardée coupée au milieu de ses attributs, sans autre session : le
// lancement mène à la connexion et dit, une fois, que la session gardée était
// illisible ; le lancement suivant ne le redit pas.
TEST_F(BancDesLancements, uneLigneGardeeIllisibleSansSessionSeDitUneFoisALaConnexion) {
    {
        // The inner block closes the file, and so flushes it, before relancer() reads it. The line
        // has a session name and a value but stops in the middle of an attribute, at dom.
        QFile f(cheminCookies());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("better-auth.session_token=abc; expires=Fri, 01-Jan-2100 00:00:00 GMT; dom\n");
    }
    relancer();
    attendre(session->demarrer());
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_EQ(session->erreur(), u"La session gardée sur cet ordinateur était illisible. Reconnectez-vous."_qs);
    // Nothing rewrites the file by hand between the two launches, so the silence of the second one
    // comes from what the first did with the unreadable line.
    relancer();
    attendre(session->demarrer());
    EXPECT_EQ(session->etat(), Session::Etat::deconnecte());
    EXPECT_FALSE(session->erreur());
}
