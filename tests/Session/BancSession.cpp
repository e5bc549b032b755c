/*
 * Gives every session test a fresh `Session` facing a local double of the service, with virtual
 * time, a fixed time zone and storage in a temporary folder. `SetUp` resets the shared state and
 * starts the double before it builds the session, which needs the double's address; `TearDown`
 * undoes this in the order that lets cancelled tasks finish. Tests then drive the session, script
 * or deposit what the double will answer, and read back the requests it received. Deposited data
 * changes what the double knows, while a scripted answer replaces its reply on one route.
 */
#include "tests/Session/BancSession.h"

#include "Core/API/API.h"
#include "Core/Apparence/Apparence.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Defauts.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {
// `SetUp` installs this object by address, so it lives for the whole program and outlasts each
// fixture. `TearDown` removes it again by installing null.
Plateforme::FuseauFixe fuseauDeParis{"Europe/Paris"};
}

QCoro::Task<> QuiParleEspion::oublierLeCompte() {
    // Notes how many startup reads the double had received at the moment of forgetting, so a test
    // can check the order of the two. The value is -1 when no counter was connected.
    oublis << (amorcagesLus ? amorcagesLus() : -1);
    co_return;
}

QCoro::Task<> QuiParleEspion::retrouverLeCompte(QString idCompte) {
    retrouves << idCompte;
    co_return;
}

void BancSession::SetUp() {
    auto& cookies = Plateforme::MagasinCookies::partage();
    for (const auto& c : cookies.tous())
        cookies.supprimer(c);
    // A test may end with this flag raised, as the one on refused sessions does. It is lowered
    // here so the next test does not start with a lost session.
    SessionPerdue::baisser();
    Plateforme::Fuseau::installer(&fuseauDeParis);
    Plateforme::Horloge::installer(&horloge);
    // Stops here if the folder could not be created, because the settings and the sharing box are
    // placed inside it just below.
    ASSERT_TRUE(dossier.isValid());
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
    BoitePartage::installerRacine(dossier.filePath(QStringLiteral("boite")));
    Apparence::reinitialiser();

    serveur.ajouterCompte({email, motDePasse, "Zoé", false});
    serveur.ajouterCompte({emailCode, motDePasse, "Yves", true});
    serveur.demarrer();
    idCompte = serveur.idCompte(email);
    quiParle.amorcagesLus = [this] { return nombre("/api/assistant/bootstrap"); };
    session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
    session->lierQuiParle(&quiParle);
}

void BancSession::TearDown() {
    // The session goes first, while the double, the clock and the time zone it uses are still in
    // place. Stopping those earlier would leave its last tasks without support.
    session.reset();
    // Les tâches annulées reprennent au tour suivant : on les laisse finir.
    QCoreApplication::processEvents();
    serveur.arreter();
    BoitePartage::remettre();
    Plateforme::Horloge::installer(nullptr);
    Plateforme::Fuseau::installer(nullptr);
}

void BancSession::connecter() {
    attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
    // Requires the exact ready state. A test whose account should land on the choice of
    // organisation or on the code screen has to call `connexion` itself.
    ASSERT_EQ(session->etat(), Session::Etat::pret());
}

void BancSession::garderUneSession(const char* adresse) {
    // A second client signs in, so the tested session keeps its initial state and finds only the
    // cookie. The sign-in request is then forgotten, to keep it out of the test's counts.
    API autre(QUrl(QString::fromStdString(serveur.base())));
    QObject p;
    Tests::attendre(autre.signIn(&p, QString::fromUtf8(adresse), QString::fromUtf8(motDePasse)));
    serveur.oublierRequetes();
}

int BancSession::nombre(const std::string& chemin) const {
    int n = 0;
    // Compares the path alone, whatever the method. A read of the conversations with `offset=0`
    // therefore counts under `/api/assistant/conversations`, and a GET and a PUT on one path add
    // up.
    for (const auto& r : serveur.requetes())
        if (r.chemin == chemin)
            ++n;
    return n;
}

RequeteRecue BancSession::derniere(const std::string& chemin, const std::string& methode) const {
    // Works on one copy of the list, so both iterators belong to the same container. Walking it
    // backwards finds the most recent match first.
    const auto toutes = serveur.requetes();
    for (auto it = toutes.rbegin(); it != toutes.rend(); ++it)
        if (it->chemin == chemin && (methode.empty() || it->methode == methode))
            return *it;
    ADD_FAILURE() << "aucune requête sur " << chemin;
    return {};
}

nlohmann::ordered_json BancSession::corpsDe(const RequeteRecue& r) {
    // With exceptions turned off, a malformed body gives a discarded JSON value. The comparison in
    // the test then fails normally instead of being cut short by an exception.
    return nlohmann::ordered_json::parse(r.corps, nullptr, false);
}

bool BancSession::attendreRequetes(const std::string& chemin, int n) {
    // Accepts more than `n` requests, so an extra one arriving between two checks does not make
    // the wait run out.
    return Tests::attendreQue([&] { return nombre(chemin) >= n; });
}

void BancSession::membreDe(const std::vector<std::pair<std::string, std::string>>& organisations,
                           const std::string& active) {
    // With no active organisation, `active` is written as JSON null and `servie` is left out. The
    // tests use this form to bring a member of two organisations to the choice screen.
    nlohmann::ordered_json etat = {
        {"active", active.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(active)}};
    if (!active.empty())
        etat["servie"] = active;
    serveur.deposer("/demarrage/" + idCompte, etat.dump());
    for (const auto& [id, nom] : organisations) {
        nlohmann::ordered_json org = {{"id", id},
                                      {"name", nom},
                                      {"membres", {{idCompte, {{"role", "owner"}, {"email", email}, {"nom", "Zoé"}}}}}};
        serveur.deposer("/organisations/" + id, org.dump());
    }
}

std::string BancSession::demarrageAvec(const nlohmann::ordered_json& ajouts) {
    using J = nlohmann::ordered_json;
    J b = {{"org", {{"id", "o1"}, {"role", "owner"}}},
           {"enabled", true},
           {"memoryEnabled", true},
           {"canPortal", false},
           {"models", J::array({{{"id", "m1"}, {"name", "Rapide"}, {"reasoningEfforts", J::array({"low"})}}})},
           {"defaultModel", "m1"},
           {"resources", {{"kb", J::array()}, {"connections", J::array()}, {"mailboxes", J::array()}}},
           {"personalities", J::array()},
           {"prefs", J::object()},
           {"projects", J::array()},
           {"conversations", J::array()}};
    // Each addition replaces the whole value under its key, with no deep merge. Passing `org` with
    // only an `id` would therefore lose the default `role`.
    for (auto it = ajouts.begin(); it != ajouts.end(); ++it)
        b[it.key()] = it.value();
    return b.dump();
}

void BancSession::scripterDemarrage(int statut, std::string corps, int fois) {
    ReponseScriptee r;
    r.statut = statut;
    r.corps = std::move(corps);
    r.fois = fois;
    serveur.scripter("GET", "/api/assistant/bootstrap", r);
}

void BancSession::deposerConversation(const std::string& id, const std::string& titre, bool nonLue) {
    nlohmann::ordered_json c = {{"id", id},
                                {"proprietaire", idCompte},
                                {"title", titre},
                                {"updatedAt", "2026-01-01T10:00:00Z"},
                                {"origin", "assistant"},
                                {"messages", nlohmann::ordered_json::array()},
                                {"enAttente", nlohmann::ordered_json::array()}};
    if (nonLue)
        c["unreadAt"] = "2026-01-01T10:00:00Z";
    serveur.deposer("/conversations/" + id, c.dump());
}

QString BancSession::cheminBoite(const QString& nom) const {
    return QDir(dossier.filePath(QStringLiteral("boite"))).filePath(nom);
}

QByteArray BancSession::lireBoite(const QString& nom) const {
    QFile f(cheminBoite(nom));
    // A file that cannot be opened gives an empty array, which differs from the two characters
    // `[]` of a list that was written empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
