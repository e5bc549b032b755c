#pragma once
// Le cumul des observations d'un appel en chronologie de qui parle : un
// instant n'est écrit que quand quelque chose change, dans des limites fixes.

#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"
#include "Core/QuiParle/OptionQuiParle.h"
#include "LecteurCommun/Observation.h"

#include <QtCore/QHash>

#include <set>
#include <variant>

struct AccumulateurQuiParle {
    static constexpr qsizetype MAX_NOMS = 200;
    static constexpr int MAX_NOM = 80;
    static constexpr qsizetype MAX_REGLES = 80;
    static constexpr qsizetype MAX_INSTANTS = 19999;  // puis un instant de troncature
    static constexpr qint64 MAX_PAROLES = 50000;

    QStringList noms;
    QHash<QString, qint64> rangs;
    std::set<qint64> soi;
    QList<InstantQuiParle> instants;
    qint64 parleTotal = 0;
    bool sature = false;

    struct Valable {
        QList<qint64> parle;
        bool operator==(const Valable&) const = default;
    };
    struct Aveugle {
        Lecteur::RaisonAveugle raison;
        bool operator==(const Aveugle&) const = default;
    };
    std::variant<std::monostate, Valable, Aveugle> courant;
    std::optional<QString> appEcrite;
    struct Presence {
        QList<qint64> presents;
        QList<qint64> vedette;
        bool operator==(const Presence&) const = default;
    };
    std::optional<Presence> presenceEcrite;
    EtatQuiParle dernierEtat;

    void integrer(const Lecteur::ObservationVisio& observation, double t);
    std::optional<ChronologieQuiParle> chronologie(const QString& regles, double fin) const;

    bool operator==(const AccumulateurQuiParle&) const = default;

private:
    void ajouter(InstantQuiParle instant);
    std::optional<qint64> indice(const QString& nom);
};

// Temps de réunion : au moins 0, au centième, moitiés loin de zéro.
double arrondirAuCentieme(double t);
