#pragma once
// Les enregistrements d'une lecture d'appel : l'arbre lu d'une application,
// ce qu'en tire la lecture, et pourquoi un appel n'a pas pu être lu.

#include "LecteurCommun/Texte.h"

#include <QtCore/QList>

#include <array>
#include <optional>
#include <vector>

namespace Lecteur {

// Un élément d'accessibilité d'une autre application, avec son sous-arbre.
struct NoeudAX {
    Texte role;
    std::optional<Texte> sousRole;
    std::optional<Texte> titre;
    std::optional<Texte> description;
    std::optional<Texte> valeur;
    std::optional<Texte> identifiant;
    std::optional<Texte> dom;
    std::optional<QList<Texte>> classes;
    std::optional<std::vector<NoeudAX>> enfants;

    bool operator==(const NoeudAX&) const = default;
};
inline auto champsJson(const NoeudAX*) {
    return std::tuple{Json::champDefaut("role", &NoeudAX::role), Json::champ("sousRole", &NoeudAX::sousRole),
                      Json::champ("titre", &NoeudAX::titre),     Json::champ("description", &NoeudAX::description),
                      Json::champ("valeur", &NoeudAX::valeur),   Json::champ("identifiant", &NoeudAX::identifiant),
                      Json::champ("dom", &NoeudAX::dom),         Json::champ("classes", &NoeudAX::classes),
                      Json::champ("enfants", &NoeudAX::enfants)};
}
QUOREL_JSON_EXTERNE(NoeudAX)

// Ce qui a été lu d'une application à un instant.
struct ArbreApplication {
    Texte application;
    std::vector<NoeudAX> fenetres;
    bool tronque = false;

    bool operator==(const ArbreApplication&) const = default;
};
QUOREL_JSON(ArbreApplication, application, fenetres, tronque)
QUOREL_JSON_EXTERNE(ArbreApplication)

// Un participant vu dans l'appel ; « vedette » n'est écrit que vrai.
struct PresentVisio {
    Texte nom;
    bool parle = false;
    bool soi = false;
    bool vedette = false;

    bool operator==(const PresentVisio&) const = default;
};

// Le résultat d'une observation.
struct ObservationVisio {
    std::optional<Texte> application;
    Texte regime;
    QList<PresentVisio> presents;
    std::optional<Texte> aveugle;
    std::optional<Texte> titre;

    bool operator==(const ObservationVisio&) const = default;
};
QUOREL_JSON(ObservationVisio, application, regime, presents, aveugle, titre)
QUOREL_JSON_EXTERNE(ObservationVisio)

// Pourquoi un appel n'a pas pu être lu.
enum class RaisonAveugle {
    nonAutorise,
    aucuneApplication,
    applicationARelancer,
    applicationIntrouvable,
    reglesNonVerifiees,
    fenetreAbsente,
    contenuNonExpose,
    commandesSeules,
    listeVide,
    parcoursTronque,
    delaiDepasse,
    sansReponse,
    seancePerdue,
    serviceIndisponible,
};
QUOREL_JSON_NOMS(RaisonAveugle, {RaisonAveugle::nonAutorise, "non-autorise"},
                 {RaisonAveugle::aucuneApplication, "aucune-application"},
                 {RaisonAveugle::applicationARelancer, "application-a-relancer"},
                 {RaisonAveugle::applicationIntrouvable, "application-introuvable"},
                 {RaisonAveugle::reglesNonVerifiees, "regles-non-verifiees"},
                 {RaisonAveugle::fenetreAbsente, "fenetre-absente"},
                 {RaisonAveugle::contenuNonExpose, "contenu-non-expose"},
                 {RaisonAveugle::commandesSeules, "commandes-seules"}, {RaisonAveugle::listeVide, "liste-vide"},
                 {RaisonAveugle::parcoursTronque, "parcours-tronque"}, {RaisonAveugle::delaiDepasse, "delai-depasse"},
                 {RaisonAveugle::sansReponse, "sans-reponse"}, {RaisonAveugle::seancePerdue, "seance-perdue"},
                 {RaisonAveugle::serviceIndisponible, "service-indisponible"})

// Les quatorze cas, dans l'ordre de la déclaration.
const std::array<RaisonAveugle, 14>& toutesLesRaisons();
QString texteDe(RaisonAveugle r);
// Le cas dont le texte est exactement celui-ci (casse comprise), sinon rien.
std::optional<RaisonAveugle> raisonDepuis(const QString& texte);

// Une observation aveugle : régime « inconnu », aucun participant.
ObservationVisio aveugle(RaisonAveugle r, std::optional<Texte> application = std::nullopt,
                         std::optional<Texte> titre = std::nullopt);

}  // namespace Lecteur

template <>
struct Json::Codec<Lecteur::PresentVisio> {
    static void encoder(Valeur& v, const Lecteur::PresentVisio& x);
    static void decoder(const Valeur& v, Lecteur::PresentVisio& x);
};
