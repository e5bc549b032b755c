#include "Core/API/Familles/ServeursMcp.h"
#include "Plateforme/AdresseSure.h"

namespace {

QString cheminDeServeursMcp(const QString& id) {
    return ServeursMcp::serveurs + u'/' + API::segment(id);
}

}  // namespace

// Chemins et corps sont nommés avant chaque co_await : g++ 12 détruit deux fois
// certains temporaires d'une expression qui suspend.

QCoro::Task<VueSonde> API::sonderServeur(QObject* proprietaire, CorpsDeSonde sonde) {
    const QString chemin = ServeursMcp::serveurs + QStringLiteral("/sonde");
    co_return co_await send<VueSonde>(proprietaire, chemin, "POST", sonde);
}

QCoro::Task<VueMesServeurs> API::ajouterServeur(QObject* proprietaire, CorpsDeServeur serveur) {
    co_return co_await send<VueMesServeurs>(proprietaire, ServeursMcp::serveurs, "POST", serveur);
}

QCoro::Task<VueMesServeurs> API::modifierServeur(QObject* proprietaire, QString id, CorpsDeServeur serveur) {
    const QString chemin = cheminDeServeursMcp(id);
    co_return co_await send<VueMesServeurs>(proprietaire, chemin, "PUT", serveur);
}

QCoro::Task<VueMesServeurs> API::retirerServeur(QObject* proprietaire, QString id) {
    const QString chemin = cheminDeServeursMcp(id);
    co_return co_await send<VueMesServeurs>(proprietaire, chemin, "DELETE");
}

QCoro::Task<VueMesServeurs> API::actualiserOutilsDuServeur(QObject* proprietaire, QString id) {
    const QString chemin = cheminDeServeursMcp(id) + QStringLiteral("/outils");
    co_return co_await send<VueMesServeurs>(proprietaire, chemin, "POST");
}

QCoro::Task<VueMesServeurs> API::reglerOutilsDuServeur(QObject* proprietaire, QString id, CorpsDeReglage reglage) {
    const QString chemin = cheminDeServeursMcp(id) + QStringLiteral("/outils");
    co_return co_await send<VueMesServeurs>(proprietaire, chemin, "PUT", reglage);
}

QCoro::Task<QUrl> API::adresseConnexionServeur(QObject* proprietaire, QString id) {
    const QString chemin = cheminDeServeursMcp(id) + QStringLiteral("/connexion");
    const DemandeConnexion demande;
    const auto r = co_await send<AdresseConnexion>(proprietaire, chemin, "POST", demande);
    const QUrl url(r.url, QUrl::StrictMode);
    // Seulement https avec un hôte (http vers cette machine seulement) : rien d'autre ne s'ouvre.
    if (r.url.isEmpty() || !url.isValid() || !Plateforme::adresseSure(url))
        throw APIError::decoding();
    co_return url;
}

QCoro::Task<API::FinServeur> API::terminerServeur(QObject* proprietaire, QString sceau) {
    const QString chemin = ServeursMcp::serveurs + QStringLiteral("/terminer");
    const SceauDeFin corps{sceau};
    co_return co_await send<FinServeur>(proprietaire, chemin, "POST", corps);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::FinServeur)
