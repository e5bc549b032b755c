#include "Core/API/AttenteReponse.h"

#include "Core/API/APIError.h"

namespace APIDetail {

ReponseEnCours::ReponseEnCours(QNetworkReply* brute, qint64 echeanceMs) : reponse_(brute) {
    auto etat = etat_;
    echeance_ = Plateforme::Horloge::courante().programmer(echeanceMs, brute, [etat, brute] {
        etat->expire = true;
        brute->abort();
    });
}

ReponseEnCours::~ReponseEnCours() {
    echeance_.reset();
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
}

int ReponseEnCours::statut() const {
    // Une erreur de la couche réseau (connexion, délai, TLS, mandataire) : pas
    // de réponse HTTP exploitable, même si un statut est arrivé avant la coupure.
    const QVariant statut = reponse_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto erreur = reponse_->error();
    if (etat_->expire || (erreur != QNetworkReply::NoError && static_cast<int>(erreur) < 200) || !statut.isValid())
        throw APIError::transport();
    return statut.toInt();
}

}  // namespace APIDetail
