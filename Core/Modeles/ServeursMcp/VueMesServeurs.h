/*
 * Plain value records for the served data, each followed by the macro that lists its fields for
 * the codec. `VueMesServeurs` is the root: it holds the servers, which hold their tools, plus the
 * modes, behaviours and groups the screens offer. `VueSonde` stands apart and reuses `VueOutil`
 * for the tools found at a probed address. In the lists, SERVI_S marks a strict field and SERVI_T
 * a tolerant one, which decides how far a bad value spreads. A new field must be added both to its
 * struct and to its macro list to be read.
 */
#pragma once
// Les serveurs MCP personnels tels que servis : l'écran des serveurs, chaque
// serveur et ses outils, les modes de connexion et leurs champs, les
// comportements et groupes d'outils, les confirmations d'une modification, les
// serveurs inertes. Chaque champ se lit strict ou tolérant (voir CodecServi.h) ;
// une liste ou un enregistrement imbriqué se lit en entier : un élément qui
// échoue fait échouer une liste stricte et vide une liste tolérante.

#include "Core/Modeles/VuesServies/CodecServi.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// A tool as the screens use it. Once `apresLecture` has run, `comportement` holds one of its three
// values and `groupe` one of its two, so later code can compare them without a default case.
struct VueOutil {
    struct Proposition {
        QString description;
        QString empreinte;
        bool operator==(const Proposition&) const = default;
    };
    struct Acceptation {
        QString libelle;
        QString phrase;
        QString empreinte;
        bool operator==(const Acceptation&) const = default;
    };

    QString nom;
    std::optional<QString> titre;
    QString description;
    // An empty value means the definition is not known, and `ServeursMcp::reglable` then refuses
    // the tool.
    QString empreinte;
    bool actif = false;
    // `apresLecture` singles out only "lecture", with exact case; any other text counts as not
    // read-only when a behaviour has to be derived.
    QString classe;
    // "autoriser", "demander" ou "bloquer" ; déduit d'`actif` et `classe` quand
    // le serveur n'en donne pas un de ceux-là.
    QString comportement;
    // "lecture_seule" ou "autres".
    QString groupe;
    QString etat;
    std::optional<QString> etatLibelle;
    std::optional<QString> indication;
    std::optional<Proposition> propose;
    std::optional<QString> motif;
    bool reglable = false;
    // Decides the group through `groupeLu`, whereas `classe` decides the derived behaviour. The
    // two may differ: an active tool with class "lecture" and no indicated class can be
    // "autoriser" and still fall in "autres".
    std::optional<QString> classeIndiquee;
    std::optional<Acceptation> aAccepter;

    // A reference into the tool itself: it must not outlive the tool or be kept across a change of
    // `nom`.
    const QString& identite() const { return nom; }
    bool operator==(const VueOutil&) const = default;
};
QUOREL_SERVI(VueOutil::Proposition, SERVI_S(description), SERVI_S(empreinte))
QUOREL_JSON_EXTERNE(VueOutil::Proposition)
QUOREL_SERVI(VueOutil::Acceptation, SERVI_S(libelle), SERVI_S(phrase), SERVI_S(empreinte))
QUOREL_JSON_EXTERNE(VueOutil::Acceptation)
void apresLecture(VueOutil& o);
// `comportement` and `groupe` are tolerant because `apresLecture` can rebuild them from other
// fields. A failure on a strict field such as `nom` fails the tool, then the strict `outils` of
// its server, then the strict `serveurs` of the whole view.
QUOREL_SERVI(VueOutil, SERVI_S(nom), SERVI_S(titre), SERVI_S(description), SERVI_S(empreinte), SERVI_S(actif),
             SERVI_S(classe), SERVI_T(comportement), SERVI_T(groupe), SERVI_S(etat), SERVI_S(etatLibelle),
             SERVI_S(indication), SERVI_S(propose), SERVI_S(motif), SERVI_T(reglable), SERVI_T(classeIndiquee),
             SERVI_T(aAccepter))
QUOREL_JSON_EXTERNE(VueOutil)

namespace ServeursMcp {
// Le groupe d'un outil : celui servi quand c'est "lecture_seule" ou "autres",
// sinon "lecture_seule" pour une classe indiquée "lecture", sinon "autres".
QString groupeLu(const QString& servi, const std::optional<QString>& classeIndiquee);
}  // namespace ServeursMcp

// A heading under which tools are gathered; `code` is the value to match against
// `VueOutil::groupe`.
struct VueGroupe {
    QString code;
    QString titre;
    const QString& identite() const { return code; }
    bool operator==(const VueGroupe&) const = default;
};
QUOREL_SERVI(VueGroupe, SERVI_S(code), SERVI_S(titre))
QUOREL_JSON_EXTERNE(VueGroupe)

struct VueComportement {
    // The value to match against `VueOutil::comportement`.
    QString code;
    QString libelle;
    QString aide;
    const QString& identite() const { return code; }
    bool operator==(const VueComportement&) const = default;
};
QUOREL_SERVI(VueComportement, SERVI_S(code), SERVI_S(libelle), SERVI_T(aide))
QUOREL_JSON_EXTERNE(VueComportement)

struct VueChampDeMode {
    // This is what `champManquant` returns for a required field left empty, so it has to be unique
    // within a mode for the answer to point at one field.
    QString cle;
    QString libelle;
    std::optional<QString> aide;
    bool secret = false;
    bool requis = false;
    std::optional<QString> manquant;
    const QString& identite() const { return cle; }
    bool operator==(const VueChampDeMode&) const = default;
};
QUOREL_SERVI(VueChampDeMode, SERVI_S(cle), SERVI_S(libelle), SERVI_T(aide), SERVI_T(secret), SERVI_T(requis),
             SERVI_T(manquant))
QUOREL_JSON_EXTERNE(VueChampDeMode)

struct VueMode {
    // Matched exactly, case included, by `VueMesServeurs::mode`.
    QString mode;
    QString libelle;
    QString aide;
    // Order matters: `champManquant` reports the first required field still empty, so reordering
    // the list changes which one is named.
    QList<VueChampDeMode> champs;
    bool lectureDesOutils = false;
    QString sansOutils;
    const QString& identite() const { return mode; }
    bool operator==(const VueMode&) const = default;
};
// `champs` is tolerant: one field without its `cle` empties the whole list, yet the mode itself
// stays readable.
QUOREL_SERVI(VueMode, SERVI_S(mode), SERVI_S(libelle), SERVI_T(aide), SERVI_T(champs), SERVI_T(lectureDesOutils),
             SERVI_T(sansOutils))
QUOREL_JSON_EXTERNE(VueMode)

struct ConfirmationDeModification {
    QString titre;
    QString phrase;
    QString libelle;
    bool operator==(const ConfirmationDeModification&) const = default;
};
// All three texts are strict, so a confirmation is never read with its title but without its
// sentence or button label.
QUOREL_SERVI(ConfirmationDeModification, SERVI_S(titre), SERVI_S(phrase), SERVI_S(libelle))
QUOREL_JSON_EXTERNE(ConfirmationDeModification)

struct VueConsequences {
    // The two confirmations for one mode, depending on whether the address is part of the change.
    struct DuMode {
        ConfirmationDeModification sansAdresse;
        ConfirmationDeModification avecAdresse;
        bool operator==(const DuMode&) const = default;
    };
    QString aideAdresse;
    QString aideIdentifiant;
    ConfirmationDeModification adresse;
    // `QMap` iterates in key order, not in the order served, so display order cannot be taken from
    // it.
    QMap<QString, DuMode> modes;
    bool operator==(const VueConsequences&) const = default;
};
// Both variants are strict: an entry with only one of them fails, and with it the
// `VueConsequences` that holds it. `VueMonServeur` reads that record as tolerant, so the server
// survives.
QUOREL_SERVI(VueConsequences::DuMode, SERVI_S(sansAdresse), SERVI_S(avecAdresse))
QUOREL_JSON_EXTERNE(VueConsequences::DuMode)
QUOREL_SERVI(VueConsequences, SERVI_S(aideAdresse), SERVI_S(aideIdentifiant), SERVI_S(adresse), SERVI_S(modes))
QUOREL_JSON_EXTERNE(VueConsequences)

struct VueMonServeur {
    struct Connexion {
        QString libelle;
        bool principal = false;
        std::optional<QString> chez;
        bool operator==(const Connexion&) const = default;
    };

    QString id;
    QString nom;
    QString hote;
    QString mode;
    QString modeLibelle;
    QString etat;
    QString etatLibelle;
    std::optional<QString> message;
    QString resume;
    std::optional<QString> emetteur;
    // Strict, unlike `alertes`: one unreadable tool fails the server instead of showing it with a
    // shortened or empty tool list.
    QList<VueOutil> outils;
    QString description;
    std::optional<Connexion> connexion;
    std::optional<QString> confirmationRetrait;
    QStringList alertes;
    std::optional<VueConsequences> consequences;

    const QString& identite() const { return id; }
    bool operator==(const VueMonServeur&) const = default;
};
// Only the label is strict; a bad `principal` or `chez` does not cost the connection.
QUOREL_SERVI(VueMonServeur::Connexion, SERVI_S(libelle), SERVI_T(principal), SERVI_T(chez))
QUOREL_JSON_EXTERNE(VueMonServeur::Connexion)
QUOREL_SERVI(VueMonServeur, SERVI_S(id), SERVI_S(nom), SERVI_S(hote), SERVI_S(mode), SERVI_S(modeLibelle),
             SERVI_S(etat), SERVI_S(etatLibelle), SERVI_S(message), SERVI_S(resume), SERVI_S(emetteur), SERVI_S(outils),
             SERVI_T(description), SERVI_T(connexion), SERVI_T(confirmationRetrait), SERVI_T(alertes),
             SERVI_T(consequences))
QUOREL_JSON_EXTERNE(VueMonServeur)

struct VueServeurInerte {
    QString id;
    QString nom;
    QString hote;
    QString etatLibelle;
    std::optional<QString> confirmationRetrait;
    const QString& identite() const { return id; }
    bool operator==(const VueServeurInerte&) const = default;
};
QUOREL_SERVI(VueServeurInerte, SERVI_S(id), SERVI_S(nom), SERVI_S(hote), SERVI_T(etatLibelle),
             SERVI_T(confirmationRetrait))
QUOREL_JSON_EXTERNE(VueServeurInerte)

struct VueInertes {
    QString phrase;
    QList<VueServeurInerte> serveurs;
    bool operator==(const VueInertes&) const = default;
};
// The list is strict, so one bad entry fails this whole record. `VueMesServeurs` reads `inertes`
// as tolerant, so the damage stops there and the active servers still load.
QUOREL_SERVI(VueInertes, SERVI_S(phrase), SERVI_S(serveurs))
QUOREL_JSON_EXTERNE(VueInertes)

struct VueMesServeurs {
    struct Limites {
        // Absent and zero are distinct values here: test for presence before using a limit as a
        // number.
        std::optional<qint64> nom;
        std::optional<qint64> description;
        bool operator==(const Limites&) const = default;
    };

    bool autorise = false;
    QString avertissement;
    QList<VueMonServeur> serveurs;
    std::optional<QString> motif;
    QList<VueMode> modes;
    std::optional<QString> aideClasses;
    // An absent list differs from an empty one, also for `operator==`. `ReglesDOutils.h` declares
    // `comportementsDeRepli` and `groupesDeRepli` as fallbacks for these two lists.
    std::optional<QList<VueComportement>> comportements;
    std::optional<QList<VueGroupe>> groupes;
    std::optional<QString> aideComportements;
    std::optional<Limites> limites;
    std::optional<VueInertes> inertes;

    // Le premier serveur de cet identifiant, le premier mode de ce code (exactement).
    std::optional<VueMonServeur> serveur(const QString& id) const;
    // Gives a copy, or nothing for an unknown code; callers must handle both.
    std::optional<VueMode> mode(const QString& code) const;
    bool operator==(const VueMesServeurs&) const = default;
};
QUOREL_SERVI(VueMesServeurs::Limites, SERVI_S(nom), SERVI_S(description))
QUOREL_JSON_EXTERNE(VueMesServeurs::Limites)
QUOREL_SERVI(VueMesServeurs, SERVI_S(autorise), SERVI_S(avertissement), SERVI_S(serveurs), SERVI_T(motif),
             SERVI_T(modes), SERVI_T(aideClasses), SERVI_T(comportements), SERVI_T(groupes), SERVI_T(aideComportements),
             SERVI_T(limites), SERVI_T(inertes))
QUOREL_JSON_EXTERNE(VueMesServeurs)

// Ce que le serveur a trouvé à une adresse sondée.
struct VueSonde {
    struct Emetteur {
        QString hote;
        bool tiers = false;
        QString phrase;
        std::optional<QString> confirmation;
        bool operator==(const Emetteur&) const = default;
    };
    struct Documentation {
        QString url;
        QString hote;
        QString texte;
        bool operator==(const Documentation&) const = default;
    };

    QString hote;
    QString modePropose;
    QString phrase;
    std::optional<Emetteur> emetteur;
    std::optional<QString> rappelOAuth;
    std::optional<QString> aideRappel;
    std::optional<Documentation> documentation;
    // Absent and empty are two different answers: no list at all, or a list without tools.
    // `listeIncomplete` qualifies the list further.
    std::optional<QList<VueOutil>> outils;
    bool listeIncomplete = false;
    QString nomPropose;
    bool clientRequis = false;
    std::optional<QString> resume;
    QStringList alertes;
    bool operator==(const VueSonde&) const = default;
};
// `tiers` is strict, so an issuer whose third-party flag cannot be read fails rather than passing
// with the default false.
QUOREL_SERVI(VueSonde::Emetteur, SERVI_S(hote), SERVI_S(tiers), SERVI_T(phrase), SERVI_T(confirmation))
QUOREL_JSON_EXTERNE(VueSonde::Emetteur)
QUOREL_SERVI(VueSonde::Documentation, SERVI_S(url), SERVI_S(hote), SERVI_S(texte))
QUOREL_JSON_EXTERNE(VueSonde::Documentation)
QUOREL_SERVI(VueSonde, SERVI_S(hote), SERVI_S(modePropose), SERVI_S(phrase), SERVI_S(emetteur), SERVI_S(rappelOAuth),
             SERVI_T(aideRappel), SERVI_T(documentation), SERVI_S(outils), SERVI_S(listeIncomplete),
             SERVI_T(nomPropose), SERVI_T(clientRequis), SERVI_T(resume), SERVI_T(alertes))
QUOREL_JSON_EXTERNE(VueSonde)
