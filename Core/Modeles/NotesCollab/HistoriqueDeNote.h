#pragma once
// L'historique d'une note tel que le service le sert : l'activité page par
// page, la liste des versions et le contenu d'une version.
//
// Toute clé absente ou nulle prend son défaut ; un mauvais type fait échouer
// l'enregistrement et la réponse qui le porte (rien n'est sauté).

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ActeurDeNote {
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    QString genre;  // "assistant", "systeme" ou une personne
    bool operator==(const ActeurDeNote&) const = default;
};

struct ExtraitDActivite {
    QString etat = QStringLiteral("modif");  // "ajout", "retrait" ou une modification
    QString texte;
    bool operator==(const ExtraitDActivite&) const = default;
};

struct EvenementDActivite {
    QString id;
    ActeurDeNote acteur;
    QString type;
    QString phrase;
    QString compte;
    QString date;
    QList<ExtraitDActivite> extraits;
    qint64 enPlus = 0;
    QString enPlusPhrase;
    std::optional<QString> versionDu;
    bool operator==(const EvenementDActivite&) const = default;
};

struct ActiviteDeNote {
    QList<EvenementDActivite> evenements;
    std::optional<QString> suite;  // le curseur de la page suivante, plus ancienne
    bool operator==(const ActiviteDeNote&) const = default;
};

struct AuteurDeVersion {
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    bool moi = false;
    QString genre;
    bool operator==(const AuteurDeVersion&) const = default;
};

struct ResumeDeVersion {
    QString id;
    QString date;
    QList<AuteurDeVersion> auteurs;
    QString parQui;
    QString raison;
    QString libelle;
    bool actuelle = false;  // absent : vrai pour l'identifiant "actuelle"
    bool operator==(const ResumeDeVersion&) const = default;
};

struct VersionsDeNote {
    QList<ResumeDeVersion> versions;
    bool operator==(const VersionsDeNote&) const = default;
};

struct SegmentDeVersion {
    QString etat = QStringLiteral("inchange");  // "inchange", "ajoute", "modifie" ou "supprime"
    QString markdown;
    bool operator==(const SegmentDeVersion&) const = default;
};

struct VersionDeNote {
    QString id;
    QString date;
    QString titre;
    QList<AuteurDeVersion> auteurs;
    QString parQui;
    QString libelle;
    QList<SegmentDeVersion> segments;
    bool restaurable = false;
    bool operator==(const VersionDeNote&) const = default;
};

#define QUOREL_DECODEUR_(T)                         \
    template <>                                     \
    struct Json::Codec<T> {                         \
        static void decoder(const Valeur& v, T& x); \
    };
QUOREL_DECODEUR_(ActeurDeNote)
QUOREL_DECODEUR_(ExtraitDActivite)
QUOREL_DECODEUR_(EvenementDActivite)
QUOREL_DECODEUR_(ActiviteDeNote)
QUOREL_DECODEUR_(AuteurDeVersion)
QUOREL_DECODEUR_(ResumeDeVersion)
QUOREL_DECODEUR_(VersionsDeNote)
QUOREL_DECODEUR_(SegmentDeVersion)
QUOREL_DECODEUR_(VersionDeNote)
#undef QUOREL_DECODEUR_
