/*
 * Plain value types for the people, calendar event, sharing and owner shown with a note, compared
 * field by field and exchanged as JSON. Person, comment author and presence declare their own
 * codecs, so each sets how it treats malformed input. The other types give their list of JSON
 * fields here, by macro or through a champsJson overload. Optional members keep "not sent"
 * distinct from an empty value.
 */
#pragma once
// Les personnes montrées sur une note, les présences, l'événement d'agenda
// attaché, le partage et le propriétaire d'une note.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// Un membre abîmé prend son défaut ; seule une valeur qui n'est pas un objet échoue.
struct PersonneDeNote {
    QString cle;
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    std::optional<QString> image;
    bool moi = false;
    bool operator==(const PersonneDeNote&) const = default;
};
// The defaulted equality picks up a new member by itself; this hash does not. It may draw only on
// compared fields, otherwise two equal people could land in different buckets.
size_t qHash(const PersonneDeNote& p, size_t graine = 0);
template <>
struct Json::Codec<PersonneDeNote> {
    static void encoder(Valeur& v, const PersonneDeNote& x);
    static void decoder(const Valeur& v, PersonneDeNote& x);
};

// Les mêmes clés, mais un mauvais type fait échouer.
struct AuteurDeCommentaire {
    QString cle;
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    std::optional<QString> image;
    bool moi = false;
    bool operator==(const AuteurDeCommentaire&) const = default;
};
size_t qHash(const AuteurDeCommentaire& a, size_t graine = 0);
// The codec is chosen by type, which is why this struct repeats the members of PersonneDeNote
// instead of being an alias: one type could not have both the indulgent and the strict reading.
template <>
struct Json::Codec<AuteurDeCommentaire> {
    static void encoder(Valeur& v, const AuteurDeCommentaire& x);
    static void decoder(const Valeur& v, AuteurDeCommentaire& x);
};

// Only the label is a plain member. An absent person stays distinct from a PersonneDeNote filled
// with defaults.
struct PresenceDeNote {
    QString libelle;
    std::optional<QString> role;
    std::optional<QString> bloc;
    std::optional<PersonneDeNote> personne;
    bool operator==(const PresenceDeNote&) const = default;
};
size_t qHash(const PresenceDeNote& p, size_t graine = 0);
template <>
struct Json::Codec<PresenceDeNote> {
    static void encoder(Valeur& v, const PresenceDeNote& x);
    static void decoder(const Valeur& v, PresenceDeNote& x);
};

// Times stay as the received text; nothing here parses them or checks that the end follows the
// start.
struct VueEvenementDeNote {
    struct Personne {
        QString nom;
        std::optional<QString> email;
        bool operator==(const Personne&) const = default;
    };
    struct Participant {
        // Un participant sans nom (l'appareil ne l'envoie que s'il le connaît) a un nom vide.
        QString nom;
        std::optional<QString> email;
        std::optional<QString> reponse;
        bool soi = false;
        bool organisateur = false;
        // The e-mail identifies the participant when there is one, even an empty one. Otherwise
        // the name does, behind a prefix that keeps it apart from a bare address: no e-mail and no
        // name gives "nom:". Two participants without e-mail who share a name share this id.
        QString id() const { return email ? *email : u"nom:"_qs + nom; }
        bool operator==(const Participant&) const = default;
    };
    QString source;
    QString id;
    QString titre;
    std::optional<QString> debut;
    std::optional<QString> fin;
    std::optional<QString> quand;
    std::optional<QString> lieu;
    std::optional<QString> lienVisio;
    std::optional<QString> lien;
    std::optional<Personne> organisateur;
    std::optional<QList<Participant>> participants;
    std::optional<QString> description;
    std::optional<QString> origine;
    bool operator==(const VueEvenementDeNote&) const = default;
};
// The nested types are described before the event, whose own description contains them.
QUOREL_JSON(VueEvenementDeNote::Personne, nom, email)
QUOREL_JSON_EXTERNE(VueEvenementDeNote::Personne)
[[maybe_unused]] inline auto champsJson(const VueEvenementDeNote::Participant*) {
    using P = VueEvenementDeNote::Participant;
    return std::tuple{Json::champDefaut("nom", &P::nom), Json::champ("email", &P::email),
                      Json::champ("reponse", &P::reponse), Json::champDefaut("soi", &P::soi),
                      Json::champDefaut("organisateur", &P::organisateur)};
}
QUOREL_JSON_EXTERNE(VueEvenementDeNote::Participant)
QUOREL_JSON(VueEvenementDeNote, source, id, titre, debut, fin, quand, lieu, lienVisio, lien, organisateur, participants,
            description, origine)
QUOREL_JSON_EXTERNE(VueEvenementDeNote)

struct PartageDeNote {
    QString par;
    // The same default is written again in champsJson below. Change both together, or a share
    // built in code and one read without a role would differ.
    QString role = QStringLiteral("lecture");
    bool externe = false;
    bool operator==(const PartageDeNote&) const = default;
};
size_t qHash(const PartageDeNote& p, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const PartageDeNote*) {
    return std::tuple{Json::champDefaut("par", &PartageDeNote::par),
                      Json::champDefaut("role", &PartageDeNote::role, QStringLiteral("lecture")),
                      Json::champDefaut("externe", &PartageDeNote::externe)};
}
QUOREL_JSON_EXTERNE(PartageDeNote)

struct ProprietaireDeNote {
    QString nom;
    std::optional<QString> organisation;
    bool operator==(const ProprietaireDeNote&) const = default;
};
size_t qHash(const ProprietaireDeNote& p, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const ProprietaireDeNote*) {
    return std::tuple{Json::champDefaut("nom", &ProprietaireDeNote::nom),
                      Json::champ("organisation", &ProprietaireDeNote::organisation)};
}
QUOREL_JSON_EXTERNE(ProprietaireDeNote)
