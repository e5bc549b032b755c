#pragma once
// Une connexion par les pages web d'un tiers : l'adresse s'ouvre dans le
// navigateur de l'utilisateur, qui revient à l'application par une adresse
// "quorel:". `ouvrir` lit le retour d'une connexion par fournisseur,
// `ouvrirEtRendre` rend l'adresse de retour telle quelle.

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <variant>

namespace Plateforme {
class AuthentificationNavigateur;
}

// Le retour d'une connexion par fournisseur : un sceau à échanger, ou un code d'erreur.
struct RetourNatif {
    struct Sceau {
        QString jeton;
        bool operator==(const Sceau&) const = default;
    };
    struct Erreur {
        QString code;
        bool operator==(const Erreur&) const = default;
    };
    std::variant<Sceau, Erreur> valeur;
    bool operator==(const RetourNatif&) const = default;

    // Lit l'adresse de retour ; lève APIError::decoding sans paramètres lisibles.
    static RetourNatif lire(const QUrl& retour);
};

class AuthentificationWeb {
public:
    // Le navigateur du processus, sauf si on en donne un autre.
    explicit AuthentificationWeb(Plateforme::AuthentificationNavigateur* navigateur = nullptr);

    // Lèvent APIError::transport quand rien n'a pu s'ouvrir, Annulation::Annulee
    // quand l'utilisateur renonce, APIError::decoding sans adresse de retour.
    QCoro::Task<RetourNatif> ouvrir(QUrl adresse);
    QCoro::Task<QUrl> ouvrirEtRendre(QUrl adresse);

    // Renoncer depuis la feuille d'attente de l'application.
    void abandonner();

    static inline const QString schema = QStringLiteral("quorel");

private:
    Plateforme::AuthentificationNavigateur& navigateur() const;
    Plateforme::AuthentificationNavigateur* navigateur_;
};
