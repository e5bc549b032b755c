/*
 * Fetches image bytes by one of two routes, chosen by comparing the resolved address with the
 * client's base. An address on the same origin goes through the client's own request path. Another
 * http or https host goes through a separate network manager shared by the whole process, and any
 * other scheme throws before a transfer starts.
 */
#include "ImagesDistantes.h"

#include "Core/API/API.h"
#include "Core/API/AttenteReponse.h"
#include "Core/Annulation.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <coroutine>
#include <memory>

namespace {

constexpr int delaiSansDonneesMs = 60'000;
constexpr qint64 transfertEntierMs = 900 * 1000;

// A missing port becomes the scheme's default, so https without a port equals https on 443. Other
// schemes without a port give -1.
int portEffectif(const QUrl& u) {
    return u.port(u.scheme() == QLatin1String("https") ? 443 : (u.scheme() == QLatin1String("http") ? 80 : -1));
}

// Le réseau des hôtes étrangers : sans cookies, sans cache.
QNetworkAccessManager& reseauNu() {
    static QNetworkAccessManager* reseau = [] {
        auto* r = new QNetworkAccessManager(QCoreApplication::instance());
        r->setCookieJar(nullptr);
        r->setCache(nullptr);
        // This limit covers silence on the connection; the total duration is bounded separately by
        // transfertEntierMs.
        r->setTransferTimeout(delaiSansDonneesMs);
        return r;
    }();
    return *reseau;
}

QCoro::Task<QByteArray> telechargerNu(QObject* proprietaire, QUrl adresse) {
    QNetworkRequest requete(adresse);
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects from http to https are followed, but not from https down to http.
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Lue sous le plafond des images, comme celles du service.
    APIDetail::ReponseEnCours transfert(reseauNu().get(requete), transfertEntierMs, API::Plafond::image);
    co_await transfert.attendre(proprietaire);
    const int s = transfert.statut();
    if (s < 200 || s > 299)
        throw APIError::http(s, QString());
    // The status is tested first, so an overlong 404 still comes out as http(404).
    if (transfert.tropLong())
        throw APIError::decoding();
    co_return transfert.corps();
}

}  // namespace

bool ImagesDistantes::memeOrigine(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portEffectif(a) == portEffectif(b);
}

QCoro::Task<QByteArray> ImagesDistantes::telecharger(API* api, QObject* proprietaire, QString adresse) {
    // The client resolves the address here. On the foreign route only the URL is taken from this
    // request, so its headers are left behind.
    API::Requete requete = api->request(adresse, "GET");
    const QUrl cible = requete.reseau.url();
    if (memeOrigine(cible, api->base())) {
        // Une redirection ne quitte pas le service : les en-têtes la suivraient.
        requete.reseau.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::SameOriginRedirectPolicy);
        requete.plafond = API::Plafond::image;
        const API::Reponse r = co_await api->runAvecReponse(proprietaire, std::move(requete));
        co_return r.corps;
    }
    if (cible.scheme() != QLatin1String("https") && cible.scheme() != QLatin1String("http"))
        throw APIError::transport();
    co_return co_await telechargerNu(proprietaire, cible);
}
