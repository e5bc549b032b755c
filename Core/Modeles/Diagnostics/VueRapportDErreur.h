#pragma once
// Le rapport d'erreur après un plantage : le formulaire servi, le corps envoyé
// et la phrase rendue par le service.

#include "Core/Json/Json.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Un choix d'une liste du formulaire. Lu sans jamais échouer.
struct ChoixDeRapport {
    QString id;
    QString libelle;
    bool jointe = false;  // le choisir joint l'identifiant de l'objet de l'écran planté
    bool operator==(const ChoixDeRapport&) const = default;
};
template <>
struct Json::Codec<ChoixDeRapport> {
    static void decoder(const Valeur& v, ChoixDeRapport& x);
};

// Le formulaire servi. Lu sans jamais échouer : chaque valeur se lit seule, et
// une valeur illisible (ou dans un groupe qui n'est pas un objet) garde son défaut.
struct VueRapportDErreur {
    static constexpr qint64 descriptionMaxParDefaut = 2000;

    QString titre;
    QString introduction;
    QString questionDesRessources;
    QList<ChoixDeRapport> ressources;
    std::optional<QString> ressourceChoisie;  // seulement l'id d'une des ressources gardées
    QString questionDesFrequences;
    QList<ChoixDeRapport> frequences;
    QString libelleDeDescription;
    QString indicationDeDescription;
    qint64 descriptionMax = descriptionMaxParDefaut;  // en points de code
    QString avertissement;
    QString envoyer;
    QString ignorer;

    // Les clés du formulaire, de ses groupes de choix et de sa description.
    struct Cle {
        static constexpr const char* titre = "titre";
        static constexpr const char* introduction = "introduction";
        static constexpr const char* ressources = "ressources";
        static constexpr const char* frequences = "frequences";
        static constexpr const char* description = "description";
        static constexpr const char* avertissement = "avertissement";
        static constexpr const char* envoyer = "envoyer";
        static constexpr const char* ignorer = "ignorer";
    };
    struct CleDeChoix {
        static constexpr const char* question = "question";
        static constexpr const char* choix = "choix";
        static constexpr const char* choisie = "choisie";  // lue pour les ressources seulement
    };
    struct CleDeDescription {
        static constexpr const char* libelle = "libelle";
        static constexpr const char* indication = "indication";
        static constexpr const char* max = "max";
    };

    // Les choix dans l'ordre servi, sans ceux à l'id ou au libellé vide, ni les
    // id déjà vus (le premier l'emporte).
    static QList<ChoixDeRapport> lignes(const QList<ChoixDeRapport>& servis);

    bool operator==(const VueRapportDErreur&) const = default;
};
template <>
struct Json::Codec<VueRapportDErreur> {
    static void decoder(const Valeur& v, VueRapportDErreur& x);
};

// Le corps du rapport. Une valeur absente est omise, jamais écrite null.
struct CorpsDeRapportDErreur {
    QString genre;              // la ressource touchée (écrite sous "ressource")
    std::optional<QString> id;  // l'objet de l'écran planté, pour une ressource « jointe »
    std::optional<QString> frequence;
    std::optional<QString> description;
    std::optional<QString> ecran;
    std::optional<QString> systeme;
    std::optional<QString> appareil;
    std::optional<QString> reference;
    std::optional<QDateTime> survenu;  // écrit en UTC, à la milliseconde

    struct Cle {
        static constexpr const char* ressource = "ressource";
        static constexpr const char* frequence = "frequence";
        static constexpr const char* description = "description";
        static constexpr const char* ecran = "ecran";
        static constexpr const char* systeme = "systeme";
        static constexpr const char* appareil = "appareil";
        static constexpr const char* reference = "reference";
        static constexpr const char* survenu = "survenu";
    };
    struct CleDeRessource {
        static constexpr const char* genre = "genre";
        static constexpr const char* id = "id";
    };
    bool operator==(const CorpsDeRapportDErreur&) const = default;
};
template <>
struct Json::Codec<CorpsDeRapportDErreur> {
    static void encoder(Valeur& v, const CorpsDeRapportDErreur& x);
};

namespace RapportDErreur {

// La phrase à montrer après un rapport ; « Votre rapport a été transmis. » à défaut.
QString phrase(const QByteArray& reponse);

}  // namespace RapportDErreur
