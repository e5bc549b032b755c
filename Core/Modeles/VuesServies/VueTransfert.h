#pragma once
// Le transfert du contenu d'une organisation à un autre membre, tel que le
// service le calcule pour un choix (organisation, adresse) : ce qui passe, ce
// qui reste, ce qui l'empêche, la preuve demandée, et le refus rendu quand il
// est rejeté. Les preuves sont celles de la suppression du compte.

#include "Core/Json/Json.h"
#include "Core/Modeles/VuesServies/VueSuppression.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

using PreuveDeTransfert = PreuveDeSuppression;

struct OrganisationDuTransfert {
    QString id;
    QString nom;
    bool operator==(const OrganisationDuTransfert&) const = default;
};
inline auto champsJson(const OrganisationDuTransfert*) {
    return std::tuple{Json::champDefaut("id", &OrganisationDuTransfert::id),
                      Json::champDefaut("nom", &OrganisationDuTransfert::nom)};
}
QUOREL_JSON_EXTERNE(OrganisationDuTransfert)

// Sans nom (absent, nul ou vide), la personne prend son adresse pour nom.
struct PersonneDuTransfert {
    QString nom;
    QString email;
    bool operator==(const PersonneDuTransfert&) const = default;
};
template <>
struct Json::Codec<PersonneDuTransfert> {
    static void decoder(const Valeur& v, PersonneDuTransfert& x);
};

struct BlocageDuTransfert {
    QString code;
    QString message;
    bool operator==(const BlocageDuTransfert&) const = default;
};
inline auto champsJson(const BlocageDuTransfert*) {
    return std::tuple{Json::champDefaut("code", &BlocageDuTransfert::code),
                      Json::champDefaut("message", &BlocageDuTransfert::message)};
}
QUOREL_JSON_EXTERNE(BlocageDuTransfert)

// Stricte sur les types ; ce qui est seulement vide est nettoyé : les
// organisations sans id sont écartées, une organisation sans id ou une adresse
// vide sont absentes.
struct VueTransfert {
    QList<OrganisationDuTransfert> organisations;
    std::optional<OrganisationDuTransfert> organisation;
    std::optional<QString> email;
    std::optional<PersonneDuTransfert> cible;
    bool peut = false;
    QString description;
    QStringList part;
    QStringList reste;
    QList<BlocageDuTransfert> bloquants;
    PreuveDeTransfert preuve;
    QString consigne;
    QString mot;

    bool preuveDonnee(const QString& saisie) const;
    // Possible, sans bloquant, organisation, adresse et personne connues, preuve donnée.
    bool actionActive(const QString& saisie) const;
    bool operator==(const VueTransfert&) const = default;
};
template <>
struct Json::Codec<VueTransfert> {
    static void decoder(const Valeur& v, VueTransfert& x);
};

// Le corps d'une lecture ou d'un transfert refusés ; chaque clé illisible est absente.
struct RefusDeTransfert {
    std::optional<QString> error;
    std::optional<QString> code;
    std::optional<VueTransfert> vue;

    // Rien quand le corps n'est pas un objet JSON.
    static std::optional<RefusDeTransfert> lire(const QString& corps);
    bool operator==(const RefusDeTransfert&) const = default;
};

namespace TransfertDeContenu {

// Les caractères laissés tels quels dans une valeur : lettres et chiffres ASCII, "-._~".
const QString& nonReserves();

// "?organisation=…&email=…" pour un choix, chaque item seulement quand sa
// valeur rognée n'est pas vide ; "" sans aucun item.
QString requete(const std::optional<QString>& organisation, const std::optional<QString>& email);

}  // namespace TransfertDeContenu
