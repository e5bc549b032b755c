#pragma once
// La vue du partage d'une note : propriétaire, personnes et rôles, réglages,
// plafond, phrases servies, accès général avec le lien public, projet qui la
// partage ; les candidats d'une invitation et les cibles choisies.
//
// Lecture commune : une clé absente ou nulle prend son défaut, un mauvais type
// fait échouer la vue ; un champ tolérant illisible compte pour absent.

#include "Core/Json/Json.h"
#include "Core/Modeles/NotesCollab/ConfirmationServie.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

struct NoteDePartage {
    QString id;
    QString titre;
    bool operator==(const NoteDePartage&) const = default;
};

struct ProprietaireDePartage {
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    bool operator==(const ProprietaireDePartage&) const = default;
};

struct PersonneDePartage {
    QString id;
    QString nom;
    std::optional<QString> adresse;
    QString initiales;
    qint64 couleur = 0;
    QString role = QStringLiteral("lecture");
    QString roleLibelle;
    QString etat = QStringLiteral("actif");
    std::optional<QString> etatLibelle;  // vide : absent
    bool externe = false;
    QString depuis;
    bool relancable = false;
    bool operator==(const PersonneDePartage&) const = default;
};

// `libelle` absent : la valeur.
struct RoleOffert {
    QString valeur;
    QString libelle;
    QString description;
    bool operator==(const RoleOffert&) const = default;
};

struct ReglagesDePartage {
    bool transcription = false;
    bool copieExterne = false;
    bool aUneTranscription = false;
    bool operator==(const ReglagesDePartage&) const = default;
};

struct PlafondDePartage {
    qint64 max = 0;
    qint64 reste = 0;
    bool operator==(const PlafondDePartage&) const = default;
};

// Les textes optionnels vides comptent pour absents.
struct PhrasesDePartage {
    std::optional<QString> recette;
    std::optional<QString> externeEteint;
    std::optional<QString> plafond;
    QString lien;
    bool operator==(const PhrasesDePartage&) const = default;
};

struct ModeDAccesGeneral {
    QString valeur;
    QString libelle;  // absent : la valeur
    QString description;
    bool operator==(const ModeDAccesGeneral&) const = default;
};

struct ExpirationDeLien {
    QString cle;
    QString libelle;  // absent : la clé
    bool operator==(const ExpirationDeLien&) const = default;
};

struct SyntheseDeLien {
    bool publique = false;
    bool presente = false;
    QString libelle;
    QString description;
    bool operator==(const SyntheseDeLien&) const = default;
};

struct PhrasesDAccesGeneral {
    QString titre;
    QString lisible;
    std::optional<QString> etat;  // vide : absent
    QString expireLe;
    QString expiration;
    QString activer;
    QString copier;
    QString copie;
    QString desactiver;
    QString regenerer;
    std::optional<ConfirmationServie> confirmationDeDesactivation;  // tolérante
    std::optional<ConfirmationServie> confirmationDeRegeneration;   // tolérante
    bool operator==(const PhrasesDAccesGeneral&) const = default;
};

struct AccesGeneral {
    QString mode = QStringLiteral("invites");
    QList<ModeDAccesGeneral> modes;
    bool actif = false;
    std::optional<QString> url;  // vide : absent
    std::optional<QString> expire;
    bool expiree = false;
    QList<ExpirationDeLien> expirations;
    std::optional<QString> expirationParDefaut;
    bool peutGerer = false;
    std::optional<QString> interdit;  // vide : absent
    SyntheseDeLien synthese;
    PhrasesDAccesGeneral phrases;
    bool operator==(const AccesGeneral&) const = default;

    // Le libellé et la description du premier mode offert égal à `mode` ("" sans lui).
    QString libelleDuMode() const;
    QString descriptionDuMode() const;
};

struct ProjetDePartage {
    QString id;
    QString projectId;
    QString nom;
    std::optional<QString> icon;
    std::optional<QString> color;
    qint64 membres = 0;
    QString membresLibelle;
    QString role = QStringLiteral("lecture");
    QString roleLibelle;
    bool actif = true;
    std::optional<QString> etatLibelle;  // vide : absent
    QString phrase;
    QString retirer;
    QString depuis;
    bool operator==(const ProjetDePartage&) const = default;
};

struct PartageVue {
    NoteDePartage note;
    ProprietaireDePartage proprietaire;
    QList<PersonneDePartage> personnes;
    ReglagesDePartage reglages;
    bool externeAutorise = false;
    QList<RoleOffert> roles;
    QString lienUrl;  // l'"url" de l'objet "lien"
    PlafondDePartage plafond;
    PhrasesDePartage phrases;
    std::optional<AccesGeneral> accesGeneral;  // tolérant
    std::optional<ProjetDePartage> projet;     // tolérant
    bool operator==(const PartageVue&) const = default;
};

struct CandidatDePartage {
    QString memberId;
    QString nom;
    QString initiales;
    qint64 couleur = 0;
    QString adresse;
    bool operator==(const CandidatDePartage&) const = default;
};

struct CandidatsDePartage {
    QList<CandidatDePartage> candidats;
};

// Une cible d'invitation : un membre trouvé, ou une adresse tapée.
struct CibleDePartage {
    struct Adresse {
        QString texte;
        bool operator==(const Adresse&) const = default;
    };
    std::variant<CandidatDePartage, Adresse> cible;
    bool operator==(const CibleDePartage&) const = default;

    static CibleDePartage membre(CandidatDePartage c) { return {std::move(c)}; }
    static CibleDePartage adresse(QString texte) { return {Adresse{std::move(texte)}}; }
    // "m-" et le memberId, ou "a-" et l'adresse en minuscules.
    QString identite() const;
};

// Un texte tapé qui a l'air d'une adresse : un "@" ni premier ni dernier, et
// aucune espace une fois rogné.
bool ressembleAUneAdresse(const QString& texte);

#define QUOREL_DECODEUR_(T)                         \
    template <>                                     \
    struct Json::Codec<T> {                         \
        static void decoder(const Valeur& v, T& x); \
    };
QUOREL_DECODEUR_(NoteDePartage)
QUOREL_DECODEUR_(ProprietaireDePartage)
QUOREL_DECODEUR_(PersonneDePartage)
QUOREL_DECODEUR_(RoleOffert)
QUOREL_DECODEUR_(ReglagesDePartage)
QUOREL_DECODEUR_(PlafondDePartage)
QUOREL_DECODEUR_(PhrasesDePartage)
QUOREL_DECODEUR_(ModeDAccesGeneral)
QUOREL_DECODEUR_(ExpirationDeLien)
QUOREL_DECODEUR_(SyntheseDeLien)
QUOREL_DECODEUR_(PhrasesDAccesGeneral)
QUOREL_DECODEUR_(AccesGeneral)
QUOREL_DECODEUR_(ProjetDePartage)
QUOREL_DECODEUR_(PartageVue)
QUOREL_DECODEUR_(CandidatDePartage)
QUOREL_DECODEUR_(CandidatsDePartage)
#undef QUOREL_DECODEUR_
