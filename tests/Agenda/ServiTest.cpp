// Le côté servi du lecteur d'agenda : quelle source répond, les questions sur
// le moment présent, et le rafraîchissement contre la doublure du service.

#include "Core/Agenda/Agenda.h"
#include "Core/Notifications.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using JsonBrut = nlohmann::ordered_json;

namespace {

// Reference instant for the whole file: the questions receive it as their "now", the virtual clock
// starts from it, and the offsets below are seconds counted from it.
const QDateTime maintenant = QDateTime::fromString("2027-01-05T09:00:00Z", Qt::ISODate);

QString iso(qint64 secondes) {
    return maintenant.addSecs(secondes).toString(Qt::ISODate);
}

// Start and end travel as ISO text, the end 1800 s after the start. The last field of a
// participant matters: Zoé has true and Max false, which later decides who counts as a guest.
VueReunion servie(const QString& id, qint64 decalage, bool estReunion = true) {
    VueReunion v;
    v.id = id;
    v.titre = QStringLiteral("Réunion ") + id;
    v.debut = iso(decalage);
    v.fin = iso(decalage + 1800);
    v.estReunion = estReunion;
    v.participants = {{QStringLiteral("Zoé"), QStringLiteral("zoe@example.org"), true},
                      {QStringLiteral("Max"), QStringLiteral("max@example.org"), false}};
    return v;
}

// Puts a reading straight into the state shared by the agenda questions, replacing the one before,
// so these tests need no request to a server.
void tenir(std::optional<QString> source, QList<VueReunion> reunions) {
    VueAgenda vue;
    vue.source = std::move(source);
    vue.reunions = std::move(reunions);
    Agenda::servi() = Agenda::Lecture{vue, maintenant};
}

// No end is set. The identifier is the bare "app-1"; the agenda hands it back with a "#" suffix.
Plateforme::EvenementDAgenda deLAppareil(qint64 decalage) {
    Plateforme::EvenementDAgenda e;
    e.titre = QStringLiteral("Sur l'appareil");
    e.identifiant = QStringLiteral("app-1");
    e.debut = maintenant.addSecs(decalage);
    e.lieu = QStringLiteral("https://meet.google.com/abc");
    return e;
}

class AgendaDuServeur : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is a member of the fixture and dies with it, so TearDown has to install
        // nullptr in its place. The held reading outlives a test too, hence the reset on both
        // sides.
        Plateforme::MagasinDAgenda::installer(&magasin);
        Agenda::servi().reset();
    }
    void TearDown() override {
        Plateforme::MagasinDAgenda::installer(nullptr);
        Agenda::servi().reset();
    }
    Plateforme::MagasinDAgendaEnMemoire magasin;
};

}  // namespace

TEST_F(AgendaDuServeur, reunionAProposerEtEnCours) {
    struct Cas {
        qint64 decalage;
        bool proposee;
        bool enCours;
    };
    // Both limits are inclusive. A meeting is proposed from 300 s before its start to 300 s after,
    // and is under way from 300 s before to 1200 s after. The start sets that last limit: at -1201
    // the end is still 599 s ahead, yet nothing is under way.
    const Cas cas[] = {{300, true, true},   {301, false, false},  {-300, true, true},
                       {-301, false, true}, {-1200, false, true}, {-1201, false, false}};
    for (const auto& c : cas) {
        tenir(QStringLiteral("google"), {servie("r", c.decalage)});
        EXPECT_EQ(Agenda::reunionAProposer(maintenant).has_value(), c.proposee) << c.decalage;
        // Lecture toute fraîche : pas de relecture avant la réponse.
        Agenda::servi()->lu = QDateTime::currentDateTimeUtc();
        // The question is about the fixed instant, but the age of the reading is set from the
        // system clock, as this fixture installs no virtual one.
        EXPECT_EQ(Tests::attendre(Agenda::reunionEnCours(maintenant)).has_value(), c.enCours) << c.decalage;
    }
}

TEST_F(AgendaDuServeur, laSourceServieLEmporte) {
    magasin.liste = {deLAppareil(0)};
    // Une lecture avec source et sans réunion : rien, même si l'appareil en a une.
    tenir(QStringLiteral("google"), {});
    EXPECT_FALSE(Agenda::reunionAProposer(maintenant));
    EXPECT_TRUE(Agenda::reunionsEntre(maintenant.addSecs(-60), maintenant.addSecs(60)).isEmpty());
    // Sans source, la lecture ne compte pas : l'appareil répond.
    tenir(std::nullopt, {servie("r", 0)});
    const auto r = Agenda::reunionAProposer(maintenant);
    ASSERT_TRUE(r);
    // Both candidates start at the same moment, so the prefix is what proves that the device
    // answered and not the served "r".
    EXPECT_TRUE(r->identifiant.startsWith("app-1#"));
    // Sans accès aux calendriers : rien, et rien n'est demandé.
    magasin.acces = false;
    // The reading without a source is still held here, so this also checks that it does not step
    // in when the device is closed.
    EXPECT_FALSE(Agenda::reunionAProposer(maintenant));
    EXPECT_TRUE(Agenda::reunionsEntre(maintenant.addSecs(-60), maintenant.addSecs(60)).isEmpty());
    EXPECT_EQ(magasin.demandes, 0);
}

TEST_F(AgendaDuServeur, reunionsEntreDeuxDates) {
    // A start written with milliseconds must be read as well as one without.
    auto fraction = servie("f", 60);
    fraction.debut = maintenant.addSecs(60).toString(Qt::ISODateWithMs);
    auto finIllisible = servie("i", 120);
    // An unreadable end does not discard the meeting: it is kept with its end equal to its start.
    // An unreadable start, as in "x" below, does discard it.
    finIllisible.fin = QStringLiteral("demain");
    auto illisible = servie("x", 0);
    illisible.debut = QStringLiteral("bientôt");
    tenir(QStringLiteral("google"),
          {servie("pas", 30, false), fraction, finIllisible, illisible, servie("tard", 4000), servie("bord", 3600)});
    const auto liste = Agenda::reunionsEntre(maintenant, maintenant.addSecs(3600));
    QStringList ids;
    for (const auto& r : liste)
        ids << r.identifiant;
    // "pas" falls out because it is not a meeting, "x" for its start, and "tard" because 4000
    // exceeds 3600. "bord", at exactly 3600, stays: the upper bound is included. Identifiers carry
    // the source as a prefix.
    EXPECT_EQ(ids, (QStringList{"google:f", "google:i", "google:bord"}));
    EXPECT_EQ(liste[1].fin, liste[1].debut);
    EXPECT_EQ(liste[0].invites, QStringList{"Max"});

    // Sans lecture : l'appareil, lu 60 s plus large, mais seuls les débuts de la période.
    Agenda::servi().reset();
    magasin.liste = {deLAppareil(-30), deLAppareil(10)};
    const auto appareil = Agenda::reunionsEntre(maintenant, maintenant.addSecs(3600));
    // The event at -30 lies inside the widened window, which opens at -60, but starts before the
    // period, so the one at 10 remains alone.
    ASSERT_EQ(appareil.size(), 1);
    EXPECT_EQ(appareil[0].debut, maintenant.addSecs(10));
    EXPECT_EQ(magasin.fenetresLues.back(), std::pair(maintenant.addSecs(-60), maintenant.addSecs(3660)));
}

TEST_F(AgendaDuServeur, egaliteEtConversion) {
    // Both are 100 s away from now; on such a tie the meeting that has already started wins.
    tenir(QStringLiteral("google"), {servie("avant", -100), servie("apres", 100)});
    const auto r = Agenda::reunionAProposer(maintenant);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->identifiant, QStringLiteral("google:avant"));

    auto v = servie("r9", 0);
    v.lienVisio = QStringLiteral(" https://zoom.us/j/1 ");
    // With no source given, "serveur" takes its place in the identifier and in the request, while
    // the request keeps the bare id. The spaces around the link are trimmed before it becomes a
    // URL.
    const auto c = Agenda::reunion(v, std::nullopt);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->identifiant, QStringLiteral("serveur:r9"));
    ASSERT_TRUE(c->demande);
    EXPECT_EQ(c->demande->source, QStringLiteral("serveur"));
    EXPECT_EQ(c->demande->id, QStringLiteral("r9"));
    EXPECT_EQ(c->lienVisio, QUrl("https://zoom.us/j/1"));
}

// Le rafraîchissement, contre la doublure : le client du lecteur vise son adresse.
class AgendaRafraichi : public ::testing::Test {
protected:
    // One server serves the whole suite. Its address goes into the environment before the first
    // test runs, thus before these tests first call on the client.
    static void SetUpTestSuite() {
        serveur = new ServeurLocal;
        serveur->ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur->demarrer();
        qputenv("QUOREL_SERVEUR", QByteArray::fromStdString(serveur->base()));
    }
    static void TearDownTestSuite() {
        delete serveur;
        serveur = nullptr;
    }
    void SetUp() override {
        Plateforme::Horloge::installer(&horloge);
        Agenda::servi().reset();
        SessionPerdue::baisser();
        // Counts the change notices, so a test can tell a reading that altered something from one
        // that was merely redone.
        CentreNotifications::defaut().observer(Agenda::change, &observateur, [this](const QVariantMap&) { ++postes; });
        serveur->oublierScripts();
        serveur->oublierRequetes();
    }
    void TearDown() override {
        Plateforme::Horloge::installer(nullptr);
        Agenda::servi().reset();
    }

    // Signs in when no session is there yet. A failed ASSERT leaves this helper but not the
    // calling test, which carries on.
    void connecter() {
        if (!Agenda::apiAgenda().hasSession()) {
            ASSERT_EQ(
                Tests::attendre(Agenda::apiAgenda().signIn(nullptr, "zoe@example.org", "correct cheval pile agrafe")),
                API::Connexion::etablie);
        }
    }
    // With fois at 0 the answer stays available for several readings, which the test below relies
    // on.
    void servir(const JsonBrut& vue, int fois = 1) {
        serveur->scripter("GET", "/api/assistant/agenda", {200, vue.dump(), {}, {}, false, fois});
    }
    // Counts what reached the server on this path alone, so signing in does not disturb the total
    // and a refresh that sent nothing shows as an unchanged count.
    int lectures() const {
        int n = 0;
        for (const auto& r : serveur->requetes())
            n += r.chemin == "/api/assistant/agenda" ? 1 : 0;
        return n;
    }

    static ServeurLocal* serveur;
    Plateforme::HorlogeVirtuelle horloge{maintenant};
    QObject observateur;
    int postes = 0;
};
ServeurLocal* AgendaRafraichi::serveur = nullptr;

TEST_F(AgendaRafraichi, fraicheurChangementsEtEchecs) {
    connecter();
    const JsonBrut vue = {{"source", "google"},
                          {"reunions", JsonBrut::array({{{"id", "r1"},
                                                         {"titre", "Budget"},
                                                         {"debut", iso(60).toStdString()},
                                                         {"fin", iso(1800).toStdString()},
                                                         {"participants", JsonBrut::array()},
                                                         {"estReunion", true}}})}};
    servir(vue, 0);
    Tests::attendre(Agenda::rafraichir(false));
    ASSERT_TRUE(Agenda::servi());
    EXPECT_EQ(postes, 1) << "une première lecture se dit toujours";
    EXPECT_EQ(serveur->requetes().back().requete, "heures=48");

    // Fraîche 300 s : pas de relecture ; forcée : relue, inchangée, sans rien dire.
    horloge.avancer(299 * 1000);
    Tests::attendre(Agenda::rafraichir(false));
    EXPECT_EQ(lectures(), 1);
    Tests::attendre(Agenda::rafraichir(true));
    EXPECT_EQ(lectures(), 2);
    EXPECT_EQ(postes, 1);
    EXPECT_EQ(Agenda::servi()->lu, horloge.maintenant()) << "une lecture inchangée refait sa fraîcheur";

    // Un échec garde la lecture et son âge.
    serveur->oublierScripts();
    // The previous answer was scripted to repeat, so it is forgotten first to let the 503 through.
    serveur->scripter("GET", "/api/assistant/agenda", {503, "{}", {}, {}, false, 0});
    // The forced reading restarted the age at 299 s, so 301 more make it stale. The third request
    // proves the refresh was attempted, not skipped.
    horloge.avancer(301 * 1000);
    const QDateTime lu = Agenda::servi()->lu;
    Tests::attendre(Agenda::rafraichir(false));
    EXPECT_EQ(lectures(), 3);
    EXPECT_EQ(Agenda::servi()->lu, lu);

    // Session marquée perdue : rien ne part.
    SessionPerdue::lever();
    Tests::attendre(Agenda::rafraichir(true));
    EXPECT_EQ(lectures(), 3);
    SessionPerdue::baisser();

    // Une lecture sans source n'est fraîche que 60 s.
    serveur->oublierScripts();
    servir({{"reunions", JsonBrut::array()}}, 0);
    Tests::attendre(Agenda::rafraichir(true));
    // Moving from a reading with a source to one without counts as a change, hence the second
    // notice.
    EXPECT_EQ(postes, 2);
    horloge.avancer(61 * 1000);
    Tests::attendre(Agenda::rafraichir(false));
    // The forced reading was the fourth. At 61 s a fifth leaves, whereas under the 300 s rule the
    // count would have stayed at 4.
    EXPECT_EQ(lectures(), 5);
}
