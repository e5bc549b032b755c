/*
 * Implements the API calls for connected accounts and for the agenda. Replies that carry a view of
 * the accounts go through vueAvecCapaciteDesComptes, which encodes the body, lets
 * avecCapaciteDesComptes add a header and run the exchange, then decodes the reply. The connection
 * address and the agenda calls use get or send directly. Nothing is kept between calls: each one
 * builds its path and awaits a single exchange.
 */
#include "Core/API/Familles/ComptesConnectes.h"
#include "Plateforme/AdresseSure.h"

namespace {

const QString racineComptes = QStringLiteral("/api/assistant/me/comptes");

// Hors des coroutines : g++ 12 y compile mal les listes d'initialisation.
QString avecNombre(const QString& chemin, const QString& nom, qint64 n) {
    // No "?" is added here, so the separator has to come from API::requete. The number goes out as
    // given, zero and negative values included.
    return chemin + API::requete({{nom, QString::number(n)}});
}

// The conversion to UTC comes first because Qt::ISODate writes the suffix of the value's own time
// spec: 11:00 at +02:00 becomes "T09:00:00Z". Milliseconds are dropped.
QString texteInstant(const QDateTime& d) {
    return d.toUTC().toString(Qt::ISODate);
}

}  // namespace

QCoro::Task<API::Reponse> ComptesConnectes::avecCapaciteDesComptes(API& api, QObject* proprietaire, QString chemin,
                                                                   QByteArray methode,
                                                                   std::optional<QByteArray> corps) {
    API::Requete requete = api.request(chemin, methode, std::move(corps));
    // The header has to be set before the next line, which moves the request away.
    requete.reseau.setRawHeader("X-Quorel-Comptes-Mcp", "1");
    co_return co_await api.runAvecReponse(proprietaire, std::move(requete));
}

QString ComptesConnectes::requeteDePeriode(const QDateTime& de, const QDateTime& a,
                                           const std::optional<QString>& recherche) {
    QList<QPair<QString, QString>> items{{QStringLiteral("de"), texteInstant(de)},
                                         {QStringLiteral("a"), texteInstant(a)}};
    // A search of "  " is trimmed to nothing and sends no "q", exactly like an absent one, while "
    // budget " sends "budget".
    if (recherche) {
        const QString q = recherche->trimmed();
        if (!q.isEmpty())
            items.append({QStringLiteral("q"), q});
    }
    return API::requete(items);
}

// Chemins et corps sont nommés avant chaque co_await : g++ 12 détruit deux fois
// certains temporaires d'une expression qui suspend.

QCoro::Task<QUrl> API::adresseConnexionCompte(QObject* proprietaire, QString service) {
    const QString chemin = racineComptes + u'/' + segment(service);
    // Left at its defaults, so the body says "natif" for retour and "application" for fin.
    const DemandeConnexion demande;
    const auto r = co_await send<AdresseConnexion>(proprietaire, chemin, "POST", demande);
    // StrictMode makes a malformed address invalid instead of letting QUrl repair it. An empty,
    // invalid or refused address then fails as a decoding error, so a caller receives only a URL
    // that passed all three tests.
    const QUrl url(r.url, QUrl::StrictMode);
    // Le navigateur n'ouvre que https avec un hôte, ou http vers cette machine.
    if (r.url.isEmpty() || !url.isValid() || !Plateforme::adresseSure(url))
        throw APIError::decoding();
    co_return url;
}

QCoro::Task<API::FinCompte> API::terminerCompte(QObject* proprietaire, QString sceau) {
    const QString chemin = racineComptes + QStringLiteral("/terminer");
    // The optional is spelled out because the template deduces its body type from
    // std::optional<B>; a bare SceauDeFin would not match.
    std::optional<SceauDeFin> corps = SceauDeFin{sceau};
    co_return co_await ComptesConnectes::vueAvecCapaciteDesComptes<FinCompte>(*this, proprietaire, chemin, "POST",
                                                                              std::move(corps));
}

QCoro::Task<VueComptes> API::deconnecterCompte(QObject* proprietaire, QString id) {
    const QString chemin = racineComptes + u'/' + segment(id);
    // With no fifth argument B is std::nullptr_t, so the encoding step is compiled out and the
    // DELETE leaves without a body. The reply itself is read as the view of the accounts.
    co_return co_await ComptesConnectes::vueAvecCapaciteDesComptes<VueComptes>(*this, proprietaire, chemin, "DELETE");
}

QCoro::Task<VueComptes> API::comptesConnectes(QObject* proprietaire) {
    co_return co_await ComptesConnectes::vueAvecCapaciteDesComptes<VueComptes>(*this, proprietaire, racineComptes,
                                                                               "GET");
}

QCoro::Task<AgendaDAccueil> API::agendaDAccueil(QObject* proprietaire, qint64 page) {
    const QString chemin = avecNombre(QStringLiteral("/api/assistant/accueil/agenda"), QStringLiteral("page"), page);
    co_return co_await get<AgendaDAccueil>(proprietaire, chemin);
}

// The page travels in the query string and the settings in the PUT body.
QCoro::Task<AgendaRegle> API::reglerLAgenda(QObject* proprietaire, DemandeDeReglageDAgenda demande, qint64 page) {
    const QString chemin = avecNombre(ComptesConnectes::preferencesDAgenda, QStringLiteral("page"), page);
    co_return co_await send<AgendaRegle>(proprietaire, chemin, "PUT", demande);
}

QCoro::Task<VueAgenda> API::agenda(QObject* proprietaire, qint64 heures) {
    const QString chemin = avecNombre(QStringLiteral("/api/assistant/agenda"), QStringLiteral("heures"), heures);
    co_return co_await get<VueAgenda>(proprietaire, chemin);
}

// Shares its path with the overload above, but bounds the agenda by two instants instead of a
// number of hours. The order of de and a is not checked here.
QCoro::Task<VueAgenda> API::agenda(QObject* proprietaire, QDateTime de, QDateTime a, std::optional<QString> recherche) {
    const QString chemin =
        QStringLiteral("/api/assistant/agenda") + ComptesConnectes::requeteDePeriode(de, a, recherche);
    co_return co_await get<VueAgenda>(proprietaire, chemin);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::DemandeConnexion)
QUOREL_JSON_CODEC(API::AdresseConnexion)
QUOREL_JSON_CODEC(API::SceauDeFin)
QUOREL_JSON_CODEC(API::FinCompte)
