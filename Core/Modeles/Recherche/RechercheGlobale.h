#pragma once
// La recherche globale : ses sections (discussions, notes, documents,
// fichiers), ses résultats et leur cible, et l'encodage de la question dans
// l'adresse. Lecture tolérante : seul un « q », une « etape » ou un « vide »
// du mauvais type fait échouer la réponse ; une section ou un résultat
// illisible est sauté sans bruit.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

enum class EtapeRecherche { titres, contenu };
QString valeurBrute(EtapeRecherche etape);

enum class GenreSection { discussions, notes, documents, fichiers };
QString valeurBrute(GenreSection genre);

struct SegmentRecherche {
    QString texte;
    bool fort = false;
    bool operator==(const SegmentRecherche&) const = default;
};
size_t qHash(const SegmentRecherche& s, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const SegmentRecherche*) {
    return std::tuple{Json::champDefaut("texte", &SegmentRecherche::texte),
                      Json::champDefaut("fort", &SegmentRecherche::fort)};
}
QUOREL_JSON_EXTERNE(SegmentRecherche)

struct CibleRecherche {
    struct Discussion {
        QString id;
        std::optional<QString> messageId;
        bool operator==(const Discussion&) const = default;
    };
    struct Note {
        QString id;
        bool operator==(const Note&) const = default;
    };
    struct Document {
        QString base;
        QString reference;
        QString titre;
        std::optional<QString> baseNom;
        std::optional<QString> sourceUrl;
        bool operator==(const Document&) const = default;
    };
    struct Fichier {
        QString id;
        QString nom;
        QString format;
        QString mime;
        qint64 octets = 0;
        bool operator==(const Fichier&) const = default;
    };
    std::variant<Discussion, Note, Document, Fichier> cas;
    bool operator==(const CibleRecherche&) const = default;

    // La taille lue d'un fichier : 0 quand elle manque, n'est pas un nombre,
    // n'est pas finie, est négative ou atteint 9e15 ; sinon tronquée.
    static qint64 entier(const Json::Valeur& v);
    static qint64 entier(const Json::Noeud& n);
};
size_t qHash(const CibleRecherche& c, size_t graine = 0);
template <>
struct Json::Codec<CibleRecherche> {
    static void decoder(const Valeur& v, CibleRecherche& x);
    static void decoder(const Noeud& n, CibleRecherche& x);
};

struct ResultatRechercheGlobale {
    QString cle;
    QString titre;
    std::optional<QString> detail;
    std::optional<QList<SegmentRecherche>> extrait;
    std::optional<QString> date;
    CibleRecherche cible;
    QString id() const { return cle; }
    // Le texte de l'extrait, morceaux mis bout à bout.
    QString texteExtrait() const;
    bool operator==(const ResultatRechercheGlobale&) const = default;
};
size_t qHash(const ResultatRechercheGlobale& r, size_t graine = 0);
template <>
struct Json::Codec<ResultatRechercheGlobale> {
    static void decoder(const Valeur& v, ResultatRechercheGlobale& x);
    static void decoder(const Noeud& n, ResultatRechercheGlobale& x);
};

struct SectionRechercheGlobale {
    GenreSection type = GenreSection::discussions;
    QString titre;
    QList<ResultatRechercheGlobale> resultats;
    bool plus = false;
    std::optional<QString> limite;
    QString id() const { return valeurBrute(type); }
    bool operator==(const SectionRechercheGlobale&) const = default;
};
size_t qHash(const SectionRechercheGlobale& s, size_t graine = 0);
template <>
struct Json::Codec<SectionRechercheGlobale> {
    static void decoder(const Valeur& v, SectionRechercheGlobale& x);
    static void decoder(const Noeud& n, SectionRechercheGlobale& x);
};

struct AvanceeRecherche {
    QString libelle;
    bool operator==(const AvanceeRecherche&) const = default;
};
size_t qHash(const AvanceeRecherche& a, size_t graine = 0);
QUOREL_JSON(AvanceeRecherche, libelle)
QUOREL_JSON_EXTERNE(AvanceeRecherche)

struct VueRechercheGlobale {
    QString q;
    EtapeRecherche etape = EtapeRecherche::titres;
    QList<SectionRechercheGlobale> sections;
    std::optional<QString> vide;
    std::optional<AvanceeRecherche> avancee;
    bool operator==(const VueRechercheGlobale&) const = default;
};
template <>
struct Json::Codec<VueRechercheGlobale> {
    static void decoder(const Valeur& v, VueRechercheGlobale& x);
    static void decoder(const Noeud& n, VueRechercheGlobale& x);
};

namespace RechercheGlobale {

// Les 66 caractères non réservés, jamais encodés.
extern const QString nonReserves;

// La question coupée de ses blancs et fins de ligne et limitée à 200
// caractères ; le texte vide quand elle ne s'écrit pas en UTF-8.
QString normaliser(const QString& texte);

// La question telle que l'adresse la porte : coupée de ses blancs et fins de
// ligne, limitée à 200 caractères, tout le reste encodé en %XX de l'UTF-8 ;
// le texte vide quand l'encodage ne se fait pas.
QString adresse(const QString& texte);

}  // namespace RechercheGlobale
