/*
 * Gives each test a local server double holding one account and two notes, two API clients and a
 * clock moved by hand. Setup installs the clock, starts the server, then builds the clients from
 * its base address; teardown takes them down in the reverse order. Tests then read back what the
 * double received or stored.
 */
#include "tests/NotesCollab/BancBail.h"

#include "Core/Defauts.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"

#include <QtCore/QElapsedTimer>

namespace {
const char* emailDuBanc = "zoe@example.org";
const char* motDePasseDuBanc = "correct cheval pile agrafe";
}  // namespace

void BancBail::SetUp() {
    auto& cookies = Plateforme::MagasinCookies::partage();
    for (const auto& c : cookies.tous())
        cookies.supprimer(c);
    SessionPerdue::baisser();
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
    Plateforme::Horloge::installer(&horloge);
    serveur.ajouterCompte({emailDuBanc, motDePasseDuBanc, "Zoé", false});
    serveur.demarrer();
    const QUrl base(QString::fromStdString(serveur.base()));
    api1 = std::make_unique<API>(base);
    api2 = std::make_unique<API>(base);
    // A failed sign-in leaves SetUp here; GoogleTest then skips the test body but still runs
    // TearDown.
    ASSERT_EQ(Tests::attendre(
                  api1->signIn(&proprietaire, QString::fromUtf8(emailDuBanc), QString::fromUtf8(motDePasseDuBanc))),
              API::Connexion::etablie);
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1})");
    serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"","version":1})");
    // Forgets the sign-in traffic, so a test counts its own requests alone.
    serveur.oublierRequetes();
}

void BancBail::TearDown() {
    laisserPasser(50);
    api1.reset();
    api2.reset();
    serveur.arreter();
    // The clock is a member of this fixture, so the installed pointer must go before the fixture
    // does.
    Plateforme::Horloge::installer(nullptr);
}

std::vector<RequeteRecue> BancBail::requetesSur(const std::string& chemin) const {
    std::vector<RequeteRecue> r;
    for (auto& q : serveur.requetes())
        if (q.chemin == chemin)
            r.push_back(q);
    return r;
}

nlohmann::ordered_json BancBail::corpsDe(const RequeteRecue& r) {
    // With exceptions off, a malformed body gives a discarded value, on which contains() answers
    // false.
    return nlohmann::ordered_json::parse(r.corps, nullptr, false);
}

nlohmann::ordered_json BancBail::magasin(const std::string& pointeur) const {
    const std::string brut = serveur.lire(pointeur);
    return brut.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(brut);
}

void BancBail::avancer(qint64 ms) {
    horloge.avancer(ms);
    QCoreApplication::processEvents();
}

void BancBail::laisserPasser(int ms) {
    // Measures real time, so the wait ends even when the virtual clock stands still.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
