// L'issue d'un appel attendu, par le vrai client contre la doublure.

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The field is a number so that a body with "valeur":"deux" is valid JSON yet fails to decode.
struct MesureDIssue {
    double valeur = 0;
};
QUOREL_JSON(MesureDIssue, valeur)

const QString chemin = QStringLiteral("/api/assistant/mesure");

// Puts the co_await on essayer() inside a task, which Tests::attendre() can then run from an
// ordinary test. The task is taken by value, so the coroutine frame owns it until the issue is
// ready.
template <typename T>
QCoro::Task<Issue<T>> issueDe(QCoro::Task<T> tache) {
    co_return co_await essayer(std::move(tache));
}

QCoro::Task<MesureDIssue> echecHorsDuClient() {
    throw std::runtime_error("disque plein");
    // Never reached, but needed: co_return is what makes this function a coroutine. Without it the
    // exception would leave at the call itself, before essayer() had a task to observe.
    co_return MesureDIssue{};
}

class IssueContreServeur : public ::testing::Test {
public:
    void SetUp() override {
        // The cookie store and the lost-session flag are shared by the process, so each test
        // starts by clearing what an earlier one may have left.
        auto& magasin = Plateforme::MagasinCookies::partage();
        for (const auto& c : magasin.tous())
            magasin.supprimer(c);
        SessionPerdue::baisser();
        serveur.demarrer();
        // The client is built after demarrer() because it takes its address from the running
        // server.
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
    }
    // The 401 case can raise the flag, and tests that run later must not inherit it.
    void TearDown() override { SessionPerdue::baisser(); }

    // Tells whether the request has reached the server, which lets a test act while the call is in
    // flight.
    bool requeteVue() const {
        for (const auto& r : serveur.requetes())
            if (r.chemin == chemin.toStdString())
                return true;
        return false;
    }

    // Members are destroyed in reverse order: the owner of the calls first, then the client, and
    // the server last.
    ServeurLocal serveur;
    std::unique_ptr<API> api;
    QObject proprietaire;
};

struct Attendu {
    const char* nom;
    ReponseScriptee reponse;
    bool reussie;
    APIError::Genre genre;  // lu seulement en échec
    // Stays 0 when the issue has no refusal status to give, and that includes a 200 whose body
    // cannot be decoded.
    int statut;
    // An empty text and nullopt differ: a 500 with no content has an empty body, while a success
    // or a decoding failure has none to show.
    std::optional<QString> corps;
    std::optional<QString> texte;
    bool sessionPerdue;
};

TEST_F(IssueContreServeur, chaqueReponseDuServiceDonneSonIssue) {
    const Attendu cas[] = {
        {"valeur", {200, R"({"valeur":2.5})"}, true, {}, 0, std::nullopt, std::nullopt, false},
        {"refus avec un corps JSON",
         {409, R"({"message":"Ce nom est déjà pris."})"},
         false,
         APIError::Genre::http,
         409,
         QStringLiteral(R"({"message":"Ce nom est déjà pris."})"),
         QStringLiteral("Ce nom est déjà pris."),
         false},
        {"session perdue",
         {401, R"({"message":"Session expirée."})"},
         false,
         APIError::Genre::http,
         401,
         QStringLiteral(R"({"message":"Session expirée."})"),
         QStringLiteral("Session expirée."),
         true},
        {"refus sans corps",
         {500, ""},
         false,
         APIError::Genre::http,
         500,
         QString(),
         QStringLiteral("Erreur 500"),
         false},
        {"réponse illisible",
         {200, R"({"valeur":"deux"})"},
         false,
         APIError::Genre::decoding,
         0,
         std::nullopt,
         QStringLiteral("Réponse illisible."),
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case uses the same path, so its reply is scripted just before the call, once the
        // previous one is over.
        serveur.scripter("GET", chemin.toStdString(), c.reponse);
        const auto issue = Tests::attendre(issueDe(api->get<MesureDIssue>(&proprietaire, chemin)));
        EXPECT_EQ(issue.reussie(), c.reussie);
        EXPECT_EQ(static_cast<bool>(issue), c.reussie);
        EXPECT_FALSE(issue.annulee());
        // Neither success nor failure may pass for a cancellation: with annulee() false, exactly
        // one of reussie() and echouee() holds.
        EXPECT_EQ(issue.echouee(), !c.reussie);
        EXPECT_EQ(issue.statut(), c.statut);
        EXPECT_EQ(issue.corps(), c.corps);
        EXPECT_EQ(issue.texte(), c.texte);
        // The rows after the 401 expect false although nothing lowers the shared flag in between,
        // so the answer has to describe this call and not an earlier one.
        EXPECT_EQ(issue.sessionPerdue(), c.sessionPerdue);
        if (c.reussie) {
            EXPECT_EQ(issue->valeur, 2.5);
            EXPECT_EQ(issue.erreurAPI(), nullptr);
            EXPECT_FALSE(issue.erreur());
        } else {
            ASSERT_NE(issue.erreurAPI(), nullptr);
            EXPECT_EQ(issue.erreurAPI()->genre(), c.genre);
            // relancer() throws the original type again, so code written with catch blocks can
            // still handle the failure.
            EXPECT_THROW(issue.relancer(), APIError);
        }
    }
}

TEST_F(IssueContreServeur, unServiceInjoignableEstUnEchecDeTransport) {
    // Listening without giving a port lets the system pick a free one. Once it is closed nothing
    // answers there, and the connection is refused.
    QTcpServer libre;
    ASSERT_TRUE(libre.listen(QHostAddress::LocalHost));
    const quint16 port = libre.serverPort();
    libre.close();
    API injoignable(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    const auto issue = Tests::attendre(issueDe(injoignable.get<MesureDIssue>(&proprietaire, chemin)));
    EXPECT_TRUE(issue.echouee());
    EXPECT_FALSE(issue.annulee());
    ASSERT_NE(issue.erreurAPI(), nullptr);
    EXPECT_EQ(issue.erreurAPI()->genre(), APIError::Genre::transport);
    EXPECT_EQ(issue.statut(), 0);
    EXPECT_EQ(issue.corps(), std::nullopt);
    EXPECT_EQ(issue.texte(), QStringLiteral("Le service n'a pas répondu."));
    EXPECT_FALSE(issue.sessionPerdue());
}

// Sous les sanitizers aussi : le propriétaire part pendant le transfert, la
// coroutine reprend sur l'annulation sans rien toucher de lui.
TEST_F(IssueContreServeur, leDepartDuProprietaireEnVolDonneUneAnnulationMuette) {
    ReponseScriptee lente{200, R"({"valeur":1})"};
    // The reply is held back long enough for the owner to be destroyed while the transfer is
    // pending.
    lente.delai = 10s;
    serveur.scripter("GET", chemin.toStdString(), lente);

    auto ecran = std::make_unique<QObject>();
    // These two live outside the screen object, so the coroutine can still write to them after the
    // screen has gone.
    std::optional<Issue<MesureDIssue>> vue;
    bool suiteApresAnnulation = false;
    // The coroutine reaches its captures through the lambda object, so charger must stay alive
    // until the task has finished.
    auto charger = [&](QObject* moi) -> QCoro::Task<> {
        auto issue = co_await essayer(api->get<MesureDIssue>(moi, chemin));
        // Read before the move on the next line, after which the local issue should no longer be
        // questioned.
        const bool annulee = issue.annulee();
        vue = std::move(issue);
        if (annulee)
            co_return;
        suiteApresAnnulation = true;
    };
    auto tache = charger(ecran.get());
    // Without this wait the owner could vanish before the request left, and the test would not
    // cover a transfer under way.
    ASSERT_TRUE(Tests::attendreQue([&] { return requeteVue(); }));
    ecran.reset();
    // Runs the event loop until the coroutine has resumed on the cancellation, so that vue is
    // filled before it is examined.
    Tests::attendre(std::move(tache));

    ASSERT_TRUE(vue);
    EXPECT_TRUE(vue->annulee());
    EXPECT_FALSE(vue->reussie());
    EXPECT_FALSE(vue->echouee());
    EXPECT_EQ(vue->erreurAPI(), nullptr);
    EXPECT_EQ(vue->statut(), 0);
    EXPECT_EQ(vue->texte(), std::nullopt);
    EXPECT_FALSE(vue->sessionPerdue());
    EXPECT_FALSE(suiteApresAnnulation);
    // A cancellation keeps its own type when thrown again and does not become an APIError.
    EXPECT_THROW(vue->relancer(), Annulation::Annulee);
    // The 5 s limit is below the 10 s delay of the reply, so the server must see the connection
    // dropped and not a transfer that ended normally.
    EXPECT_TRUE(serveur.attendreAbandon(chemin.toStdString(), 5s));
}

TEST_F(IssueContreServeur, uneIssueDeplaceeGardeCeQuElleDitDeSonEchec) {
    serveur.scripter("GET", chemin.toStdString(), {422, R"({"message":"Trop long."})"});
    std::optional<Issue<MesureDIssue>> premiere =
        Tests::attendre(issueDe(api->get<MesureDIssue>(&proprietaire, chemin)));
    Issue<MesureDIssue> deplacee = std::move(*premiere);
    // Destroying the source shows that the moved issue holds its own status and text; a reference
    // back to the first object would now dangle.
    premiere.reset();
    EXPECT_EQ(deplacee.statut(), 422);
    EXPECT_EQ(deplacee.texte(), QStringLiteral("Trop long."));
}

TEST(Issue, uneTacheSansValeurEtUneErreurHorsDuClient) {
    auto rien = []() -> QCoro::Task<> { co_return; };
    const auto faite = Tests::attendre(issueDe(rien()));
    EXPECT_TRUE(faite.reussie());
    EXPECT_EQ(faite.texte(), std::nullopt);
    // With no failure stored, relancer() returns quietly, so it can be called without testing the
    // issue first.
    EXPECT_NO_THROW(faite.relancer());

    // Une erreur qui n'est pas du service : son texte, sans statut.
    const auto echec = Tests::attendre(issueDe(echecHorsDuClient()));
    EXPECT_TRUE(echec.echouee());
    EXPECT_EQ(echec.erreurAPI(), nullptr);
    EXPECT_EQ(echec.statut(), 0);
    EXPECT_EQ(echec.texte(), QStringLiteral("disque plein"));
    EXPECT_THROW(echec.relancer(), std::runtime_error);
}

// Une tâche déjà finie quand on l'attend ne suspend pas : l'issue est la même.
TEST(Issue, uneTacheDejaFinieRendSonIssueSansSuspension) {
    // A QCoro task starts running as soon as it is called, and this one has no suspension point,
    // so it is finished before anyone awaits it.
    auto vite = []() -> QCoro::Task<int> { co_return 7; };
    auto attendre = [&]() -> QCoro::Task<int> {
        auto t = vite();
        const auto issue = co_await essayer(std::move(t));
        // -1 stands for any issue that is not a success, so a result of 7 proves both the success
        // and the value.
        co_return issue ? *issue : -1;
    };
    EXPECT_EQ(Tests::attendre(attendre()), 7);
}

}  // namespace
