#pragma once
// La bibliothèque des notes, la lecture d'une note, son écriture et ses propriétés.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/RangementRendu.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"
#include "Core/Modeles/Transcription/TranscriptionServie.h"

#include <QtCore/QByteArray>
#include <QtCore/QSet>

// L'apparence demandée à la page de lecture.
enum class ThemeDeLecture { clair, sombre };

struct API::PageDeLecture {
    QString html;
};
QUOREL_JSON(API::PageDeLecture, html)
QUOREL_JSON_EXTERNE(API::PageDeLecture)

// Faite par le client depuis la réponse, jamais décodée.
struct API::NoteExportee {
    QByteArray octets;
    QString type;
    QString nom;
};

// `evenement` : la réunion à rattacher, déjà écrite en JSON (la demande de
// réunion de l'agenda).
struct API::NouvelleNote {
    std::optional<QString> title;
    std::optional<QString> text;
    std::optional<QString> folderId;
    std::optional<Json::Valeur> evenement;
    std::optional<bool> confirme;  // vrai ou absent
    std::optional<QString> parentId;
};
QUOREL_JSON(API::NouvelleNote, title, text, folderId, evenement, confirme, parentId)
QUOREL_JSON_EXTERNE(API::NouvelleNote)

struct API::NoteCreee {
    QString id;
    std::optional<NoteDetail> note;
    std::optional<bool> reprise;
};
QUOREL_JSON(API::NoteCreee, id, note, reprise)
QUOREL_JSON_EXTERNE_DECODAGE(API::NoteCreee)

struct API::CorpsNote {
    QString text;
};
QUOREL_JSON(API::CorpsNote, text)
QUOREL_JSON_EXTERNE(API::CorpsNote)

struct API::VersionRendue {
    std::optional<QString> version;
};
QUOREL_JSON(API::VersionRendue, version)
QUOREL_JSON_EXTERNE(API::VersionRendue)

// Renommer ou ranger : les champs présents, puis un null pour chaque clé de
// `effacer` qui nomme un champ (les autres noms sont ignorés).
struct API::PatchNote {
    enum class Cle { title, folderId, confirme };
    std::optional<QString> title;
    std::optional<QString> folderId;
    std::optional<bool> confirme;
    QSet<QString> effacer;
    static QString nomDe(Cle c);
};
template <>
struct Json::Codec<API::PatchNote> {
    static void encoder(Valeur& v, const API::PatchNote& x);
};

struct API::CorpsMiseEnPage {
    MiseEnPageNote layout;
};
QUOREL_JSON(API::CorpsMiseEnPage, layout)
QUOREL_JSON_EXTERNE(API::CorpsMiseEnPage)

struct API::IconeRendue {
    std::optional<QString> icone;
};
QUOREL_JSON(API::IconeRendue, icone)
QUOREL_JSON_EXTERNE(API::IconeRendue)

// Un changement des propriétés typées d'une note ; son corps est `corps()`.
struct API::IntentionPropriete {
    enum class Genre { poser, cocher, ajouter, retirer, creer, afficher, masquer, renommer, changerType, supprimer };
    Genre genre = Genre::poser;
    QString cle;
    std::optional<QString> valeur;  // poser ; retirer (toujours présente)
    bool coche = false;             // cocher
    QString texte;                  // ajouter
    QString nom;                    // creer, renommer
    QString genreDePropriete;       // creer, changerType

    static IntentionPropriete poser(QString cle, std::optional<QString> valeur);
    static IntentionPropriete cocher(QString cle, bool coche);
    static IntentionPropriete ajouter(QString cle, QString texte);
    static IntentionPropriete retirer(QString cle, QString valeur);
    static IntentionPropriete creer(QString nom, QString genre);
    static IntentionPropriete afficher(QString cle);
    static IntentionPropriete masquer(QString cle);
    static IntentionPropriete renommer(QString cle, QString nom);
    static IntentionPropriete changerType(QString cle, QString genre);
    static IntentionPropriete supprimer(QString cle);

    Json::Valeur corps() const;
    bool operator==(const IntentionPropriete&) const;
};

// Une liste absente compte pour vide ; un élément illisible fait échouer la réponse.
struct API::ValeursServies {
    std::optional<QList<ValeurPropriete>> valeurs;
};
QUOREL_JSON(API::ValeursServies, valeurs)
QUOREL_JSON_EXTERNE_DECODAGE(API::ValeursServies)
