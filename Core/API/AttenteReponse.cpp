/*
 * Follows one network reply to its end under a time limit and a size limit. The constructor arms
 * the deadline and connects the reply's signals to a shared LectureDuCorps, which gathers the body
 * in memory or passes it to an output device. attendre() suspends until the reply ends, then takes
 * the bytes still buffered; statut() comes after it. The deadline and signal callbacks hold the
 * shared state rather than the ReponseEnCours, so they do not depend on its lifetime.
 */
#include "Core/API/AttenteReponse.h"

#include "Core/API/APIError.h"

#include <algorithm>

namespace APIDetail {

namespace {

// Ce qui se lit d'un coup au plus : une sortie reçoit le corps par morceaux.
constexpr qint64 morceau = tamponDeLecture;

bool reussie(QNetworkReply* r) {
    const QVariant statut = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return statut.isValid() && statut.toInt() >= 200 && statut.toInt() <= 299;
}

}  // namespace

void bornerLeTampon(QNetworkReply* r) {
    r->setReadBufferSize(tamponDeLecture);
    QMetaObject::invokeMethod(
        r, [r] { r->setReadBufferSize(tamponDeLecture); }, Qt::QueuedConnection);
}

void LectureDuCorps::annonce(QNetworkReply* r) {
    if (tropLong || ecritureEchouee || (sortie && reussie(r)))
        return;
    bool ok = false;
    // Without a usable length header ok stays false, and the limit is then enforced by lire() as
    // bytes arrive.
    const qint64 annoncee = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (ok && annoncee > plafond) {
        // Set before abort(), which emits finished and can resume the waiting coroutine at once:
        // its final lire() must already see the flag.
        tropLong = true;
        r->abort();
    }
}

void LectureDuCorps::lire(QNetworkReply* r) {
    if (tropLong || ecritureEchouee)
        return;
    const bool versLaSortie = sortie && reussie(r);
    for (qint64 n = r->bytesAvailable(); n > 0; n = r->bytesAvailable()) {
        if (versLaSortie) {
            const QByteArray octets = r->read(std::min(n, morceau));
            if (sortie->write(octets) != octets.size()) {
                ecritureEchouee = true;
                r->abort();
                return;
            }
        } else if (n > plafond - corps.size()) {
            // With a plafond of 100 and 80 bytes held, 20 more fit but 21 end up here. What was
            // gathered is dropped, so no truncated body is left.
            tropLong = true;
            corps.clear();
            r->abort();
            return;
        } else {
            corps += r->read(n);
        }
    }
}

ReponseEnCours::ReponseEnCours(QNetworkReply* brute, qint64 echeanceMs, qint64 plafond, QIODevice* sortie)
    : reponse_(brute), lecture_(std::make_shared<LectureDuCorps>(LectureDuCorps{plafond, sortie, {}})) {
    bornerLeTampon(brute);
    auto etat = etat_;
    echeance_ = Plateforme::Horloge::courante().programmer(echeanceMs, brute, [etat, brute] {
        // Marked first because abort() may resume the waiter immediately, and statut() must then
        // report a transport error even if a status had arrived.
        etat->expire = true;
        brute->abort();
    });
    auto lecture = lecture_;
    QObject::connect(brute, &QNetworkReply::metaDataChanged, brute, [lecture, brute] { lecture->annonce(brute); });
    QObject::connect(brute, &QIODevice::readyRead, brute, [lecture, brute] { lecture->lire(brute); });
}

ReponseEnCours::~ReponseEnCours() {
    echeance_.reset();
    // Deletion is deferred because the coroutine can be resumed from inside the reply's own
    // finished signal.
    if (reponse_)
        reponse_->deleteLater();
}

QCoro::Task<> ReponseEnCours::attendre(QObject* proprietaire) {
    // Attente nommée : g++ 12 détruit trop tôt certains temporaires d'un co_await.
    AttenteReponse attente{reponse_, QPointer<QObject>(proprietaire), proprietaire != nullptr, etat_};
    co_await attente;
    echeance_.reset();
    if (!reponse_ || etat_->annule)
        throw Annulation::Annulee{};
    lecture_->lire(reponse_);
}

int ReponseEnCours::statut() const {
    // Une erreur de la couche réseau (connexion, délai, TLS, mandataire) : pas
    // de réponse HTTP exploitable, même si un statut est arrivé avant la coupure.
    const QVariant statut = reponse_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto erreur = reponse_->error();
    const bool arreteIci = lecture_->tropLong || lecture_->ecritureEchouee;
    // Our own abort() leaves OperationCanceledError, code 5, hence the arreteIci exception. A 404
    // gives error 203, above the network and proxy range, so its status is returned.
    if (etat_->expire || (!arreteIci && erreur != QNetworkReply::NoError && static_cast<int>(erreur) < 200) ||
        !statut.isValid())
        throw APIError::transport();
    return statut.toInt();
}

}  // namespace APIDetail
