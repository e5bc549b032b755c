#include "ConnexionSociale.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/ConnexionGoogle/AuthentificationWeb.h"
#include "Core/ConnexionGoogle/Pkce.h"

namespace {

IssueConnexionSociale issueDe(const std::exception_ptr& echec) {
    try {
        std::rethrow_exception(echec);
    } catch (const std::exception& e) {
        if (Annulation::est(e))
            return {};
        return {false, descriptionDe(e)};
    }
}

}  // namespace

QCoro::Task<IssueConnexionSociale> connexionSociale(API& api, AuthentificationWeb& web, QObject* proprietaire,
                                                    FournisseurDeConnexion fournisseur) {
    const Pkce::Paire paire = Pkce::paire();
    const auto depart = api.departSocial(fournisseur, paire.defi);
    if (!depart)
        co_return IssueConnexionSociale{false, QStringLiteral("La connexion ") + Fournisseurs::nom(fournisseur) +
                                                   QStringLiteral(" n'a pas pu démarrer.")};

    // Les résultats des attentes vivent hors des blocs try : g++ 12 gère mal
    // les variables d'un bloc try qui traversent une suspension.
    std::optional<RetourNatif> retour;
    std::exception_ptr echec;
    try {
        retour = co_await Annulation::lier(proprietaire, web.ouvrir(*depart));
    } catch (...) {
        echec = std::current_exception();
    }
    if (echec)
        co_return issueDe(echec);
    if (const auto* erreur = std::get_if<RetourNatif::Erreur>(&retour->valeur))
        co_return IssueConnexionSociale{false, messageRetourNatif(erreur->code, fournisseur)};

    const API::EchangeNatif echange{std::get<RetourNatif::Sceau>(retour->valeur).jeton, paire.verificateur};
    try {
        co_await api.sendVoid(proprietaire, QStringLiteral("/api/auth/native/echange"), "POST", echange);
    } catch (...) {
        echec = std::current_exception();
    }
    if (echec)
        co_return issueDe(echec);
    co_return IssueConnexionSociale{true, {}};
}
