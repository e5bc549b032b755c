#pragma once
// La mise en page d'une note : largeurs des colonnes de ses tableaux, icône et,
// pour une note de réunion, l'état du traitement, les tours de parole et les
// parties enregistrées.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct MiseEnPageTableau {
    qint64 index = 0;
    qint64 colonnes = 0;
    QList<double> largeurs;
    QList<double> hauteurs;
    bool operator==(const MiseEnPageTableau&) const = default;
};
size_t qHash(const MiseEnPageTableau& t, size_t graine = 0);
QUOREL_JSON(MiseEnPageTableau, index, colonnes, largeurs, hauteurs)
QUOREL_JSON_EXTERNE(MiseEnPageTableau)

struct TourReunion {
    double t0 = 0;
    double t1 = 0;
    QString locuteur;
    std::optional<QString> attribution;
    bool operator==(const TourReunion&) const = default;
};
size_t qHash(const TourReunion& t, size_t graine = 0);
QUOREL_JSON(TourReunion, t0, t1, locuteur, attribution)
QUOREL_JSON_EXTERNE(TourReunion)

struct SessionReunion {
    std::optional<QString> debut;
    double duree = 0;
    qint64 premierTour = 0;
    qint64 tours = 0;
    bool operator==(const SessionReunion&) const = default;
};
size_t qHash(const SessionReunion& s, size_t graine = 0);
QUOREL_JSON(SessionReunion, debut, duree, premierTour, tours)
QUOREL_JSON_EXTERNE(SessionReunion)

struct MiseEnPageReunion {
    QString etat;
    std::optional<QString> phase;
    std::optional<QString> debut;
    double duree = 0;
    QList<TourReunion> tours;
    std::optional<QList<SessionReunion>> sessions;
    std::optional<QString> erreur;

    // Les locuteurs distincts, dans l'ordre de leur première prise de parole.
    QStringList locuteurs() const;
    bool operator==(const MiseEnPageReunion&) const = default;
};
size_t qHash(const MiseEnPageReunion& r, size_t graine = 0);
QUOREL_JSON(MiseEnPageReunion, etat, phase, debut, duree, tours, sessions, erreur)
QUOREL_JSON_EXTERNE(MiseEnPageReunion)

struct MiseEnPageNote {
    qint64 version = 1;
    QList<MiseEnPageTableau> tableaux;
    std::optional<MiseEnPageReunion> reunion;
    std::optional<QString> icone;

    static MiseEnPageNote vide() { return {}; }
    // Les largeurs enregistrées du tableau de ce rang, si elles valent pour ce nombre de colonnes.
    std::optional<QList<double>> largeurs(qint64 rang, qint64 colonnes) const;
    // Une copie où le tableau de ce rang prend ces largeurs (entières, jamais négatives).
    MiseEnPageNote posant(qint64 rang, qint64 colonnes, const QList<double>& largeurs) const;
    bool operator==(const MiseEnPageNote&) const = default;
};
size_t qHash(const MiseEnPageNote& m, size_t graine = 0);
QUOREL_JSON(MiseEnPageNote, version, tableaux, reunion, icone)
QUOREL_JSON_EXTERNE(MiseEnPageNote)
