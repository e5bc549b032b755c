#pragma once
// La suppression du compte telle que le service la décrit avant confirmation :
// ce qu'elle emporte, ce qui l'empêche, la preuve d'identité demandée, et le
// refus rendu quand le service la rejette.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// La preuve demandée, lue du texte servi (comparé exactement, casse comprise).
struct PreuveDeSuppression {
    enum class Genre { motDePasse, mot, reconnexion, inconnue };
    Genre genre = Genre::inconnue;
    QString texte;  // le texte servi, pour `inconnue` ("" quand il manquait)

    // Absent : `inconnue` vide ; "mot_de_passe", "mot", "reconnexion" : leur cas ; sinon `inconnue` avec ce texte.
    static PreuveDeSuppression depuis(const std::optional<QString>& brut);

    // La saisie suffit-elle ? `mot` : le mot attendu pour la preuve `mot`.
    bool donnee(const QString& saisie, const QString& mot) const;

    // Ce qui part vers le service : le mot de passe tel que tapé, le mot rogné, ou rien.
    struct Envoi {
        std::optional<QString> motDePasse;
        std::optional<QString> mot;
        bool operator==(const Envoi&) const = default;
    };
    Envoi envoi(const QString& saisie) const;

    // Par cas, et par texte pour `inconnue`.
    bool operator==(const PreuveDeSuppression& o) const {
        return genre == o.genre && (genre != Genre::inconnue || texte == o.texte);
    }
};
// Un texte JSON ; tout autre type fait échouer la vue.
template <>
struct Json::Codec<PreuveDeSuppression> {
    static void encoder(Valeur& v, const PreuveDeSuppression& x);
    static void decoder(const Valeur& v, PreuveDeSuppression& x);
};

struct BlocageDeSuppression {
    QString code;
    QString phrase;
    bool operator==(const BlocageDeSuppression&) const = default;
};
inline auto champsJson(const BlocageDeSuppression*) {
    return std::tuple{Json::champDefaut("code", &BlocageDeSuppression::code),
                      Json::champDefaut("phrase", &BlocageDeSuppression::phrase)};
}
QUOREL_JSON_EXTERNE(BlocageDeSuppression)

// Stricte sur les types : seule une clé absente ou nulle prend sa valeur par défaut.
struct VueSuppression {
    bool peut = false;
    QString description;
    QStringList emporte;
    QList<BlocageDeSuppression> bloquants;
    PreuveDeSuppression preuve;
    QString consigne;
    QString mot;

    // Le bouton de confirmation peut-il servir avec cette saisie ?
    bool actionActive(const QString& saisie) const;
    bool operator==(const VueSuppression&) const = default;
};
inline auto champsJson(const VueSuppression*) {
    return std::tuple{Json::champDefaut("peut", &VueSuppression::peut),
                      Json::champDefaut("description", &VueSuppression::description),
                      Json::champDefaut("emporte", &VueSuppression::emporte),
                      Json::champDefaut("bloquants", &VueSuppression::bloquants),
                      Json::champDefaut("preuve", &VueSuppression::preuve),
                      Json::champDefaut("consigne", &VueSuppression::consigne),
                      Json::champDefaut("mot", &VueSuppression::mot)};
}
QUOREL_JSON_EXTERNE(VueSuppression)

// Le corps d'une suppression refusée ; chaque clé illisible est absente.
struct RefusDeSuppression {
    std::optional<QString> error;
    std::optional<QString> code;
    std::optional<VueSuppression> vue;

    // Rien quand le corps n'est pas un objet JSON.
    static std::optional<RefusDeSuppression> lire(const QString& corps);
    bool operator==(const RefusDeSuppression&) const = default;
};
