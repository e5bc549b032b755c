#pragma once
// Les comptes extérieurs connectés et l'agenda : la liste des comptes, leur
// connexion par la session web et son point de fin, leur déconnexion, l'écran
// des connecteurs et ses icônes, le bloc d'agenda de l'accueil, les préférences
// d'agenda et l'agenda servi d'une période.

#include "Core/API/API.h"
#include "Core/Modeles/VuesServies/VueAccueil.h"
#include "Core/Modeles/VuesServies/VueAgenda.h"
#include "Core/Modeles/VuesServies/VueComptes.h"
#include "Core/Modeles/VuesServies/VueConnecteurs.h"
#include "Core/Modeles/VuesServies/VuePreferencesDAgenda.h"

#include <QtCore/QDateTime>

#include <cstddef>
#include <type_traits>

// Le retour se fait sur le schéma de l'application, et la fin revient à l'application.
struct API::DemandeConnexion {
    QString retour = QStringLiteral("natif");
    QString fin = QStringLiteral("application");
};
QUOREL_JSON(API::DemandeConnexion, retour, fin)
QUOREL_JSON_EXTERNE(API::DemandeConnexion)

struct API::AdresseConnexion {
    QString url;
};
QUOREL_JSON(API::AdresseConnexion, url)
QUOREL_JSON_EXTERNE(API::AdresseConnexion)

struct API::SceauDeFin {
    QString fin;
};
QUOREL_JSON(API::SceauDeFin, fin)
QUOREL_JSON_EXTERNE(API::SceauDeFin)

struct API::FinCompte {
    QString etat;
    VueComptes vue;
};
QUOREL_JSON(API::FinCompte, etat, vue)
QUOREL_JSON_EXTERNE(API::FinCompte)

namespace ComptesConnectes {

// Un échange qui rend une vue des comptes : l'en-tête "X-Quorel-Comptes-Mcp"
// posé, la réponse jugée comme toute autre.
QCoro::Task<API::Reponse> avecCapaciteDesComptes(API& api, QObject* proprietaire, QString chemin, QByteArray methode,
                                                 std::optional<QByteArray> corps);

// La même chose, réponse lue comme `T`. Un corps qui ne s'écrit pas fait
// échouer l'appel (APIError::encodage) avant tout envoi.
template <typename T, typename B = std::nullptr_t>
QCoro::Task<T> vueAvecCapaciteDesComptes(API& api, QObject* proprietaire, QString chemin, QByteArray methode,
                                         std::optional<B> corps = std::nullopt) {
    std::optional<QByteArray> octets;
    if constexpr (!std::is_same_v<B, std::nullptr_t>) {
        if (corps)
            octets = API::encoderCorps(*corps);
    }
    const API::Reponse r =
        co_await avecCapaciteDesComptes(api, proprietaire, std::move(chemin), std::move(methode), std::move(octets));
    co_return API::decoderReponse<T>(r.corps);
}

}  // namespace ComptesConnectes

// Les lectures sans méthode propre : `api.get<VueConnecteurs>(this, ComptesConnectes::connecteurs)`.
namespace ComptesConnectes {
inline const QString connecteurs = QStringLiteral("/api/assistant/me/connecteurs");    // VueConnecteurs
inline const QString icones = QStringLiteral("/api/assistant/me/connecteurs/icones");  // IconesDeConnecteurs
inline const QString preferencesDAgenda = QStringLiteral("/api/assistant/me/agenda");  // VuePreferencesDAgenda

// La requête d'une période : "de" et "a" en UTC à la seconde ("…T09:00:00Z"),
// puis "q" rogné quand il reste quelque chose ; valeurs encodées.
QString requeteDePeriode(const QDateTime& de, const QDateTime& a, const std::optional<QString>& recherche);
}  // namespace ComptesConnectes
