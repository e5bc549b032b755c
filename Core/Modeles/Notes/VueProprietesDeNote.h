/*
 * Declares plain value structs that nest into one view: properties carry their values and optional
 * choices, while lighter entries describe what can be added or created. Each struct has memberwise
 * equality and is followed at once by its seeded hash and its JSON codec, which only decodes.
 */
#pragma once
// Les propriétés typées d'une note, celles qu'on peut lui ajouter et les genres
// de propriété qu'on peut créer.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The specialisation has a decoder and no encoder, so code that calls the codec's encoder for one
// of these types does not compile. Each use directly follows its struct, because a specialisation
// must be declared before anything instantiates it.
#define QUOREL_CODEC_DECODE_SEUL_(T)                \
    template <>                                     \
    struct Json::Codec<T> {                         \
        static void decoder(const Valeur& v, T& x); \
    };

struct ValeurPropriete {
    QString valeur;
    QString texte;
    // An optional keeps an absent key distinct from an empty string, and equality keeps that
    // difference too.
    std::optional<QString> email;
    std::optional<QString> lien;
    std::optional<QString> note;
    std::optional<QString> initiales;
    std::optional<qint64> teinte;
    std::optional<QString> court;
    // The reference points into the struct, so it must not outlive it.
    const QString& id() const { return valeur; }
    bool operator==(const ValeurPropriete&) const = default;
};
size_t qHash(const ValeurPropriete& v, size_t graine = 0);
QUOREL_CODEC_DECODE_SEUL_(ValeurPropriete)

struct ChoixDePropriete {
    QString valeur;
    QString libelle;
    const QString& id() const { return valeur; }
    bool operator==(const ChoixDePropriete&) const = default;
};
size_t qHash(const ChoixDePropriete& c, size_t graine = 0);
QUOREL_CODEC_DECODE_SEUL_(ChoixDePropriete)

struct ProprieteDeNote {
    QString cle;
    QString libelle;
    // Same fallback as in the decoder, so a default-built property and one read without "type"
    // agree.
    QString type = QStringLiteral("text");
    bool multiple = false;
    bool conventionnelle = false;
    bool modifiable = false;
    QList<ValeurPropriete> valeurs;
    std::optional<QString> genre;
    QStringList gestes;
    // Lu avec indulgence : illisible, il est absent.
    std::optional<QList<ChoixDePropriete>> choix;
    const QString& id() const { return cle; }
    bool operator==(const ProprieteDeNote&) const = default;
};
size_t qHash(const ProprieteDeNote& p, size_t graine = 0);
QUOREL_CODEC_DECODE_SEUL_(ProprieteDeNote)

struct ProprieteDisponible {
    QString cle;
    QString libelle;
    QString type = QStringLiteral("text");
    bool multiple = false;
    bool conventionnelle = false;
    const QString& id() const { return cle; }
    bool operator==(const ProprieteDisponible&) const = default;
};
size_t qHash(const ProprieteDisponible& p, size_t graine = 0);
QUOREL_CODEC_DECODE_SEUL_(ProprieteDisponible)

struct GenreDePropriete {
    // A plain field here, where values, choices and properties expose id() as a method.
    QString id;
    QString libelle;
    QString type = QStringLiteral("text");
    bool multiple = false;
    bool operator==(const GenreDePropriete&) const = default;
};
size_t qHash(const GenreDePropriete& g, size_t graine = 0);
QUOREL_CODEC_DECODE_SEUL_(GenreDePropriete)

struct VueProprietesDeNote {
    QList<ProprieteDeNote> proprietes;
    QList<ProprieteDisponible> disponibles;
    QList<GenreDePropriete> genres;
    // Lists compare element by element in order: the same properties in another order make a
    // different view.
    bool operator==(const VueProprietesDeNote&) const = default;
};
size_t qHash(const VueProprietesDeNote& v, size_t graine = 0);
QUOREL_CODEC_DECODE_SEUL_(VueProprietesDeNote)

#undef QUOREL_CODEC_DECODE_SEUL_
