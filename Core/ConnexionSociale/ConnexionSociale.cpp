/*
 * Runs a provider sign-in from start to finish: proof pair, browser trip, then exchange of the
 * returned token. Each step depends on the one before, and the first failure ends the coroutine
 * with a result carrying the text to show. Only a successful exchange reports etablie.
 */
#include "ConnexionSociale.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/ConnexionGoogle/Pkce.h"
#include "Core/Issue.h"

namespace {

// Une annulation ne montre rien ; tout autre échec, son texte.
IssueConnexionSociale issueDe(const Issue<>& echec) {
    return {false, echec.texte().value_or(QString())};
}

}  // namespace

QCoro::Task<IssueConnexionSociale> connexionSociale(API& api, AuthentificationWeb& web, QObject* proprietaire,
                                                    FournisseurDeConnexion fournisseur) {
    // The verifier stays in this coroutine until the exchange; only the challenge goes into the
    // start address.
    const Pkce::Paire paire = Pkce::paire();
    const auto depart = api.departSocial(fournisseur, paire.defi);
    if (!depart)
        co_return IssueConnexionSociale{false, QStringLiteral("La connexion ") + Fournisseurs::nom(fournisseur) +
                                                   QStringLiteral(" n'a pas pu démarrer.")};

    // Ties the browser wait to proprietaire, so the wait does not outlast the object that asked
    // for it.
    const auto retour = co_await essayer(Annulation::lier(proprietaire, web.ouvrir(*depart)));
    if (!retour)
        co_return issueDe(retour);
    if (const auto* erreur = std::get_if<RetourNatif::Erreur>(&retour->valeur))
        co_return IssueConnexionSociale{false, messageRetourNatif(erreur->code, fournisseur)};

    // The error alternative has already returned, so the variant holds a Sceau here. The verifier
    // must come from the same pair as the challenge sent at the start.
    const API::EchangeNatif echange{std::get<RetourNatif::Sceau>(retour->valeur).jeton, paire.verificateur};
    const auto echangee =
        co_await essayer(api.sendVoid(proprietaire, QStringLiteral("/api/auth/native/echange"), "POST", echange));
    if (!echangee)
        co_return issueDe(echangee);
    co_return IssueConnexionSociale{true, {}};
}
