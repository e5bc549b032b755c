#pragma once
// Les enregistrements de la collaboration échangés par le transport : le pouls
// envoyé et sa réponse, la réponse aux opérations de blocs, l'état léger d'une
// note ; les phrases de présence, la cible d'une présence et le suivi des
// gestes dans le titre.

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

// ---- Le pouls ----

struct BlocDeclare {
    QString id;  // "@titre" pour le titre
    QString empreinte;
    bool operator==(const BlocDeclare&) const = default;
    // Le titre déclaré : son empreinte est celle du titre rogné.
    static BlocDeclare titre(const QString& titre);
};
QUOREL_JSON(BlocDeclare, id, empreinte)
QUOREL_JSON_EXTERNE(BlocDeclare)

// `depuis` absent n'est pas écrit ; `blocs` vide s'écrit [].
struct EntreeDePouls {
    QString holder;
    QString label;
    qint64 seq = 0;
    QList<BlocDeclare> blocs;
    std::optional<QString> depuis;
};
QUOREL_JSON(EntreeDePouls, holder, label, seq, blocs, depuis)
QUOREL_JSON_EXTERNE(EntreeDePouls)

struct RefusDeReservation {
    QString bloc;
    QString raison;
    std::optional<QString> libelle;
    std::optional<PersonneDeNote> personne;
    bool operator==(const RefusDeReservation&) const = default;
};
QUOREL_JSON(RefusDeReservation, bloc, raison, libelle, personne)
QUOREL_JSON_EXTERNE(RefusDeReservation)

struct ReservationDUnAutre {
    QString bloc;
    QString libelle;
    std::optional<PersonneDeNote> personne;
    bool operator==(const ReservationDUnAutre&) const = default;
};
QUOREL_JSON(ReservationDUnAutre, bloc, libelle, personne)
QUOREL_JSON_EXTERNE(ReservationDUnAutre)

// ---- L'état léger ----

// `activite` et `commentaires` ne comptent pas dans la comparaison : le
// transport suit ces deux marques à part.
struct EtatLegerDeNote {
    struct Synthese {
        std::optional<QString> etat;
        std::optional<QString> version;
        bool operator==(const Synthese&) const = default;
    };
    struct Activite {
        std::optional<QString> version;
        bool operator==(const Activite&) const = default;
    };
    struct Commentaires {
        std::optional<QString> version;
        bool operator==(const Commentaires&) const = default;
    };
    std::optional<Synthese> synthese;
    std::optional<qint64> sessions;
    std::optional<bool> enregistrement;
    std::optional<Activite> activite;
    std::optional<Commentaires> commentaires;
    bool operator==(const EtatLegerDeNote& autre) const {
        return synthese == autre.synthese && sessions == autre.sessions && enregistrement == autre.enregistrement;
    }
};
QUOREL_JSON(EtatLegerDeNote::Synthese, etat, version)
QUOREL_JSON_EXTERNE(EtatLegerDeNote::Synthese)
QUOREL_JSON(EtatLegerDeNote::Activite, version)
QUOREL_JSON_EXTERNE(EtatLegerDeNote::Activite)
QUOREL_JSON(EtatLegerDeNote::Commentaires, version)
QUOREL_JSON_EXTERNE(EtatLegerDeNote::Commentaires)
QUOREL_JSON(EtatLegerDeNote, synthese, sessions, enregistrement, activite, commentaires)
QUOREL_JSON_EXTERNE(EtatLegerDeNote)

// Une liste absente reste absente.
struct ReponsePouls {
    qint64 seq = 0;
    std::optional<bool> ignore;
    QString version;
    QString title;
    std::optional<QString> texte;
    std::optional<QStringList> accordes;
    std::optional<QList<RefusDeReservation>> refuses;
    std::optional<QList<ReservationDUnAutre>> reservations;
    std::optional<QList<PresenceDeNote>> presences;
    std::optional<QString> phrasePresences;
    std::optional<PresenceDeNote> verrouAncien;
    std::optional<EtatLegerDeNote> etat;
};
QUOREL_JSON(ReponsePouls, seq, ignore, version, title, texte, accordes, refuses, reservations, presences,
            phrasePresences, verrouAncien, etat)
QUOREL_JSON_EXTERNE(ReponsePouls)

// ---- Les opérations ----

struct ConflitDeBloc {
    QString id;
    std::optional<QString> copie;
    std::optional<QString> raison;
    std::optional<QString> titulaire;
    std::optional<QString> structure;
    std::optional<QString> tenu;
    std::optional<PersonneDeNote> personne;
    std::optional<QString> phrase;
    bool operator==(const ConflitDeBloc&) const = default;
};
QUOREL_JSON(ConflitDeBloc, id, copie, raison, titulaire, structure, tenu, personne, phrase)
QUOREL_JSON_EXTERNE(ConflitDeBloc)

struct ReponseOperations {
    QString version;
    QString title;
    QString texte;
    QList<qint64> acquittes;
    std::optional<QList<ConflitDeBloc>> conflits;
    std::optional<QStringList> refuses;
    std::optional<bool> rejeu;
};
QUOREL_JSON(ReponseOperations, version, title, texte, acquittes, conflits, refuses, rejeu)
QUOREL_JSON_EXTERNE(ReponseOperations)

// ---- Présences ----

// « Aussi ouverte sur A, B et C » ; aucun nom (une fois rognés) : rien.
std::optional<QString> phraseDePresences(const QStringList& noms);
// La phrase du service quand il en donne une (vide : rien), sinon celle des présences.
std::optional<QString> phraseDeLaBarre(const std::optional<QString>& serveur, const QList<PresenceDeNote>& presences);

struct CibleDePresence {
    enum class Cas { titre, synthese, bloc };
    Cas cas = Cas::titre;
    QString bloc;  // `bloc` seulement
    bool operator==(const CibleDePresence&) const = default;
};
// "@titre", "@synthese", ou un id de bloc (6 à 16 caractères a-z, 0-9).
std::optional<CibleDePresence> cibleDePresence(const std::optional<QString>& cle);

// ---- Gestes ----

struct GesteDeCurseur {
    bool aFaitUnGeste = false;
    std::optional<qint64> dernierGesteMs;
    bool operator==(const GesteDeCurseur&) const = default;
};

// Les gestes d'une page de note ; sur le fil principal.
class SuiviDeGestes final {
public:
    static constexpr qint64 pauseMs = 60000;

    GesteDeCurseur curseur;
    GesteDeCurseur titre;
    // Appelé quand un geste dans le titre vient après une pause.
    std::function<void()> surReprise;

    void noterTitre(const QDateTime& quand);
};
