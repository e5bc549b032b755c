#pragma once
// Une page de la transcription servie d'une note : ses tours de parole, les
// repères d'heure entre eux et sa place dans la transcription entière.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct TourServi {
    QString cote = QStringLiteral("gauche");
    QString locuteur;
    bool afficherNom = false;
    QString texte;
    double t0 = 0;
    std::optional<QString> heure;
    qint64 seance = 0;
    bool lu = false;
    bool operator==(const TourServi&) const = default;
};
[[maybe_unused]] inline auto champsJson(const TourServi*) {
    return std::tuple{Json::champDefaut("cote", &TourServi::cote, QStringLiteral("gauche")),
                      Json::champDefaut("locuteur", &TourServi::locuteur),
                      Json::champDefaut("afficherNom", &TourServi::afficherNom),
                      Json::champDefaut("texte", &TourServi::texte),
                      Json::champDefaut("t0", &TourServi::t0),
                      Json::champ("heure", &TourServi::heure),
                      Json::champDefaut("seance", &TourServi::seance),
                      Json::champDefaut("lu", &TourServi::lu)};
}
QUOREL_JSON_EXTERNE(TourServi)

struct SeparateurServi {
    qint64 avantTour = 0;
    QString libelle;
    bool operator==(const SeparateurServi&) const = default;
};
[[maybe_unused]] inline auto champsJson(const SeparateurServi*) {
    return std::tuple{Json::champDefaut("avantTour", &SeparateurServi::avantTour),
                      Json::champDefaut("libelle", &SeparateurServi::libelle)};
}
QUOREL_JSON_EXTERNE(SeparateurServi)

// Une clé manquante prend son défaut ; une valeur du mauvais type fait échouer
// la page entière. `total` manquant : le nombre de tours lus.
struct TranscriptionServie {
    QList<TourServi> tours;
    QList<SeparateurServi> separateurs;
    std::optional<qint64> suite;
    qint64 intervenants = 0;
    qint64 depuis = 0;
    qint64 total = 0;
    bool operator==(const TranscriptionServie&) const = default;
};
template <>
struct Json::Codec<TranscriptionServie> {
    static void decoder(const Valeur& v, TranscriptionServie& x);
};
