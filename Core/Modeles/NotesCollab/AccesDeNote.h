#pragma once
// Ce que la note porte des services de collaboration : fichiers joints, accès
// du lecteur, compteurs de commentaires et projet de la note.

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

// Un texte vide, manquant ou nul compte pour absent.
struct FichierJoint {
    QString url;
    QString nom;
    QString libelle;
    std::optional<QString> mention;
    bool operator==(const FichierJoint&) const = default;
};
template <>
struct Json::Codec<FichierJoint> {
    static void decoder(const Valeur& v, FichierJoint& x);
};

struct AccesDeNote {
    QString role = QStringLiteral("lecture");
    QString via = QStringLiteral("personne");
    std::optional<ProprietaireDeNote> proprietaire;
    bool externe = false;
    // Le projet de l'accès, tel que servi.
    std::optional<Json::Valeur> projet;
    std::optional<QString> droits;
    std::optional<QString> mode;
    std::optional<QString> bandeau;
};
[[maybe_unused]] inline auto champsJson(const AccesDeNote*) {
    using A = AccesDeNote;
    return std::tuple{Json::champDefaut("role", &A::role, QStringLiteral("lecture")),
                      Json::champDefaut("via", &A::via, QStringLiteral("personne")),
                      Json::champ("proprietaire", &A::proprietaire),
                      Json::champDefaut("externe", &A::externe),
                      Json::champ("projet", &A::projet),
                      Json::champ("droits", &A::droits),
                      Json::champ("mode", &A::mode),
                      Json::champ("bandeau", &A::bandeau)};
}
QUOREL_JSON_EXTERNE(AccesDeNote)

struct CommentairesDeNote {
    qint64 ouverts = 0;
    qint64 nonLus = 0;
    QMap<QString, qint64> compteurs;
    bool operator==(const CommentairesDeNote&) const = default;
};
[[maybe_unused]] inline auto champsJson(const CommentairesDeNote*) {
    using C = CommentairesDeNote;
    return std::tuple{Json::champDefaut("ouverts", &C::ouverts), Json::champDefaut("nonLus", &C::nonLus),
                      Json::champDefaut("compteurs", &C::compteurs)};
}
QUOREL_JSON_EXTERNE(CommentairesDeNote)

struct ProjetDeNote {
    QString id;
    QString nom;
    QString phrase;
    std::optional<QString> icon;
    std::optional<QString> color;
    std::optional<QString> dossier;
    bool actif = true;
    bool peutRetirer = false;
    bool operator==(const ProjetDeNote&) const = default;
};
[[maybe_unused]] inline auto champsJson(const ProjetDeNote*) {
    using P = ProjetDeNote;
    return std::tuple{Json::champDefaut("id", &P::id),
                      Json::champDefaut("nom", &P::nom),
                      Json::champDefaut("phrase", &P::phrase),
                      Json::champ("icon", &P::icon),
                      Json::champ("color", &P::color),
                      Json::champ("dossier", &P::dossier),
                      Json::champDefaut("actif", &P::actif, true),
                      Json::champDefaut("peutRetirer", &P::peutRetirer)};
}
QUOREL_JSON_EXTERNE(ProjetDeNote)
