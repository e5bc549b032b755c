#pragma once
// L'attente d'une réponse du client : elle finit avec la réponse, ou en
// annulation quand son propriétaire (ou le client) disparaît avant.

#include "Core/Annulation.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtNetwork/QNetworkReply>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <utility>

namespace APIDetail {

struct EtatTransfert {
    bool repris = false;
    bool annule = false;  // le propriétaire est parti
    bool expire = false;  // la durée totale est dépassée
};

// Attend la fin d'une réponse, ou le départ de son propriétaire.
struct AttenteReponse {
    QPointer<QNetworkReply> reponse;
    QPointer<QObject> proprietaire;
    bool avecProprietaire;
    std::shared_ptr<EtatTransfert> etat;

    bool await_ready() const noexcept { return !reponse || reponse->isFinished(); }

    void await_suspend(std::coroutine_handle<> h) {
        auto etat = this->etat;
        QNetworkReply* r = reponse;
        QObject::connect(r, &QNetworkReply::finished, r, [etat, h] {
            if (!std::exchange(etat->repris, true))
                h.resume();
        });
        // Le client détruit emporte ses réponses : l'attente finit en annulation.
        QObject::connect(r, &QObject::destroyed, [etat, h] {
            if (!std::exchange(etat->repris, true)) {
                etat->annule = true;
                Annulation::detail::reprendrePlusTard(h);
            }
        });
        if (avecProprietaire && proprietaire) {
            QObject::connect(proprietaire, &QObject::destroyed, r, [etat, h, r] {
                if (std::exchange(etat->repris, true))
                    return;
                etat->annule = true;
                r->abort();
                Annulation::detail::reprendrePlusTard(h);
            });
        } else if (avecProprietaire) {
            // Déjà parti avant l'envoi.
            etat->repris = true;
            etat->annule = true;
            r->abort();
            Annulation::detail::reprendrePlusTard(h);
        }
    }

    void await_resume() const noexcept {}
};

// Une réponse envoyée, lue en entier : à la corbeille quoi qu'il arrive,
// abandonnée quand le transfert dépasse `echeanceMs` sur l'horloge du programme.
class ReponseEnCours {
public:
    ReponseEnCours(QNetworkReply* brute, qint64 echeanceMs);
    ~ReponseEnCours();
    ReponseEnCours(const ReponseEnCours&) = delete;
    ReponseEnCours& operator=(const ReponseEnCours&) = delete;

    // Attend la fin ; lève Annulation::Annulee quand la réponse ou le client
    // a disparu, ou que le propriétaire (s'il y en a un) est parti.
    QCoro::Task<> attendre(QObject* proprietaire);
    // Après l'attente : le statut HTTP ; lève APIError::transport quand
    // l'échéance est passée, que le transport a échoué ou sans statut.
    int statut() const;
    QNetworkReply* reponse() const { return reponse_; }

private:
    QPointer<QNetworkReply> reponse_;
    std::shared_ptr<EtatTransfert> etat_ = std::make_shared<EtatTransfert>();
    std::unique_ptr<Plateforme::Echeance> echeance_;
};

}  // namespace APIDetail
