#pragma once
// L'accord de l'option « Nommer les personnes qui parlent » : le réglage,
// l'autorisation demandée au service (et, refusée, le panneau d'accessibilité
// du bureau), la connexion coupée ou la lecture reprise, et l'option tenue
// pour un seul compte. Chaque changement s'annonce par "quorel.quiParleChange".

#include "Core/QuiParle/OptionQuiParle.h"
#include "Core/Session/Session.h"

#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class ClientLecteur;

namespace AccordQuiParle {

inline constexpr const char* NOTIFICATION = "quorel.quiParleChange";

QCoro::Task<std::optional<bool>> demander();
QCoro::Task<> appliquer(QList<OptionQuiParle::Geste> gestes);
QCoro::Task<> oublierLeCompte();
QCoro::Task<> retrouverLeCompte(QString compte, Session* session);

// Le retrait de la sonde au lancement, pour le niveau gardé.
QCoro::Task<> auLancement();

// La commande qui ouvre les réglages d'accessibilité du bureau, par une liste
// fixe d'arguments (jamais un shell) : la première dont le programme existe.
struct Commande {
    QString programme;
    QStringList arguments;
    bool operator==(const Commande&) const = default;
};
std::optional<Commande> commandeDuPanneau(const std::function<bool(const QString&)>& existe);
// Ouvre les réglages d'accessibilité du bureau (la première commande trouvée) ; rien sans elle.
void ouvrirLePanneau();
// Les tests remplacent l'ouverture du panneau ; rien : la commande trouvée dans le PATH.
void remplacerLePanneau(std::function<void()> ouvrir);

}  // namespace AccordQuiParle

// Le crochet de la session : l'accord du compte qui s'en va mis de côté, rendu
// à son retour ; le compte attendu se lit dans les réglages de l'option.
class LienQuiParleDeLOption final : public LienQuiParle {
public:
    explicit LienQuiParleDeLOption(Session& session) : session_(&session) {}
    QCoro::Task<> oublierLeCompte() override;
    QCoro::Task<> retrouverLeCompte(QString idCompte) override;
    bool attendLeCompte() const override;

private:
    QPointer<Session> session_;
};
