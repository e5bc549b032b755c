#include "Core/API/Familles/ComptesConnectes.h"

namespace {

const QString racineComptes = QStringLiteral("/api/assistant/me/comptes");

// Les trois échanges qui déclarent la capacité des comptes connectés.
template <typename T>
QCoro::Task<T> vueAvecCapaciteDesComptes(API* api, QObject* proprietaire, QString chemin, QByteArray methode,
                                         std::optional<QByteArray> corps) {
    API::Requete requete = api->request(chemin, methode, std::move(corps));
    requete.reseau.setRawHeader("X-Quorel-Comptes-Mcp", "1");
    const API::Reponse r = co_await api->runAvecReponse(proprietaire, std::move(requete));
    co_return API::decoderReponse<T>(r.corps);
}

// Hors des coroutines : g++ 12 y compile mal les listes d'initialisation.
QString avecNombre(const QString& chemin, const QString& nom, qint64 n) {
    return chemin + API::requete({{nom, QString::number(n)}});
}

QString texteInstant(const QDateTime& d) {
    return d.toUTC().toString(Qt::ISODate);
}

}  // namespace

QString ComptesConnectes::requeteDePeriode(const QDateTime& de, const QDateTime& a,
                                           const std::optional<QString>& recherche) {
    QList<QPair<QString, QString>> items{{QStringLiteral("de"), texteInstant(de)},
                                         {QStringLiteral("a"), texteInstant(a)}};
    if (recherche) {
        const QString q = recherche->trimmed();
        if (!q.isEmpty())
            items.append({QStringLiteral("q"), q});
    }
    return API::requete(items);
}

QCoro::Task<QUrl> API::adresseConnexionCompte(QObject* proprietaire, QString service) {
    const auto r = co_await send<AdresseConnexion>(proprietaire, racineComptes + u'/' + segment(service), "POST",
                                                   DemandeConnexion{});
    const QUrl url(r.url, QUrl::StrictMode);
    if (r.url.isEmpty() || !url.isValid())
        throw APIError::decoding();
    co_return url;
}

QCoro::Task<API::FinCompte> API::terminerCompte(QObject* proprietaire, QString sceau) {
    co_return co_await vueAvecCapaciteDesComptes<FinCompte>(
        this, proprietaire, racineComptes + QStringLiteral("/terminer"), "POST", encoderCorps(SceauDeFin{sceau}));
}

QCoro::Task<VueComptes> API::deconnecterCompte(QObject* proprietaire, QString id) {
    co_return co_await vueAvecCapaciteDesComptes<VueComptes>(this, proprietaire, racineComptes + u'/' + segment(id),
                                                             "DELETE", std::nullopt);
}

QCoro::Task<VueComptes> API::comptesConnectes(QObject* proprietaire) {
    co_return co_await vueAvecCapaciteDesComptes<VueComptes>(this, proprietaire, racineComptes, "GET", std::nullopt);
}

QCoro::Task<AgendaDAccueil> API::agendaDAccueil(QObject* proprietaire, qint64 page) {
    co_return co_await get<AgendaDAccueil>(
        proprietaire, avecNombre(QStringLiteral("/api/assistant/accueil/agenda"), QStringLiteral("page"), page));
}

QCoro::Task<AgendaRegle> API::reglerLAgenda(QObject* proprietaire, DemandeDeReglageDAgenda demande, qint64 page) {
    co_return co_await send<AgendaRegle>(
        proprietaire, avecNombre(ComptesConnectes::preferencesDAgenda, QStringLiteral("page"), page), "PUT", demande);
}

QCoro::Task<VueAgenda> API::agenda(QObject* proprietaire, qint64 heures) {
    co_return co_await get<VueAgenda>(
        proprietaire, avecNombre(QStringLiteral("/api/assistant/agenda"), QStringLiteral("heures"), heures));
}

QCoro::Task<VueAgenda> API::agenda(QObject* proprietaire, QDateTime de, QDateTime a, std::optional<QString> recherche) {
    co_return co_await get<VueAgenda>(
        proprietaire, QStringLiteral("/api/assistant/agenda") + ComptesConnectes::requeteDePeriode(de, a, recherche));
}
