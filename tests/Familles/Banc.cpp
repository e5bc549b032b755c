/*
 * Gives each test a signed-in client talking to a local server, and reads back what that server
 * received and stored. Cookies, the lost-session flag and the time zone are shared by the whole
 * process, so setup resets them before signing in. The requests made by the sign-in are then
 * forgotten, so a test sees only its own.
 */
#include "tests/Familles/Banc.h"

#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/MagasinCookies.h"

namespace {
Plateforme::FuseauFixe fuseauDeParis{"Europe/Paris"};
}

void Banc::SetUp() {
    auto& cookies = Plateforme::MagasinCookies::partage();
    for (const auto& c : cookies.tous())
        cookies.supprimer(c);
    SessionPerdue::baisser();
    Plateforme::Fuseau::installer(&fuseauDeParis);
    serveur.ajouterCompte({email, "correct cheval pile agrafe", "Zoé", false});
    serveur.demarrer();
    idCompte = serveur.idCompte(email);
    api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
    ASSERT_EQ(Tests::attendre(
                  api->signIn(&proprietaire, QString::fromUtf8(email), QStringLiteral("correct cheval pile agrafe"))),
              API::Connexion::etablie);
    serveur.oublierRequetes();
}

void Banc::TearDown() {
    // The client goes before the server it talks to.
    api.reset();
    serveur.arreter();
    Plateforme::Fuseau::installer(nullptr);
}

RequeteRecue Banc::derniere(const std::string& chemin) const {
    const auto toutes = serveur.requetes();
    for (auto it = toutes.rbegin(); it != toutes.rend(); ++it)
        if (it->chemin == chemin)
            return *it;
    ADD_FAILURE() << "aucune requête sur " << chemin;
    return {};
}

nlohmann::ordered_json Banc::corpsDe(const RequeteRecue& r) {
    // The last argument turns parsing exceptions off, so a malformed body does not throw.
    return nlohmann::ordered_json::parse(r.corps, nullptr, false);
}

nlohmann::ordered_json Banc::magasin(const std::string& pointeur) const {
    const std::string brut = serveur.lire(pointeur);
    return brut.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json::parse(brut);
}
