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

// Ce que la pile HTTP de Qt garde d'avance d'une réponse (`setReadBufferSize`) :
// au-delà, elle cesse de lire la socket jusqu'à ce que le corps soit pris.
inline constexpr qint64 tamponDeLecture = 1024 * 1024;

// Pose ce tampon, juste après l'envoi. Qt ne le transmet à son fil HTTP que si
// la requête y est déjà confiée : un GET l'est dès l'envoi, une requête avec
// corps au tour suivant de la boucle ; le tampon est alors reposé, avant
// qu'aucune réponse n'ait pu arriver.
void bornerLeTampon(QNetworkReply* r);

// Le corps d'une réponse, lu au fil de son arrivée.
struct LectureDuCorps {
    qint64 plafond;
    QIODevice* sortie;
    QByteArray corps;
    bool tropLong = false;
    bool ecritureEchouee = false;

    // Les en-têtes sont là : une longueur annoncée au-delà du plafond arrête tout.
    void annonce(QNetworkReply* r);
    // Prend ce qui est arrivé ; interrompt le transfert dès que le plafond est
    // passé ou qu'une écriture échoue (le reste n'est jamais lu).
    void lire(QNetworkReply* r);
};

// Une réponse envoyée, lue au fil de l'eau : à la corbeille quoi qu'il arrive,
// abandonnée quand le transfert dépasse `echeanceMs` sur l'horloge du programme,
// ou dès que son corps dépasse `plafond` octets (annoncés ou reçus). Avec
// `sortie`, le corps d'un 2xx y est écrit au fil de l'eau, sans plafond ni
// copie en mémoire ; celui d'un autre statut reste sous le plafond.
class ReponseEnCours {
public:
    ReponseEnCours(QNetworkReply* brute, qint64 echeanceMs, qint64 plafond, QIODevice* sortie = nullptr);
    ~ReponseEnCours();
    ReponseEnCours(const ReponseEnCours&) = delete;
    ReponseEnCours& operator=(const ReponseEnCours&) = delete;

    // Attend la fin ; lève Annulation::Annulee quand la réponse ou le client
    // a disparu, ou que le propriétaire (s'il y en a un) est parti.
    QCoro::Task<> attendre(QObject* proprietaire);
    // Après l'attente : le statut HTTP ; lève APIError::transport quand
    // l'échéance est passée, que le transport a échoué ou sans statut. Un
    // transfert arrêté ici (corps trop long, écriture échouée) garde son statut.
    int statut() const;
    QNetworkReply* reponse() const { return reponse_; }
    // Après l'attente : le corps gardé en mémoire (vide quand il allait à la sortie).
    const QByteArray& corps() const { return lecture_->corps; }
    bool tropLong() const { return lecture_->tropLong; }
    bool ecritureEchouee() const { return lecture_->ecritureEchouee; }

private:
    QPointer<QNetworkReply> reponse_;
    std::shared_ptr<EtatTransfert> etat_ = std::make_shared<EtatTransfert>();
    std::shared_ptr<LectureDuCorps> lecture_;
    std::unique_ptr<Plateforme::Echeance> echeance_;
};

}  // namespace APIDetail
