/*
 * The data of one page of the notes library, with the few operations that work on it. VueNotes
 * holds folders as a flat list linked by parentId, and the tree is rebuilt on demand by sousArbre.
 * Notes refer to folders by id, so nothing here keeps the two lists in step. The page and its
 * counts are read from JSON, whereas the smaller records also have full codecs.
 */
#pragma once
// Une page de la bibliothèque des notes : dossiers, chemins de classement,
// résumés des notes, filtre et comptes.

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

// Both dates stay as received text. A member added here must also join the hash and the JSON list
// below.
struct ResumeNote {
    QString id;
    QString title;
    std::optional<QString> folderId;
    QString type;
    QString updatedAt;
    std::optional<QString> docDate;
    std::optional<QString> extrait;
    std::optional<QString> icone;
    std::optional<PartageDeNote> partage;
    std::optional<QString> sousTitre;
    std::optional<bool> partagee;
    std::optional<QString> projectId;
    std::optional<qint64> nonLus;
    std::optional<qint64> sousPages;
    bool operator==(const ResumeNote&) const = default;
};
size_t qHash(const ResumeNote& n, size_t graine = 0);
QUOREL_JSON(ResumeNote, id, title, folderId, type, updatedAt, docDate, extrait, icone, partage, sousTitre, partagee,
            projectId, nonLus, sousPages)
QUOREL_JSON_EXTERNE(ResumeNote)

struct DossierListe {
    QString id;
    // Absent for a folder with no parent: sousArbre then includes it only as the starting point.
    std::optional<QString> parentId;
    QString name;
    QString path;
    qint64 depth = 0;
    std::optional<bool> locked;
    // The value "projet" matters to the column: it lets notes be created despite locked.
    std::optional<QString> genre;
    std::optional<QString> projectId;
    std::optional<QString> icon;
    std::optional<QString> color;
    bool operator==(const DossierListe&) const = default;
};
size_t qHash(const DossierListe& d, size_t graine = 0);
QUOREL_JSON(DossierListe, id, parentId, name, path, depth, locked, genre, projectId, icon, color)
QUOREL_JSON_EXTERNE(DossierListe)

struct CheminDossier {
    QString id;
    QString path;
    std::optional<QString> genre;
    std::optional<QString> icon;
    std::optional<QString> color;
    bool operator==(const CheminDossier&) const = default;
};
size_t qHash(const CheminDossier& c, size_t graine = 0);
QUOREL_JSON(CheminDossier, id, path, genre, icon, color)
QUOREL_JSON_EXTERNE(CheminDossier)

struct FiltreDeNotes {
    // Display text only: it counts in operator== but not in memeDemande, so two filters can be
    // unequal and still ask for the same notes.
    std::optional<QString> libelle;
    std::optional<QString> personne;
    std::optional<QString> propriete;
    std::optional<QString> valeur;
    bool operator==(const FiltreDeNotes&) const = default;

    // La même demande (personne, propriété, valeur ; le libellé n'y entre pas).
    bool memeDemande(const std::optional<FiltreDeNotes>& autre) const;
    // Static so that either side may be absent.
    static bool memeListe(const std::optional<FiltreDeNotes>& a, const std::optional<FiltreDeNotes>& b);
};
QUOREL_JSON(FiltreDeNotes, libelle, personne, propriete, valeur)
QUOREL_JSON_EXTERNE(FiltreDeNotes)

// Lu avec indulgence : une valeur illisible prend son défaut.
struct ComptesDeNotes {
    qint64 toutes = 0;
    QMap<QString, qint64> dossiers;
    bool operator==(const ComptesDeNotes&) const = default;
};
template <>
struct Json::Codec<ComptesDeNotes> {
    // No encoder is declared: counts are received, never sent back through this codec.
    static void decoder(const Valeur& v, ComptesDeNotes& x);
};

struct VueNotes {
    QString slug;
    QList<DossierListe> folders;
    QList<CheminDossier> paths;
    // Absent differs from empty: assemblerRelecture skips a page without notes, and poserIcone
    // returns false on one.
    std::optional<QList<ResumeNote>> notes;
    // Position of the page's first note in the full list; a reassembled view starts again at 0.
    qint64 offset = 0;
    std::optional<bool> hasMore;
    qint64 total = 0;
    std::optional<FiltreDeNotes> filtre;
    std::optional<bool> partageesEcartees;
    std::optional<QString> partageesEcarteesPhrase;
    // The parameter of sousArbre has the same name and hides this member inside it.
    std::optional<QString> dossier;
    std::optional<ComptesDeNotes> comptes;
    std::optional<bool> racines;
    std::optional<QString> parent;

    // Le dossier et tous ceux qui sont sous lui, à toute profondeur.
    QSet<QString> sousArbre(const QString& dossier) const;
    // Change l'icône de la note ; faux quand rien n'a changé.
    bool poserIcone(const std::optional<QString>& icone, const QString& note);
};
// Decoding only, in line with ComptesDeNotes, which has no encoder for the comptes member.
QUOREL_JSON(VueNotes, slug, folders, paths, notes, offset, hasMore, total, filtre, partageesEcartees,
            partageesEcarteesPhrase, dossier, comptes, racines, parent)
QUOREL_JSON_EXTERNE_DECODAGE(VueNotes)
