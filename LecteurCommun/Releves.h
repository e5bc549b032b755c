/*
 * Holds redacted window trees and the counts drawn from them in ReleveExpurge records, which
 * TamponDeReleves keeps under two budgets, one for records with their tree and one for records
 * without. ranger stamps each accepted copy with a rank and updates the counters that the next
 * call checks.
 */
#pragma once
// Les relevés expurgés : ce qu'une observation laisse sortir en plus d'elle-même,
// et le tampon borné de la séance qui les garde jusqu'à ce qu'on les prenne.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Lecteur {

struct NoeudExpurge {
    QString role;
    std::optional<QString> sousRole;
    std::optional<QString> titre;
    std::optional<QString> description;
    std::optional<QString> valeur;
    std::optional<QString> identifiant;
    std::optional<QString> dom;
    std::optional<QStringList> classes;
    // A vector rather than a direct member, since the node type is still incomplete here.
    std::optional<std::vector<NoeudExpurge>> enfants;
    bool operator==(const NoeudExpurge&) const = default;
};
QUOREL_JSON(NoeudExpurge, role, sousRole, titre, description, valeur, identifiant, dom, classes, enfants)
QUOREL_JSON_EXTERNE(NoeudExpurge)

struct TireDuReleve {
    QString regime;
    std::int64_t presents = 0;
    std::int64_t parlent = 0;
    std::int64_t soi = 0;
    std::int64_t vedette = 0;
    bool operator==(const TireDuReleve&) const = default;
};
QUOREL_JSON(TireDuReleve, regime, presents, parlent, soi, vedette)

struct ReleveExpurge {
    std::int64_t version = 1;
    QString application;
    std::optional<QString> jeu;
    QString regles;
    QString mots;
    // Cleared together with fenetres when ranger stores the record without its tree.
    std::optional<QString> signature;
    std::optional<QString> aveugle;
    TireDuReleve tire;
    std::int64_t noeuds = 0;
    std::int64_t lectureMs = 0;
    // Overwritten by ranger in the stored copy, whatever value the caller gave.
    std::int64_t rang = 0;
    bool tronque = false;
    bool tropGros = false;
    std::optional<QString> versionApplication;
    std::optional<QString> langue;
    std::optional<std::vector<NoeudExpurge>> fenetres;
    bool operator==(const ReleveExpurge&) const = default;

    static std::optional<QString> versionAdmise(const QString& version);
    static std::optional<QString> langueAdmise(const QString& langue);
};
QUOREL_JSON(ReleveExpurge, version, application, jeu, regles, mots, signature, aveugle, tire, noeuds, lectureMs, rang,
            tronque, tropGros, versionApplication, langue, fenetres)
QUOREL_JSON_EXTERNE(ReleveExpurge)

struct TamponDeReleves {
    QSet<QString> cles;
    QList<ReleveExpurge> releves;
    // Shared by both kinds of record, so ranks follow the order of acceptance.
    std::int64_t rangSuivant = 0;
    std::int64_t avecArbre = 0;
    std::int64_t sansArbre = 0;
    // Sum of the weights of the trees ranger accepted; code that removes records has to lower it
    // and the two counters in step, or the budget stays used.
    std::int64_t poidsTotal = 0;
    bool arbresSuspendus = false;

    static QString cle(const QString& application, const std::optional<QString>& aveugle,
                       const std::optional<QString>& signature);
    // Returns the stored copy, possibly stripped of its tree, or nothing when no budget has room;
    // the argument is left as it was.
    std::optional<ReleveExpurge> ranger(const ReleveExpurge& releve);
};

namespace MasqueDeReleve {
std::int64_t poids(const std::vector<NoeudExpurge>& fenetres);
std::int64_t poidsDUneChaine(const QString& texte);
}  // namespace MasqueDeReleve

}  // namespace Lecteur
