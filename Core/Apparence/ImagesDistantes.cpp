#include "ImagesDistantes.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"

#include <QtCore/QPointer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <coroutine>
#include <memory>

namespace {

constexpr int delaiSansDonneesMs = 60'000;

int portEffectif(const QUrl& u) {
    return u.port(u.scheme() == QLatin1String("https") ? 443 : (u.scheme() == QLatin1String("http") ? 80 : -1));
}

// Le réseau des hôtes étrangers : sans cookies, sans cache.
QNetworkAccessManager& reseauNu() {
    static QNetworkAccessManager* reseau = [] {
        auto* r = new QNetworkAccessManager(QCoreApplication::instance());
        r->setCookieJar(nullptr);
        r->setCache(nullptr);
        r->setTransferTimeout(delaiSansDonneesMs);
        return r;
    }();
    return *reseau;
}

struct Etat {
    bool repris = false;
    bool annule = false;
};

// Attend la fin d'une réponse, ou le départ du propriétaire (transfert interrompu).
struct AttenteNue {
    QPointer<QNetworkReply> reponse;
    QPointer<QObject> proprietaire;
    std::shared_ptr<Etat> etat;

    bool await_ready() const noexcept { return !reponse || reponse->isFinished(); }
    void await_suspend(std::coroutine_handle<> h) {
        auto e = etat;
        QNetworkReply* r = reponse;
        QObject::connect(r, &QNetworkReply::finished, r, [e, h] {
            if (!std::exchange(e->repris, true))
                h.resume();
        });
        QObject::connect(r, &QObject::destroyed, [e, h] {
            if (!std::exchange(e->repris, true)) {
                e->annule = true;
                Annulation::detail::reprendrePlusTard(h);
            }
        });
        if (proprietaire) {
            QObject::connect(proprietaire, &QObject::destroyed, r, [e, h, r] {
                if (std::exchange(e->repris, true))
                    return;
                e->annule = true;
                r->abort();
                Annulation::detail::reprendrePlusTard(h);
            });
        }
    }
    void await_resume() const noexcept {}
};

QCoro::Task<QByteArray> telechargerNu(QObject* proprietaire, QUrl adresse) {
    QNetworkRequest requete(adresse);
    requete.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    requete.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* brute = reseauNu().get(requete);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> menage(brute, [](QNetworkReply* r) { r->deleteLater(); });
    AttenteNue attente{QPointer<QNetworkReply>(brute), QPointer<QObject>(proprietaire), std::make_shared<Etat>()};
    const auto etat = attente.etat;
    co_await attente;
    if (etat->annule || !attente.reponse) {
        if (!attente.reponse)
            (void)menage.release();
        throw Annulation::Annulee{};
    }
    const QVariant statut = brute->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statut.isValid())
        throw APIError::transport();
    const int s = statut.toInt();
    if (s < 200 || s > 299)
        throw APIError::http(s, QString());
    co_return brute->readAll();
}

}  // namespace

bool ImagesDistantes::memeOrigine(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portEffectif(a) == portEffectif(b);
}

QCoro::Task<QByteArray> ImagesDistantes::telecharger(API* api, QObject* proprietaire, QString adresse) {
    API::Requete requete = api->request(adresse, "GET");
    const QUrl cible = requete.reseau.url();
    if (memeOrigine(cible, api->base())) {
        // Une redirection ne quitte pas le service : les en-têtes la suivraient.
        requete.reseau.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::SameOriginRedirectPolicy);
        const API::Reponse r = co_await api->runAvecReponse(proprietaire, std::move(requete));
        co_return r.corps;
    }
    if (cible.scheme() != QLatin1String("https") && cible.scheme() != QLatin1String("http"))
        throw APIError::transport();
    co_return co_await telechargerNu(proprietaire, cible);
}
