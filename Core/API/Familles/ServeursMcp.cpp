#include "Core/API/Familles/ServeursMcp.h"

namespace {

QString cheminDe(const QString& id) {
    return ServeursMcp::serveurs + u'/' + API::segment(id);
}

}  // namespace

QCoro::Task<VueSonde> API::sonderServeur(QObject* proprietaire, CorpsDeSonde sonde) {
    co_return co_await send<VueSonde>(proprietaire, ServeursMcp::serveurs + QStringLiteral("/sonde"), "POST", sonde);
}

QCoro::Task<VueMesServeurs> API::ajouterServeur(QObject* proprietaire, CorpsDeServeur serveur) {
    co_return co_await send<VueMesServeurs>(proprietaire, ServeursMcp::serveurs, "POST", serveur);
}

QCoro::Task<VueMesServeurs> API::modifierServeur(QObject* proprietaire, QString id, CorpsDeServeur serveur) {
    co_return co_await send<VueMesServeurs>(proprietaire, cheminDe(id), "PUT", serveur);
}

QCoro::Task<VueMesServeurs> API::retirerServeur(QObject* proprietaire, QString id) {
    co_return co_await send<VueMesServeurs>(proprietaire, cheminDe(id), "DELETE");
}

QCoro::Task<VueMesServeurs> API::actualiserOutilsDuServeur(QObject* proprietaire, QString id) {
    co_return co_await send<VueMesServeurs>(proprietaire, cheminDe(id) + QStringLiteral("/outils"), "POST");
}

QCoro::Task<VueMesServeurs> API::reglerOutilsDuServeur(QObject* proprietaire, QString id, CorpsDeReglage reglage) {
    co_return co_await send<VueMesServeurs>(proprietaire, cheminDe(id) + QStringLiteral("/outils"), "PUT", reglage);
}

QCoro::Task<QUrl> API::adresseConnexionServeur(QObject* proprietaire, QString id) {
    const auto r = co_await send<AdresseConnexion>(proprietaire, cheminDe(id) + QStringLiteral("/connexion"), "POST",
                                                   DemandeConnexion{});
    const QUrl url(r.url, QUrl::StrictMode);
    if (r.url.isEmpty() || !url.isValid())
        throw APIError::decoding();
    co_return url;
}

QCoro::Task<API::FinServeur> API::terminerServeur(QObject* proprietaire, QString sceau) {
    co_return co_await send<FinServeur>(proprietaire, ServeursMcp::serveurs + QStringLiteral("/terminer"), "POST",
                                        SceauDeFin{sceau});
}
