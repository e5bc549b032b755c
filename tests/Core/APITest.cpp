// Le client contre la doublure du service, en vrai HTTP sur la boucle locale.

#include "Core/API/API.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/ConnexionGoogle/Pkce.h"
#include "Core/ConnexionSociale/CapacitesAuth.h"
#include "Core/ConnexionSociale/ConnexionSociale.h"
#include "Core/JournalSession/JournalSession.h"
#include "Core/Notifications.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/AuthentificationNavigateur.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QUrlQuery>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Kept outside the fixture because a Qt message handler is a plain function and cannot carry a
// reference to the running test.
QStringList journalSession;
QtMessageHandler gestionnairePrecedent = nullptr;

// Keeps the messages of the session category, which may be absent from the context, and passes
// each message on to the previous handler so that normal output continues.
void capturer(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    if (contexte.category && QByteArrayView(contexte.category) == "fr.quorel.assistant.session")
        journalSession << message;
    if (gestionnairePrecedent)
        gestionnairePrecedent(type, contexte, message);
}

// A type with no fields: nothing is looked up in the reply, so reading it tests the status and
// whether the body parses, whatever the object contains.
struct Vide {};
[[maybe_unused]] inline auto champsJson(const Vide*) {
    return std::tuple{};
}

// Exists for its double: a NaN fits in the field but has no JSON form, which makes encoding fail.
struct Mesure {
    double valeur = 0;
};
QUOREL_JSON(Mesure, valeur)

const char* const email = "zoe@example.org";
const char* const motDePasse = "correct cheval pile agrafe";

// Each test gets its own server double and client, then compares what the client returned with
// what the server received. The cookie store, the lost-session flag, the time zone and the message
// handler belong to the whole process, so they are set here and not inherited from the previous
// test.
class APIContreServeur : public ::testing::Test {
public:
    void SetUp() override {
        // A session cookie left by an earlier test would make the client look signed in from the
        // start.
        auto& magasin = Plateforme::MagasinCookies::partage();
        for (const auto& c : magasin.tous())
            magasin.supprimer(c);
        SessionPerdue::baisser();
        Plateforme::Fuseau::installer(&fuseau);
        serveur.ajouterCompte({email, motDePasse, "Zoé", false});
        serveur.ajouterCompte({"deux@example.org", motDePasse, "Deux", true});
        serveur.demarrer();
        base = QUrl(QString::fromStdString(serveur.base()));
        api = std::make_unique<API>(base);
        journalSession.clear();
        // Installed after the log is emptied, and the former handler is remembered for capturer to
        // call and for TearDown to restore.
        gestionnairePrecedent = qInstallMessageHandler(capturer);
        CentreNotifications::defaut().observer(SessionPerdue::notification, &observateur,
                                               [this](const QVariantMap&) { ++sessionsPerdues; });
        CentreNotifications::defaut().observer(OrganisationPerdue::notification, &observateur,
                                               [this](const QVariantMap& infos) { organisations << infos; });
    }
    void TearDown() override {
        qInstallMessageHandler(gestionnairePrecedent);
        // The zone is a member of the fixture, so its pointer is withdrawn before the object
        // disappears.
        Plateforme::Fuseau::installer(nullptr);
        // Aucune valeur de cookie n'est jamais écrite au journal.
        for (const auto& c : Plateforme::MagasinCookies::partage().tous())
            for (const auto& ligne : journalSession)
                EXPECT_FALSE(ligne.contains(QString::fromUtf8(c.value()))) << ligne.toStdString();
    }

    // A failed ASSERT leaves this helper but not the test that called it; the failure is still
    // recorded.
    void connecter() {
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, email, motDePasse)), API::Connexion::etablie);
    }

    // Looks among the cookies that would be sent to the base address and returns the first that
    // the client itself recognises as a session cookie.
    std::optional<QNetworkCookie> cookieDeSession() const {
        for (const auto& c : Plateforme::MagasinCookies::partage().cookiesPour(base))
            if (API::estCookieDeSession(c))
                return c;
        return std::nullopt;
    }

    // Changes the value and keeps the name when a session cookie exists, and creates one
    // otherwise, so it also serves to simulate a sign-in that arrives from elsewhere. The path is
    // set to the root so that the cookie applies to the API routes.
    void remplacerCookieDeSession(const QByteArray& valeur) {
        auto c = cookieDeSession().value_or(QNetworkCookie("better-auth.session_token"));
        c.setValue(valeur);
        c.setPath(QStringLiteral("/"));
        Plateforme::MagasinCookies::partage().setCookiesFromUrl({c}, base);
    }

    // Searches from the end, so a path requested several times gives its latest request. The path
    // is compared without its query string: "/api/assistant/notes?offset=0" is found as
    // "/api/assistant/notes". When nothing matches, the test is marked as failed and an empty
    // request is returned.
    RequeteRecue derniere(const std::string& chemin) const {
        const auto toutes = serveur.requetes();
        for (auto it = toutes.rbegin(); it != toutes.rend(); ++it)
            if (it->chemin == chemin)
                return *it;
        ADD_FAILURE() << "aucune requête sur " << chemin;
        return {};
    }

    // Runs the action and hands back the APIError it threw. If nothing is thrown, the failure is
    // recorded and a transport error stands in so the test can go on; an exception of another type
    // passes through.
    template <typename F>
    static APIError erreurDe(F&& f) {
        try {
            f();
        } catch (const APIError& e) {
            return e;
        }
        ADD_FAILURE() << "pas d'APIError";
        return APIError::transport();
    }

    Plateforme::FuseauFixe fuseau{"Europe/Paris"};
    ServeurLocal serveur;
    QUrl base;
    std::unique_ptr<API> api;
    QObject proprietaire;
    QObject observateur;
    int sessionsPerdues = 0;
    QList<QVariantMap> organisations;
};

}  // namespace

TEST_F(APIContreServeur, enTetesSelonLeChemin) {
    const std::string origine = serveur.base();
    struct Cas {
        QString chemin;
        std::string vu;
        bool assistant;
    };
    // The extra headers go with relative paths under /api/assistant. The fourth row aims at such a
    // path but as a full URL, and gets none of them; Content-Type and Origin are still sent for
    // the four rows.
    const Cas cas[] = {
        {QStringLiteral("/api/assistant/notes?offset=0"), "/api/assistant/notes", true},
        {QStringLiteral("/api/auth/sign-out"), "/api/auth/sign-out", false},
        {QStringLiteral("/api/files/rapport.pdf"), "/api/files/rapport.pdf", false},
        {base.resolved(QUrl(QStringLiteral("/api/assistant/complete"))).toString(), "/api/assistant/complete", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.chemin.toStdString());
        serveur.scripter("GET", c.vu, {200, "{}"});
        Tests::attendre(api->runAvecReponse(&proprietaire, api->request(c.chemin, "GET")));
        const auto r = derniere(c.vu);
        EXPECT_EQ(r.entete("Content-Type"), "application/json");
        EXPECT_EQ(r.entete("Origin"), origine);
        EXPECT_EQ(r.entete("Authorization"), "");
        const std::pair<const char*, std::string> assistant[] = {
            {"X-Quorel-Acces", "1"},
            {"X-Quorel-Conteneurs", "1"},
            {"X-Quorel-Icones", "1"},
            {"X-Quorel-Fuseau", "Europe/Paris"},
            {"X-Quorel-Client", API::valeurClient().toStdString()},
        };
        // A header that was not sent reads as an empty string, so one comparison covers both
        // presence and absence.
        for (const auto& [nom, valeur] : assistant)
            EXPECT_EQ(r.entete(nom), c.assistant ? valeur : "") << nom;
    }
    // Le fuseau est relu à chaque requête.
    fuseau.changer("America/Montreal");
    serveur.scripter("GET", "/api/assistant/notes", {200, "{}"});
    Tests::attendre(api->runAvecReponse(&proprietaire, api->request(QStringLiteral("/api/assistant/notes"), "GET")));
    EXPECT_EQ(derniere("/api/assistant/notes").entete("X-Quorel-Fuseau"), "America/Montreal");
}

TEST_F(APIContreServeur, origineSansBarreFinaleEtCheminIllisibleVersLaBase) {
    API avecBarre(QUrl(QString::fromStdString(serveur.base() + "/")));
    serveur.scripter("GET", "/", {200, "{}", {}, 0ms, false, 0});
    Tests::attendre(avecBarre.runAvecReponse(&proprietaire, avecBarre.request(QStringLiteral("http://[::1"), "GET")));
    const auto r = derniere("/");
    EXPECT_EQ(r.entete("Origin"), serveur.base());
}

TEST_F(APIContreServeur, corpsSelonLaMethode) {
    // No body is given in these calls. GET then sends nothing, while the other four, DELETE
    // included, send an empty JSON object.
    for (const char* methode : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        SCOPED_TRACE(methode);
        serveur.scripter(methode, "/api/assistant/corps", {204, ""});
        Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/corps"), methode));
        const auto r = derniere("/api/assistant/corps");
        EXPECT_EQ(r.methode, methode);
        EXPECT_EQ(r.corps, std::string(methode) == "GET" ? "" : "{}");
    }
    serveur.scripter("POST", "/api/auth/request-password-reset", {200, "{}"});
    Tests::attendre(api->sendVoid(
        &proprietaire, QStringLiteral("/api/auth/request-password-reset"), "POST",
        API::DemandeReinitialisation{QStringLiteral("zoé@example.org"), QStringLiteral("/reset-password")}));
    // Compared as text, so this also fixes the order of the keys, the é written as is in UTF-8 and
    // the slash left unescaped.
    EXPECT_EQ(derniere("/api/auth/request-password-reset").corps,
              R"({"email":"zoé@example.org","redirectTo":"/reset-password"})");
}

TEST_F(APIContreServeur, seul2xxReussit) {
    struct Cas {
        int statut;
        const char* corps;
        bool sendVoidReussit;
        std::optional<APIError::Genre> erreurDeGet;
    };
    // The same reply is tried through both calls. A 204 shows the difference: sendVoid does not
    // need the body and succeeds, while get has nothing to decode. The limits are checked from
    // both sides, with 299 accepted and 300 refused.
    const Cas cas[] = {
        {200, "{}", true, std::nullopt},         {204, "", true, APIError::Genre::decoding},
        {299, "{}", true, std::nullopt},         {300, "{}", false, APIError::Genre::http},
        {304, "", false, APIError::Genre::http}, {404, R"({"message":"Introuvable."})", false, APIError::Genre::http},
        {503, "", false, APIError::Genre::http},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.statut);
        serveur.scripter("POST", "/api/assistant/statut", {c.statut, c.corps});
        if (c.sendVoidReussit) {
            EXPECT_NO_THROW(
                Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/statut"), "POST")));
        } else {
            const auto e = erreurDe([&] {
                Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/statut"), "POST"));
            });
            EXPECT_EQ(e.genre(), APIError::Genre::http);
            EXPECT_EQ(e.statut(), c.statut);
        }
        // Scripted again under GET, because the reply above was registered for POST.
        serveur.scripter("GET", "/api/assistant/statut", {c.statut, c.corps});
        auto lire = [&] {
            return Tests::attendre(api->get<Vide>(&proprietaire, QStringLiteral("/api/assistant/statut")));
        };
        if (!c.erreurDeGet)
            EXPECT_NO_THROW(lire());
        else
            EXPECT_EQ(erreurDe(lire).genre(), *c.erreurDeGet);
    }
}

TEST_F(APIContreServeur, corpsDErreurNonUtf8) {
    // The two leading bytes are not valid UTF-8. The whole body is then given up, even though
    // readable JSON follows: its message is not picked out, and the description falls back to the
    // status.
    serveur.scripter("GET", "/api/assistant/casse", {500, std::string("\xff\xfe{\"message\":\"x\"}")});
    const auto e =
        erreurDe([&] { Tests::attendre(api->get<Vide>(&proprietaire, QStringLiteral("/api/assistant/casse"))); });
    EXPECT_EQ(e.statut(), 500);
    EXPECT_EQ(e.corps(), QString());
    EXPECT_EQ(e.errorDescription(), u"Erreur 500");
}

TEST_F(APIContreServeur, reponsesIllisibles) {
    // In turn: no body, a JSON null, an array where an object is expected, an object without the
    // email, and a truncated object. They come with status 200, so the error is one of decoding
    // and the user reads one same sentence.
    for (const char* corps : {"", "null", "[]", R"({"id":"u1","name":"Zoé"})", "{\"id\":\"u1\",\"email\":"}) {
        SCOPED_TRACE(corps);
        serveur.scripter("GET", "/api/assistant/utilisateur", {200, corps});
        const auto e = erreurDe([&] {
            Tests::attendre(
                api->get<API::SignInResponse::User>(&proprietaire, QStringLiteral("/api/assistant/utilisateur")));
        });
        EXPECT_EQ(e.genre(), APIError::Genre::decoding);
        EXPECT_EQ(e.errorDescription(), u"Réponse illisible.");
    }
}

// Une réponse JSON au-delà de son plafond est refusée dès qu'il est passé (ou
// dès l'annonce de sa longueur) : le reste n'est jamais lu, ni par nous ni
// d'avance par la pile HTTP (une requête avec corps y part plus tard qu'un
// GET). La doublure compte ce qu'elle a pu remettre à la socket avant que le
// client ne coupe.
TEST_F(APIContreServeur, uneReponseAuDelaDeSonPlafondEstRefuseeSansQueLeResteNeSoitLu) {
    // 2 to the power 30 is 1 GiB, far above the other bounds, so a client that read to the end
    // could not pass the check on bytes sent.
    constexpr std::uint64_t total = 1ULL << 30;
    // Ce que les tampons de la boucle locale et de Qt absorbent après la coupure,
    // largement : sous charge, la coupure suit de loin le dépassement.
    constexpr std::uint64_t tampons = 32ULL << 20;
    const std::uint64_t plafond = API::Plafond::json;
    struct Cas {
        const char* nom;
        int statut;
        bool longueurAnnoncee;
        APIError::Genre genre;
        QString texte;
        // The upper bound on bytes sent. With an announced length the refusal comes from the
        // headers, so just the buffers count; without it the client has to read up to the limit
        // first, hence the limit plus the buffers.
        std::uint64_t auPlus;
    };
    const Cas cas[] = {
        {"2xx annoncé", 200, true, APIError::Genre::decoding, QStringLiteral("Réponse illisible."), tampons},
        {"2xx au fil de l'eau", 200, false, APIError::Genre::decoding, QStringLiteral("Réponse illisible."),
         plafond + tampons},
        {"refus annoncé", 500, true, APIError::Genre::http, QStringLiteral("Erreur 500"), tampons},
        {"refus au fil de l'eau", 503, false, APIError::Genre::http, QStringLiteral("Erreur 503"), plafond + tampons},
    };
    int n = 0;
    for (const char* methode : {"GET", "POST"})
        for (const auto& c : cas) {
            SCOPED_TRACE(std::string(methode) + " " + c.nom);
            // A path of its own for each row, so the recorded request and its abandonment cannot
            // come from another one.
            const std::string chemin = "/api/assistant/enorme/" + std::to_string(n++);
            // The body opens with a readable message, but it is cut off at the limit: the expected
            // text for the refusals is "Erreur 500" or "Erreur 503", not "Trop long.".
            ReponseScriptee r{c.statut, R"({"message":"Trop long.","x":")"};
            r.corpsEnFlux = total;
            r.longueurAnnoncee = c.longueurAnnoncee;
            serveur.scripter(methode, chemin, r);
            const auto e = erreurDe([&] {
                if (methode == std::string("GET"))
                    Tests::attendre(api->get<Vide>(&proprietaire, QString::fromStdString(chemin)));
                else
                    Tests::attendre(api->sendVoid(&proprietaire, QString::fromStdString(chemin), "POST", Vide{}));
            });
            EXPECT_EQ(e.genre(), c.genre);
            EXPECT_EQ(e.errorDescription(), c.texte);
            // The server notices the cut later than the client reports its error. Waiting for it
            // makes the count of bytes final before it is read.
            ASSERT_TRUE(serveur.attendreAbandon(chemin, 10s));
            const auto recue = derniere(chemin);
            EXPECT_TRUE(recue.abandonnee);
            EXPECT_LT(recue.octetsEnvoyes, c.auPlus);
        }
}

// La borne même : un corps de tout juste le plafond se lit, un octet de plus non.
TEST_F(APIContreServeur, lePlafondDUneRequeteEstSaBorneExacte) {
    constexpr qint64 plafond = 1000;
    for (const bool annoncee : {true, false}) {
        for (const qint64 taille : {plafond, plafond + 1}) {
            SCOPED_TRACE(std::to_string(taille) + (annoncee ? " annoncés" : " au fil de l'eau"));
            // The body is made of x up to the requested size, so the success case can compare the
            // whole content and not just its length.
            ReponseScriptee r{200, "x"};
            r.corpsEnFlux = static_cast<std::uint64_t>(taille);
            r.longueurAnnoncee = annoncee;
            serveur.scripter("GET", "/api/assistant/borne", r);
            API::Requete requete = api->request(QStringLiteral("/api/assistant/borne"), "GET");
            // The limit belongs to the request and can be lowered before sending. With 1000, a
            // body of 1000 bytes is returned whole and one of 1001 is a decoding error, with or
            // without an announced length.
            requete.plafond = plafond;
            auto lue = [&] { return Tests::attendre(api->runAvecReponse(&proprietaire, requete)); };
            if (taille <= plafond) {
                EXPECT_EQ(lue().corps, QByteArray(plafond, 'x'));
            } else {
                EXPECT_EQ(erreurDe(lue).genre(), APIError::Genre::decoding);
            }
        }
    }
}

TEST_F(APIContreServeur, unCorpsQuiNePeutSEcrireFaitEchouerLAppelSansRienEnvoyer) {
    // NaN cannot be written in JSON. The failure has its own kind, encodage, distinct from a
    // network or server error.
    const auto e = erreurDe([&] {
        Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/mesure"), "PUT",
                                      Mesure{std::numeric_limits<double>::quiet_NaN()}));
    });
    EXPECT_EQ(e.genre(), APIError::Genre::encodage);
    // Looks through what the server received: encoding has to fail before the request leaves, not
    // after.
    for (const auto& r : serveur.requetes())
        EXPECT_NE(r.chemin, "/api/assistant/mesure");
}

TEST_F(APIContreServeur, transportQuandPersonneNeRepondOuQueLaConnexionEstCoupee) {
    // Listening and closing again yields a local port that was free a moment ago, so a connection
    // to it finds nobody.
    QTcpServer libre;
    ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
    const quint16 port = libre.serverPort();
    libre.close();
    API injoignable(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    auto e =
        erreurDe([&] { Tests::attendre(injoignable.get<Vide>(&proprietaire, QStringLiteral("/api/assistant/x"))); });
    EXPECT_EQ(e.genre(), APIError::Genre::transport);
    // A lost connection and a cancellation must stay distinct, because callers show the first and
    // keep quiet about the second.
    EXPECT_FALSE(Annulation::est(e));

    // fois = 0 : Qt renvoie d'elle-même une requête coupée sur une connexion
    // réutilisée ; la coupure doit tenir aussi pour ce renvoi.
    ReponseScriptee coupee;
    coupee.couper = true;
    coupee.fois = 0;
    serveur.scripter("GET", "/api/assistant/coupee", coupee);
    e = erreurDe([&] { Tests::attendre(api->get<Vide>(&proprietaire, QStringLiteral("/api/assistant/coupee"))); });
    EXPECT_EQ(e.genre(), APIError::Genre::transport);
}

TEST_F(APIContreServeur, auBoutDe900SecondesLeTransfertEstAbandonneEnTransport) {
    Plateforme::HorlogeVirtuelle horloge;
    // Installed before the request starts, so that the transfer's deadline is counted on the
    // virtual clock.
    Plateforme::Horloge::installer(&horloge);
    ReponseScriptee lente{200, "{}"};
    lente.delai = 10s;
    serveur.scripter("GET", "/api/assistant/interminable", lente);
    std::optional<APIError> erreur;
    // The coroutine captures by reference, which holds because the named lambda and the variables
    // outlive the task awaited below.
    auto lire = [&]() -> QCoro::Task<> {
        try {
            co_await api->get<Vide>(&proprietaire, QStringLiteral("/api/assistant/interminable"));
        } catch (const APIError& e) {
            erreur = e;
        }
    };
    auto tache = lire();
    // The request must have reached the server before time moves, otherwise the deadline might not
    // be running yet.
    ASSERT_TRUE(Tests::attendreQue([&] { return serveur.requetes().size() == 1; }));
    // 899,999 ms is one millisecond short of 900 s. Events are then processed so that a deadline
    // firing too early would have its effect before the check.
    horloge.avancer(899'999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(erreur);
    horloge.avancer(1);
    Tests::attendre(std::move(tache));
    // The clock is a local variable, so its pointer is withdrawn before it goes out of scope.
    Plateforme::Horloge::installer(nullptr);
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->genre(), APIError::Genre::transport);
    // Reporting the error is not enough: the connection must also be dropped, which the server
    // sees from its side.
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/interminable", 5s));
}

TEST_F(APIContreServeur, leDepartDuProprietaireInterromptLeTransfertEtRienDAutreNeSExecute) {
    ReponseScriptee lente{200, "{}"};
    lente.delai = 10s;
    serveur.scripter("GET", "/api/assistant/lente", lente);

    // Plays the part of a screen that owns the request and is closed during it.
    auto ecran = std::make_unique<QObject>();
    bool enDestruction = false;
    // The destroyed signal is sent from within the destructor. The flag is therefore raised while
    // reset runs and is lowered right after it.
    QObject::connect(ecran.get(), &QObject::destroyed, [&] { enDestruction = true; });
    bool suiteExecutee = false;
    bool annulee = false;
    bool repriseDansLeDestructeur = false;
    QString autreErreur;
    auto charger = [&](QObject* moi) -> QCoro::Task<> {
        try {
            co_await api->get<Vide>(moi, QStringLiteral("/api/assistant/lente"));
            suiteExecutee = true;
        } catch (const std::exception& e) {
            if (Annulation::est(e)) {
                annulee = true;
                // Copies the flag at the moment the coroutine resumes. A value of true would mean
                // that the caller's code ran inside the destructor, on an object already half
                // destroyed.
                repriseDansLeDestructeur = enDestruction;
                co_return;
            }
            autreErreur = descriptionDe(e);
        }
    };
    auto tache = charger(ecran.get());
    // Waits until the transfer is really under way; destroying the owner earlier would test a
    // request that never left.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (const auto& r : serveur.requetes())
            if (r.chemin == "/api/assistant/lente")
                return true;
        return false;
    }));
    ecran.reset();
    enDestruction = false;
    // The coroutine is resumed from the event loop, after the owner is gone. It must end by the
    // cancellation and run nothing that follows the co_await.
    Tests::attendre(std::move(tache));
    EXPECT_TRUE(annulee);
    EXPECT_FALSE(repriseDansLeDestructeur);
    EXPECT_FALSE(suiteExecutee);
    EXPECT_EQ(autreErreur, QString());
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/lente", 5s));
    // Une annulation n'est pas une session perdue ni rien d'autre.
    EXPECT_EQ(sessionsPerdues, 0);
    EXPECT_TRUE(organisations.isEmpty());
}

TEST_F(APIContreServeur, connexionParMotDePasseEtSecondFacteur) {
    EXPECT_FALSE(api->hasSession());
    connecter();
    EXPECT_TRUE(api->hasSession());
    EXPECT_EQ(derniere("/api/auth/sign-in/email").corps,
              std::string(R"({"email":"zoe@example.org","password":")") + motDePasse + "\"}");

    Tests::attendre(api->signOut(&proprietaire));
    EXPECT_FALSE(api->hasSession());
    EXPECT_EQ(derniere("/api/auth/sign-out").corps, "{}");

    // The password is right, but this account asks for a second factor: the call succeeds with
    // codeRequis and no session is opened yet.
    EXPECT_EQ(Tests::attendre(api->signIn(&proprietaire, QStringLiteral("deux@example.org"), motDePasse)),
              API::Connexion::codeRequis);
    EXPECT_FALSE(api->hasSession());
    Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/auth/two-factor/send-otp"), "POST"));
    EXPECT_EQ(derniere("/api/auth/two-factor/send-otp").corps, "{}");
    // The code is read from the server double, in place of the message that a user would receive.
    const QString code = QString::fromStdString(serveur.dernierCode("deux@example.org"));
    ASSERT_FALSE(code.isEmpty());

    // The wrong code is 000000, or 111111 if the real code happens to be 000000, so it cannot be
    // right by chance.
    auto e = erreurDe([&] {
        Tests::attendre(
            api->sendVoid(&proprietaire, QStringLiteral("/api/auth/two-factor/verify-otp"), "POST",
                          API::CodeDeuxFacteurs{QStringLiteral("000000") == code ? QStringLiteral("111111")
                                                                                 : QStringLiteral("000000")}));
    });
    EXPECT_EQ(e.genre(), APIError::Genre::http);
    // A refused code is an ordinary failure of the sign-in steps, not the loss of an existing
    // session.
    EXPECT_EQ(sessionsPerdues, 0);
    Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/auth/two-factor/verify-otp"), "POST",
                                  API::CodeDeuxFacteurs{code}));
    // The same call with the right code opens the session, and the request that follows shows that
    // the server accepts its cookie.
    EXPECT_TRUE(api->hasSession());
    EXPECT_NO_THROW(Tests::attendre(api->get<Json::Valeur>(&proprietaire, QStringLiteral("/api/assistant/me/profil"))));
}

TEST_F(APIContreServeur, unMauvaisMotDePasseMontreLeMessageSansPerdreLaSession) {
    const auto e = erreurDe([&] { Tests::attendre(api->signIn(&proprietaire, email, QStringLiteral("faux"))); });
    EXPECT_EQ(e.statut(), 401);
    EXPECT_EQ(e.errorDescription(), u"Adresse e-mail ou mot de passe incorrect.");
    // The reply is a 401, as for an expired session, yet neither the counter nor the flag moves,
    // and the log gets no "401 sur" line: on the sign-in route it means a wrong password.
    EXPECT_EQ(sessionsPerdues, 0);
    EXPECT_FALSE(SessionPerdue::estLeve());
    for (const auto& ligne : journalSession)
        EXPECT_FALSE(ligne.startsWith(QLatin1String("401 sur"))) << ligne.toStdString();
}

TEST_F(APIContreServeur, reponsesDeConnexion) {
    struct Cas {
        const char* corps;
        std::optional<API::Connexion> attendu;  // nullopt : illisible
    };
    // A missing or false twoFactorRedirect means an established session, even with a null user;
    // true asks for the code although a user is present. A user without email or a redirect that
    // is not a boolean makes the reply unreadable rather than a success.
    const Cas cas[] = {
        {R"({"user":{"id":"u","email":"e"}})", API::Connexion::etablie},
        {R"({"user":null,"twoFactorRedirect":false})", API::Connexion::etablie},
        {R"({"twoFactorRedirect":true,"user":{"id":"u","email":"e","name":null}})", API::Connexion::codeRequis},
        {R"({"user":{"id":"u"}})", std::nullopt},
        {R"({"twoFactorRedirect":"oui"})", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.corps);
        serveur.scripter("POST", "/api/auth/sign-in/email", {200, c.corps});
        if (c.attendu)
            EXPECT_EQ(Tests::attendre(api->signIn(&proprietaire, email, motDePasse)), *c.attendu);
        else
            EXPECT_EQ(erreurDe([&] { Tests::attendre(api->signIn(&proprietaire, email, motDePasse)); }).genre(),
                      APIError::Genre::decoding);
    }
}

TEST_F(APIContreServeur, laDeconnexionOublieLesCookiesMemeServiceInjoignable) {
    connecter();
    // An ordinary cookie is added beside the session one, to show that signing out empties the
    // store for this address and not just the session.
    QNetworkCookie autre("preference", "sombre");
    autre.setPath(QStringLiteral("/"));
    Plateforme::MagasinCookies::partage().setCookiesFromUrl({autre}, base);
    // With the server stopped, the sign-out request cannot succeed. The call must still end
    // without an exception and leave the user signed out on this side.
    serveur.arreter();
    Tests::attendre(api->signOut(&proprietaire));
    EXPECT_FALSE(api->hasSession());
    EXPECT_TRUE(Plateforme::MagasinCookies::partage().cookiesPour(base).isEmpty());
}

TEST_F(APIContreServeur, sessionPerdueSur401) {
    struct Cas {
        const char* nom;
        bool connecte;
        // Ce qui arrive au cookie entre la construction de la requête et sa réponse.
        std::function<void(APIContreServeur&)> entreTemps;
        std::string chemin;
        int statut;
        bool signale;
        bool journalise;
    };
    // A 401 counts as a lost session unless a different token is in the store by the time it
    // arrives. A replaced cookie, or one that came after a departure without any, is therefore
    // logged but not signalled. An emptied store is still signalled, and so is a cookie that
    // changed just after its dot. The sign-in route and a 403 do neither.
    const Cas cas[] = {
        {"cookie inchangé", true, nullptr, "/api/assistant/notes", 401, true, true},
        {"cookie remplacé pendant la requête", true,
         [](APIContreServeur& t) { t.remplacerCookieDeSession("nouveau.sig"); }, "/api/assistant/notes", 401, false,
         true},
        {"requête partie avant la connexion", false,
         [](APIContreServeur& t) { t.remplacerCookieDeSession("arrive.sig"); }, "/api/assistant/notes", 401, false,
         true},
        {"plus aucun cookie", true,
         [](APIContreServeur&) {
             auto& m = Plateforme::MagasinCookies::partage();
             for (const auto& c : m.tous())
                 m.supprimer(c);
         },
         "/api/assistant/notes", 401, true, true},
        {"cookie changé seulement après son point", true,
         [](APIContreServeur& t) {
             const auto c = t.cookieDeSession();
             // Keeps the part before the first dot and replaces the rest: the token is the same,
             // so the cookie does not count as replaced.
             t.remplacerCookieDeSession(QString::fromUtf8(c->value()).section(u'.', 0, 0).toUtf8() +
                                        ".autre-signature");
         },
         "/api/assistant/notes", 401, true, true},
        {"401 de la famille de connexion", true, nullptr, "/api/auth/two-factor/verify-otp", 401, false, false},
        {"403", true, nullptr, "/api/assistant/notes", 403, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Each row starts signed out, whatever cookie the previous one left behind.
        Tests::attendre(api->signOut(&proprietaire));
        if (c.connecte)
            connecter();
        SessionPerdue::baisser();
        sessionsPerdues = 0;
        // Cleared after the sign-in, so that what is counted below comes from the request under
        // test.
        journalSession.clear();
        serveur.scripter("POST", c.chemin, {c.statut, R"({"message":"Session expirée."})"});
        // Building and sending are separate steps here. The request notes the session's mark when
        // it is built, so the cookie change that comes next falls between the departure and the
        // reply.
        auto requete = api->request(QString::fromStdString(c.chemin), "POST");
        if (c.entreTemps)
            c.entreTemps(*this);
        const auto e = erreurDe([&] { Tests::attendre(api->runAvecReponse(&proprietaire, requete)); });
        EXPECT_EQ(e.statut(), c.statut);
        EXPECT_EQ(sessionsPerdues, c.signale ? 1 : 0);
        EXPECT_EQ(SessionPerdue::estLeve(), c.signale);
        const QString ligne = QStringLiteral("401 sur ") + QString::fromStdString(c.chemin);
        if (!c.journalise) {
            EXPECT_TRUE(journalSession.isEmpty()) << journalSession.join('\n').toStdString();
        } else if (c.signale) {
            ASSERT_EQ(journalSession.size(), 1);
            // The two log lines share their start. The separator right after the path
            // distinguishes a session declared lost from a 401 left without effect.
            EXPECT_TRUE(journalSession[0].startsWith(ligne + QStringLiteral(" : "))) << journalSession[0].toStdString();
        } else {
            ASSERT_EQ(journalSession.size(), 1);
            EXPECT_TRUE(journalSession[0].startsWith(
                ligne + QStringLiteral(", sans suite (jeton remplacé depuis le départ de la requête) : ")))
                << journalSession[0].toStdString();
        }
    }
}

TEST_F(APIContreServeur, marqueDeDeuxCookiesDeSession) {
    connecter();
    // A second session cookie under the other recognised name, as a store can hold both for one
    // address.
    QNetworkCookie securise("__Secure-better-auth.session_token", "zzz.sig");
    securise.setPath(QStringLiteral("/"));
    Plateforme::MagasinCookies::partage().setCookiesFromUrl({securise}, base);
    // The expected mark holds a fingerprint for each of the two cookies. The second is computed
    // from "zzz" while the cookie holds "zzz.sig": what follows the dot plays no part.
    QStringList attendu{JournalSession::empreinte(QString::fromUtf8(cookieDeSession()->value())),
                        JournalSession::empreinte(QStringLiteral("zzz"))};
    // The fingerprints are sorted before being joined by a comma, so the mark does not depend on
    // the order of the cookies.
    attendu.sort();
    EXPECT_EQ(api->marqueDuJeton(), attendu.join(u','));
    // A request carries the same mark from the moment it is built, which is what makes the later
    // comparison possible.
    EXPECT_EQ(API::marqueAuDepart(api->request(QStringLiteral("/api/assistant/x"), "GET")), attendu.join(u','));
}

TEST_F(APIContreServeur, organisationPerdueSurLesRefus) {
    connecter();
    struct Cas {
        int statut;
        const char* corps;
        std::optional<QVariantMap> notification;
    };
    // The code counts together with its status: organisation_perdue notifies under 400 but not
    // under 409. The sentence from the service is trimmed before it is passed on, and without one
    // the notification carries an empty map.
    const Cas cas[] = {
        {400, R"({"code":"organisation_perdue","error":" Accès retiré. "})",
         QVariantMap{{QStringLiteral("phrase"), QStringLiteral("Accès retiré.")}}},
        {400, R"({"code":"aucune_organisation"})", QVariantMap{}},
        {409, R"({"code":"organisation_changee"})", QVariantMap{}},
        {409, R"({"code":"organisation_perdue"})", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.corps);
        organisations.clear();
        serveur.scripter("GET", "/api/assistant/bootstrap", {c.statut, c.corps});
        // The notification comes in addition to the error, which the caller still receives with
        // its status.
        const auto e = erreurDe(
            [&] { Tests::attendre(api->get<Vide>(&proprietaire, QStringLiteral("/api/assistant/bootstrap"))); });
        EXPECT_EQ(e.statut(), c.statut);
        if (c.notification) {
            ASSERT_EQ(organisations.size(), 1);
            EXPECT_EQ(organisations[0], *c.notification);
        } else {
            EXPECT_TRUE(organisations.isEmpty());
        }
    }
}

TEST_F(APIContreServeur, connexionParFournisseur) {
    Plateforme::AuthentificationNavigateurDouble navigateur;
    AuthentificationWeb web(&navigateur);
    const auto paire = Pkce::paire();
    // The pair links the two halves of the sign-in: its defi goes out in the starting address, and
    // its verificateur is shown at the exchange.
    const auto depart = api->departSocial(FournisseurDeConnexion::apple, paire.defi);
    ASSERT_TRUE(depart);
    EXPECT_EQ(*depart, base.resolved(QUrl(QStringLiteral("/api/auth/native/apple?defi=") + paire.defi)));

    const std::string sceau = serveur.sceauPour("apple", paire.defi.toStdString());
    // The browser double gets its answer in advance and delivers it when ouvrir is called.
    navigateur.repondre(QUrl(QStringLiteral("quorel://connexion?jeton=") + QString::fromStdString(sceau)));
    const auto retour = Tests::attendre(web.ouvrir(*depart));
    EXPECT_EQ(navigateur.ouvertes(), QList<QUrl>{*depart});
    EXPECT_EQ(navigateur.schemas(), QStringList{QStringLiteral("quorel")});
    // The return holds either a seal or an error code; on failure the message prints the code to
    // explain what came back.
    const auto* s = std::get_if<RetourNatif::Sceau>(&retour.valeur);
    ASSERT_TRUE(s) << sceau << " / " << std::get<RetourNatif::Erreur>(retour.valeur).code.toStdString();

    // Un mauvais vérificateur est refusé et ne pose aucun cookie.
    const auto e = erreurDe([&] {
        // The verifier comes from a new pair, so it does not match the defi the seal is tied to.
        Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/auth/native/echange"), "POST",
                                      API::EchangeNatif{s->jeton, Pkce::paire().verificateur}));
    });
    EXPECT_EQ(e.statut(), 400);
    EXPECT_FALSE(api->hasSession());

    // A fresh seal is asked for, so the success does not depend on whether the refused exchange
    // has used up the first one.
    const std::string sceau2 = serveur.sceauPour("apple", paire.defi.toStdString());
    Tests::attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/auth/native/echange"), "POST",
                                  API::EchangeNatif{QString::fromStdString(sceau2), paire.verificateur}));
    EXPECT_TRUE(api->hasSession());
    EXPECT_EQ(derniere("/api/auth/native/echange").corps,
              R"({"jeton":")" + sceau2 + R"(","verificateur":")" + paire.verificateur.toStdString() + "\"}");
}

TEST_F(APIContreServeur, connexionSocialeJusquALaSession) {
    Plateforme::AuthentificationNavigateurDouble navigateur;
    AuthentificationWeb web(&navigateur);
    using F = FournisseurDeConnexion;

    // Le navigateur revient avec le sceau que le service a lié au défi envoyé.
    navigateur.attendre();
    auto tache = connexionSociale(*api, web, &proprietaire, F::google);
    ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.ouvertes().size() == 1; }));
    const QUrl depart = navigateur.ouvertes().constFirst();
    EXPECT_EQ(depart.path(), u"/api/auth/native/google");
    const QString defi = QUrlQuery(depart).queryItemValue(QStringLiteral("defi"));
    // The seal is made for the defi found in that address. An exchange with any other verifier
    // would be refused, so the success proves that both steps used the same pair.
    const std::string sceau = serveur.sceauPour("google", defi.toStdString());
    ASSERT_TRUE(navigateur.terminer(QUrl(QStringLiteral("quorel://connexion?jeton=") + QString::fromStdString(sceau))));
    EXPECT_EQ(Tests::attendre(std::move(tache)), (IssueConnexionSociale{true, {}}));
    EXPECT_TRUE(api->hasSession());
    // Signs out again, so that the absence of a session in the rows below means something.
    Tests::attendre(api->signOut(&proprietaire));

    struct Cas {
        const char* nom;
        std::function<void()> consigne;
        IssueConnexionSociale attendu;
    };
    // The three failures end as a result with a sentence to show, not as an exception. They differ
    // by where they occur: at the provider, at the exchange with the service, and before the
    // browser opens.
    const Cas cas[] = {
        {"code d'erreur du fournisseur",
         [&] { navigateur.repondre(QUrl(QStringLiteral("quorel://connexion?erreur=refus_fournisseur"))); },
         {false, QStringLiteral("Google n'a pas confirmé la connexion.")}},
        {"sceau inconnu du service",
         [&] { navigateur.repondre(QUrl(QStringLiteral("quorel://connexion?jeton=faux"))); },
         {false, QStringLiteral("La connexion n'a pas abouti.")}},
        {"navigateur impossible à ouvrir",
         [&] { navigateur.refuserDemarrage(); },
         {false, QStringLiteral("Le service n'a pas répondu.")}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        c.consigne();
        EXPECT_EQ(Tests::attendre(connexionSociale(*api, web, &proprietaire, F::google)), c.attendu);
        EXPECT_FALSE(api->hasSession());
    }

    // Renoncer n'affiche rien.
    navigateur.attendre();
    auto abandonnee = connexionSociale(*api, web, &proprietaire, F::apple);
    web.abandonner();
    // Giving up equals the default result, distinct from the failures above, which carry a
    // sentence.
    EXPECT_EQ(Tests::attendre(std::move(abandonnee)), IssueConnexionSociale{});
}

TEST_F(APIContreServeur, retoursDeLaSessionWeb) {
    Plateforme::AuthentificationNavigateurDouble navigateur;
    AuthentificationWeb web(&navigateur);
    const QUrl depart(QStringLiteral("http://127.0.0.1/depart"));

    // A browser that cannot start is a transport error, while one that ends without a return
    // address is a decoding error.
    navigateur.refuserDemarrage();
    EXPECT_EQ(erreurDe([&] { Tests::attendre(web.ouvrir(depart)); }).genre(), APIError::Genre::transport);

    navigateur.repondreRien();
    EXPECT_EQ(erreurDe([&] { Tests::attendre(web.ouvrirEtRendre(depart)); }).genre(), APIError::Genre::decoding);

    navigateur.repondre(QUrl(QStringLiteral("quorel://comptes?etat=ok&ecran=serveurs")));
    // ouvrirEtRendre gives back the address untouched, here with another host and its own
    // parameters; ouvrir interprets it as a sign-in return.
    EXPECT_EQ(Tests::attendre(web.ouvrirEtRendre(depart)),
              QUrl(QStringLiteral("quorel://comptes?etat=ok&ecran=serveurs")));

    navigateur.repondre(QUrl(QStringLiteral("quorel://connexion?erreur=refus_fournisseur")));
    // An error code in the address is a value to interpret, not an exception: the opening itself
    // worked.
    EXPECT_EQ(Tests::attendre(web.ouvrir(depart)),
              (RetourNatif{RetourNatif::Erreur{QStringLiteral("refus_fournisseur")}}));

    // Renoncer depuis la feuille d'attente : une annulation, rien à montrer.
    navigateur.attendre();
    auto tache = web.ouvrir(depart);
    web.abandonner();
    bool annulee = false;
    try {
        Tests::attendre(std::move(tache));
    } catch (const std::exception& e) {
        // Giving up does throw, but an exception that Annulation recognises, so callers can tell
        // it from a failure.
        annulee = Annulation::est(e);
    }
    EXPECT_TRUE(annulee);
}

TEST_F(APIContreServeur, capacitesDuService) {
    // Microsoft is declared unavailable and must be missing from the offer, while the two others
    // come out with Google first.
    serveur.capacites(R"({"google":true,"microsoft":false,"apple":true})");
    const auto c = Tests::attendre(api->get<CapacitesAuth>(&proprietaire, QStringLiteral("/api/assistant/capacites")));
    EXPECT_EQ(c.offerts(),
              (QList<FournisseurDeConnexion>{FournisseurDeConnexion::google, FournisseurDeConnexion::apple}));
}

TEST(API, requete) {
    // Without parameters there is not even a question mark, so the result can be appended to a
    // path as it is.
    EXPECT_EQ(API::requete({}), QString());
    // A space becomes %20 rather than a plus sign, and an ampersand inside a value is encoded so
    // that it does not start a new parameter.
    EXPECT_EQ(API::requete(
                  {{QStringLiteral("q"), QStringLiteral("a b&c")}, {QStringLiteral("offset"), QStringLiteral("20")}}),
              u"?q=a%20b%26c&offset=20");
    // The plus, equals and slash signs are encoded, and é gives its two UTF-8 bytes, %C3%A9. The
    // characters ~ - . _ stay as they are.
    EXPECT_EQ(API::requete({{QStringLiteral("v"), QStringLiteral("+=/é~-._")}}), u"?v=%2B%3D%2F%C3%A9~-._");
    // "#" et "?" ne coupent ni la valeur ni la requête.
    EXPECT_EQ(API::requete({{QStringLiteral("v"), QStringLiteral("a#b?c")}, {QStringLiteral("w"), QString()}}),
              u"?v=a%23b%3Fc&w=");
}

TEST(API, nomDepuisDisposition) {
    struct Cas {
        std::optional<QString> entete;
        std::optional<QString> attendu;
    };
    // The extended form filename* wins even when it comes after the quoted one, but its UTF-8
    // prefix must be in capitals. A plain name without quotes gives nothing, whereas empty quotes
    // give an empty name. Decoding comes before trimming, so "%20%09x.pdf%20" becomes "x.pdf", and
    // a percent sign that encodes nothing is kept.
    const Cas cas[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("attachment; filename*=UTF-8''Compte%20rendu.pdf; size=3"), QStringLiteral("Compte rendu.pdf")},
        {QStringLiteral("attachment; filename=\"notes.md\""), QStringLiteral("notes.md")},
        {QStringLiteral("attachment; filename=\"\""), QString()},
        {QStringLiteral("attachment; filename=notes.md"), std::nullopt},
        {QStringLiteral("attachment; filename*=utf-8''b%C3%A9.pdf"), std::nullopt},
        {QStringLiteral("attachment; filename=\"a.pdf\"; filename*=UTF-8''b%C3%A9.pdf"), QStringLiteral("bé.pdf")},
        {QStringLiteral("attachment; filename*=UTF-8''%20%09x.pdf%20"), QStringLiteral("x.pdf")},
        {QStringLiteral("attachment; filename*=UTF-8''100%.pdf"), QStringLiteral("100%.pdf")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.entete.value_or("(aucun)").toStdString());
        EXPECT_EQ(API::nomDepuisDisposition(c.entete), c.attendu);
    }
}

TEST(API, valeurClient) {
    // The build number goes in brackets after the version and is left out when empty. Without a
    // version it is dropped as well, leaving the platform alone.
    EXPECT_EQ(API::valeurClientPour(QStringLiteral("2.3"), QStringLiteral("118")), u"linux/2.3 (118)");
    EXPECT_EQ(API::valeurClientPour(QStringLiteral("2.3"), QString()), u"linux/2.3");
    EXPECT_EQ(API::valeurClientPour(QString(), QStringLiteral("118")), u"linux");
}
