/*
 * Declares the records for a generated file and what can be shown or done with it. ApercuFichier
 * pairs a file with its preview, and the preview is a variant holding exactly one kind of content.
 * Links, cells and previews have codecs of their own because they fold empty values or choose a
 * type at run time; the other records use the JSON macros.
 */
#pragma once
// Les documents produits par l'assistant, leurs aperçus, leur lien public et
// leur reprise dans une nouvelle discussion.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

// Equality covers every field, not just the id, so a file whose thumbnail or size changed compares
// as different.
struct GeneratedFile {
    QString id;
    QString filename;
    QString format;
    qint64 bytes = 0;
    std::optional<QString> createdAt;
    std::optional<QString> origin;
    std::optional<QString> originLabel;
    std::optional<QString> vignetteUrl;
    std::optional<QString> pdfUrl;
    std::optional<bool> reprenable;
    bool operator==(const GeneratedFile&) const = default;
};
size_t qHash(const GeneratedFile& f, size_t graine = 0);
QUOREL_JSON(GeneratedFile, id, filename, format, bytes, createdAt, origin, originLabel, vignetteUrl, pdfUrl, reprenable)
QUOREL_JSON_EXTERNE(GeneratedFile)

struct VueLienDeFichier {
    // Starts false, so a link object without this key counts as not permitted.
    bool permis = false;
    // Never holds an empty text after decoding; the same goes for the three other optional texts.
    std::optional<QString> raison;
    bool actif = false;
    std::optional<QString> url;
    std::optional<QString> expireLe;
    std::optional<QString> echeance;
    // Not optional: an empty warning stays an empty text and its key is always written.
    QString avertissement;
    bool operator==(const VueLienDeFichier&) const = default;
};
// Défauts pour les clés absentes ou nulles ; un texte vide compte pour absent.
template <>
struct Json::Codec<VueLienDeFichier> {
    static void encoder(Valeur& v, const VueLienDeFichier& x);
    static void decoder(const Valeur& v, VueLienDeFichier& x);
};

// Une cellule : texte, nombre, booléen ou vide ; son décodage n'échoue jamais.
struct CelluleApercu {
    // The empty state comes first, which makes a default-constructed cell an empty one.
    std::variant<std::monostate, QString, double, bool> valeur;
    // The text to show for the cell: 12.0 gives "12", true gives "vrai", and an empty cell gives
    // an empty string.
    QString affichage() const;
    bool operator==(const CelluleApercu&) const = default;
};
template <>
struct Json::Codec<CelluleApercu> {
    static void encoder(Valeur& v, const CelluleApercu& x);
    static void decoder(const Valeur& v, CelluleApercu& x);
};

struct FeuilleApercu {
    QString name;
    QStringList columns;
    QList<QList<CelluleApercu>> rows;
    // Carried separately from the rows; nothing here forces it to match their number.
    qint64 totalRows = 0;
    bool operator==(const FeuilleApercu&) const = default;
};
QUOREL_JSON(FeuilleApercu, name, columns, rows, totalRows)
QUOREL_JSON_EXTERNE(FeuilleApercu)

struct DiapoApercu {
    std::optional<QString> title;
    QStringList lines;
    std::optional<QString> notes;
    // The title, or nothing, followed by the lines end to end: title "A" with lines "b" and "c"
    // gives "Abc". Notes are left out, so editing them keeps the id while equality sees the
    // change.
    QString id() const { return title.value_or(QString()) + lines.join(QString()); }
    bool operator==(const DiapoApercu&) const = default;
};
QUOREL_JSON(DiapoApercu, title, lines, notes)
QUOREL_JSON_EXTERNE(DiapoApercu)

struct Apercu {
    struct Tableau {
        QList<FeuilleApercu> feuilles;
        bool tronque = false;
        bool operator==(const Tableau&) const = default;
    };
    struct Markdown {
        QString texte;
        bool tronque = false;
        bool operator==(const Markdown&) const = default;
    };
    struct Texte {
        QString texte;
        // Decoding fills in "plain" when none is served, but a default-constructed value leaves it
        // empty.
        QString langage;
        bool tronque = false;
        bool operator==(const Texte&) const = default;
    };
    struct Html {
        QString code;
        bool tronque = false;
        bool operator==(const Html&) const = default;
    };
    struct Svg {
        QString code;
        bool tronque = false;
        bool operator==(const Svg&) const = default;
    };
    struct Diapos {
        QList<DiapoApercu> diapos;
        bool operator==(const Diapos&) const = default;
    };
    struct Indisponible {
        QString raison;
        bool operator==(const Indisponible&) const = default;
    };
    // Used by the decoder when an unavailable preview gives no reason; a default-constructed
    // Indisponible has an empty one instead.
    static inline const QString raisonParDefaut =
        QStringLiteral("Ce format ne s'affiche pas ici. Téléchargez le fichier pour l'ouvrir.");

    // The first alternative is the default, so an Apercu that was never decoded reads as
    // unavailable. Equality needs the same alternative as well as the same content.
    std::variant<Indisponible, Tableau, Markdown, Texte, Html, Svg, Diapos> cas;
    bool operator==(const Apercu&) const = default;
};
template <>
struct Json::Codec<Apercu> {
    static void encoder(Valeur& v, const Apercu& x);
    static void decoder(const Valeur& v, Apercu& x);
};

struct ApercuFichier {
    GeneratedFile file;
    Apercu preview;
    bool operator==(const ApercuFichier&) const = default;
};
QUOREL_JSON(ApercuFichier, file, preview)
QUOREL_JSON_EXTERNE(ApercuFichier)

struct VueRepriseDeFichier {
    QString conversationId;
    QString titre;
    QString fichier;
    QString brouillon;
    QString phrase;
    bool operator==(const VueRepriseDeFichier&) const = default;
};
QUOREL_JSON(VueRepriseDeFichier, conversationId, titre, fichier, brouillon, phrase)
QUOREL_JSON_EXTERNE(VueRepriseDeFichier)
