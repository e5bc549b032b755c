#pragma once
// Un tour fini de la transcription en direct, montré, écrit au journal et
// déposé comme segment de la réunion ; et l'entrée du journal d'un
// enregistrement.

#include "Core/Json/Json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>
#include <vector>

namespace Json {

// Un UUID s'écrit en texte, sans accolades ; un texte qui n'en est pas un
// fait échouer la lecture.
template <>
struct Codec<QUuid> {
    static void encoder(Valeur& v, const QUuid& x) { v = versUtf8(x.toString(QUuid::WithoutBraces).toUpper()); }
    static void decoder(const Valeur& v, QUuid& x) {
        if (!v.is_string())
            detail::echec("un UUID", v);
        x = QUuid::fromString(depuisUtf8(v.get_ref<const std::string&>()));
        if (x.isNull())
            detail::echec("un UUID", v);
    }
};

}  // namespace Json

namespace Enregistrement {

struct Tour {
    QUuid id = QUuid::createUuid();
    QString locuteur;
    QString texte;
    double t0 = 0;
    double t1 = 0;
    std::optional<QString> voie;  // "micro" ou "systeme"

    bool operator==(const Tour&) const = default;
};
QUOREL_JSON(Tour, id, locuteur, texte, t0, t1, voie)

// La voie d'un tour : la sienne, sinon « systeme » pour « Eux » et « micro » pour les autres.
inline QString voieDuTour(const Tour& t) {
    return t.voie.value_or(t.locuteur == u"Eux" ? QStringLiteral("systeme") : QStringLiteral("micro"));
}

struct EntreeJournal {
    QString noteId;
    QString titre;
    QString debut;  // ISO 8601
    QStringList invites;
    std::vector<Tour> tours;
    std::optional<QString> audio;
    std::optional<bool> sessionDeposee;
    std::optional<QString> seance;
    std::optional<QString> source;

    bool operator==(const EntreeJournal&) const = default;
};
QUOREL_JSON(EntreeJournal, noteId, titre, debut, invites, tours, audio, sessionDeposee, seance, source)

}  // namespace Enregistrement
