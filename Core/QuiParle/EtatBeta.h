#pragma once
// La bêta de l'option pour le compte : la vue servie en dernier, l'inscription
// ou le départ, et chaque vue reçue appliquée (niveau d'accès, retrait de la
// sonde, règles relues, lecture reprise ou coupée). Puis l'envoi des relevés
// expurgés d'un enregistrement. Sur le fil principal.

#include "Core/Modeles/QuiParle/VueBeta.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class EtatBeta final : public QObject {
    Q_OBJECT
public:
    static EtatBeta& partage();

    const std::optional<VueBeta>& vue() const { return vue_; }
    // Le dernier changement d'inscription refusé par un 403.
    bool refusee() const { return refusee_; }

    QCoro::Task<> charger(Session* session);
    // `compte` : la génération du compte de la session prise avant l'attente
    // qui a rendu cette vue ; une vue d'un autre compte est laissée de côté.
    QCoro::Task<> recevoir(VueBeta vue, Session* session, std::optional<int> compte = std::nullopt);
    QCoro::Task<bool> basculer(bool actif, Session* session);
    // À la déconnexion : aucune vue, aucun refus.
    void oublier();

signals:
    void vueChangee();

private:
    EtatBeta() = default;
    void publier(std::optional<VueBeta> vue);

    std::optional<VueBeta> vue_;
    bool refusee_ = false;
};

namespace RelevesQuiParle {

inline constexpr qsizetype MAX_OCTETS = 524288;

// Le code de journal d'un motif de refus.
const char* codeDeRefus(const QString& motif);
// Les relevés rendus par le service à la fin d'un enregistrement, envoyés tels quels.
QCoro::Task<> envoyer(std::optional<QByteArray> donnees, QPointer<Session> session);

}  // namespace RelevesQuiParle
