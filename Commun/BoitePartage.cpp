/*
 * Exchanges shared files, discussion previews and theme colours through one private folder. A
 * deposit copies the pieces first and writes the waiting record last, so a reader that finds the
 * record also finds its pieces. Taking a share goes the other way: the record is claimed by
 * renaming, the pieces are loaded, then both are deleted. Each operation asks for the root again,
 * and a missing root makes it fail quietly with an empty, false or zero result.
 */
#include "BoitePartage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

namespace {

constexpr auto dossierPrive = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto fichierPrive = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Two fields tell three cases apart: nothing installed (use the application data), a root
// installed, or "no root" installed, which makes the box unavailable.
struct Reglage {
    bool installee = false;
    std::optional<QString> racine;
};

Reglage& reglage() {
    static Reglage r;
    return r;
}

// Crée le dossier au besoin et le rend privé ; faux s'il ne peut pas exister.
bool preparer(const QString& chemin) {
    QDir dossier(chemin);
    // Permissions are set even when the folder already exists, so one created with wider rights is
    // narrowed on the next use.
    if (!dossier.exists() && !QDir().mkpath(chemin))
        return false;
    return QFile::setPermissions(chemin, dossierPrive);
}

std::optional<QString> racineDesDonnees() {
    // This location depends on the organisation and application names, so they must be set before
    // the box is used, or it would be looked for elsewhere.
    const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (donnees.isEmpty())
        return std::nullopt;
    const QString chemin = QDir(donnees).filePath(QStringLiteral("boite-partage"));
    if (!preparer(chemin))
        return std::nullopt;
    return chemin;
}

bool ecrire(const QString& nom, const QByteArray& octets) {
    const auto r = BoitePartage::racine();
    if (!r)
        return false;
    // QSaveFile writes to a temporary file and renames it on commit: a reader sees the old content
    // or the new one, and any earlier return leaves the old file in place.
    QSaveFile fichier(QDir(*r).filePath(nom));
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    fichier.setPermissions(fichierPrive);
    // A short write, on a full disk for instance, counts as a failure.
    if (fichier.write(octets) != octets.size()) {
        fichier.cancelWriting();
        return false;
    }
    if (!fichier.commit())
        return false;
    // Le dossier est déjà privé ; le fichier l'est aussi, quoi qu'ait fait le renommage.
    QFile::setPermissions(fichier.fileName(), fichierPrive);
    return true;
}

template <typename T>
bool ecrireJson(const QString& nom, const T& valeur) {
    QByteArray octets;
    try {
        // Encoding finishes before any file is opened, so a value that cannot be encoded leaves
        // the previous file untouched.
        octets = Json::encoder(valeur);
    } catch (const Json::ErreurEncodage&) {
        return false;
    }
    return ecrire(nom, octets);
}

}  // namespace

CouleursPartage CouleursPartage::clairParDefaut() {
    // Values are matched to fields by position: fond, carte, encre, encreAttenuee, bordure,
    // action, surAction, champ. Reordering the fields in the header would silently shift the
    // colours.
    return {QStringLiteral("#FDFDFC"), QStringLiteral("#FFFFFF"), QStringLiteral("#231F1F"), QStringLiteral("#6B645F"),
            QStringLiteral("#E9E7E0"), QStringLiteral("#A754B8"), QStringLiteral("#FFFFFF"), QStringLiteral("#F3F3F1")};
}

CouleursPartage CouleursPartage::sombreParDefaut() {
    // Same positional order as the light set; action and surAction have the same values in both.
    return {QStringLiteral("#201127"), QStringLiteral("#2E1A36"), QStringLiteral("#FBF8EE"), QStringLiteral("#AC98B4"),
            QStringLiteral("#3D2545"), QStringLiteral("#A754B8"), QStringLiteral("#FFFFFF"), QStringLiteral("#33203C")};
}

namespace BoitePartage {

// Asking for the root also creates the folder and makes it private, so even a read can touch the
// disk.
std::optional<QString> racine() {
    const Reglage& r = reglage();
    if (!r.installee)
        return racineDesDonnees();
    if (r.racine && !preparer(*r.racine))
        return std::nullopt;
    return r.racine;
}

void installerRacine(std::optional<QString> racine) {
    // The true flag records the choice even when the root is empty; that is what separates "no
    // box" from the default.
    reglage() = {true, std::move(racine)};
}

void remettre() {
    reglage() = {};
}

std::optional<PartageEnAttente> lireAttente() {
    const auto r = racine();
    if (!r)
        return std::nullopt;
    // Reads without claiming: the share stays available to reprendre().
    QFile fichier(QDir(*r).filePath(fichierAttente));
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    try {
        return Json::decoder<PartageEnAttente>(fichier.readAll());
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

std::optional<QString> cheminDePiece(const QString& fichier) {
    // The name comes from the JSON record, so it is checked before being joined to the path.
    // "a.piece" gives partage/pieces/a.piece, while "../a" gives nothing. The file's existence is
    // not checked.
    if (fichier.isEmpty() || fichier == u"." || fichier == u".." || fichier.contains(u'/') || fichier.contains(u'\\') ||
        fichier.contains(QChar(0)))
        return std::nullopt;
    const auto r = racine();
    if (!r)
        return std::nullopt;
    return QDir(QDir(*r).filePath(dossierPieces)).filePath(fichier);
}

void viderAttente() {
    const auto r = racine();
    if (!r)
        return;
    const QDir dossier(*r);
    // The record goes before the pieces, so that it never points at files already deleted by this
    // call.
    QFile::remove(dossier.filePath(fichierAttente));
    QDir(dossier.filePath(dossierPieces)).removeRecursively();
}

std::optional<PartageRepris> reprendre() {
    const auto r = racine();
    if (!r)
        return std::nullopt;
    const QDir dossier(*r);
    const QString attente = dossier.filePath(fichierAttente);
    // The claimed name sits in the same folder as the original, which keeps the rename within one
    // file system, and the random identifier keeps two claims from colliding.
    const QString reclame = dossier.filePath(QStringLiteral("partage/attente.") +
                                             QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".prise"));
    // Le renommage est atomique : un seul preneur a le partage.
    if (!QFile::rename(attente, reclame))
        return std::nullopt;
    QFile fichier(reclame);
    std::optional<PartageEnAttente> partage;
    if (fichier.open(QIODevice::ReadOnly)) {
        try {
            partage = Json::decoder<PartageEnAttente>(fichier.readAll());
        } catch (const Json::ErreurDecodage&) {
        }
        fichier.close();
    }
    // An unreadable record and one without pieces are treated alike: the claim is undone and the
    // caller gets nothing.
    if (!partage || partage->pieces.isEmpty()) {
        // Un partage qu'on ne prend pas reste à sa place, à moins qu'un autre l'ait remplacé.
        if (!QFile::exists(attente))
            QFile::rename(reclame, attente);
        else
            QFile::remove(reclame);
        return std::nullopt;
    }
    // The returned record keeps its full list even when pieces are skipped: with three listed and
    // one missing, partage.pieces has three entries and pieces has two.
    PartageRepris repris{*partage, {}};
    for (const PiecePartagee& piece : partage->pieces) {
        const auto chemin = cheminDePiece(piece.fichier);
        if (!chemin)
            continue;
        QFile octets(*chemin);
        if (!octets.open(QIODevice::ReadOnly))
            continue;
        PieceJointe jointe;
        jointe.nom = piece.nom;
        jointe.type = piece.type;
        // Each piece is loaded whole into memory, since its file is deleted below.
        jointe.donnees = octets.readAll();
        repris.pieces.append(std::move(jointe));
        octets.close();
    }
    // Seules les pièces de ce partage s'en vont : celles d'un partage qu'on
    // dépose en ce moment (son attente.json pas encore écrit) restent.
    for (const PiecePartagee& piece : partage->pieces)
        if (const auto chemin = cheminDePiece(piece.fichier))
            QFile::remove(*chemin);
    QFile::remove(reclame);
    // Le dossier des pièces ne part que vide.
    QDir(dossier.filePath(QStringLiteral("partage"))).rmdir(QStringLiteral("pieces"));
    return repris;
}

int deposer(const QStringList& fichiers, std::optional<QString> conversationId) {
    const auto r = racine();
    if (!r)
        return 0;
    const QDir dossier(*r);
    const QString pieces = dossier.filePath(dossierPieces);
    // Each level is prepared separately: creating only the inner folder would leave "partage"
    // without the private permissions.
    if (!preparer(dossier.filePath(QStringLiteral("partage"))) || !preparer(pieces))
        return 0;
    PartageEnAttente partage;
    partage.conversationId = std::move(conversationId);
    const QMimeDatabase types;
    for (const QString& chemin : fichiers) {
        const QFileInfo info(chemin);
        // Folders, missing paths and unreadable files are skipped without stopping the others, so
        // the result can be smaller than the list received.
        if (!info.isFile() || !info.isReadable())
            continue;
        QFile source(info.absoluteFilePath());
        if (!source.open(QIODevice::ReadOnly))
            continue;
        // A fresh identifier for each entry means that two files with the same name, or one path
        // given twice, yield separate pieces.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Le nom sur le disque est le nôtre ; celui du fichier n'est que montré.
        const QString nomDansLaBoite = id + QStringLiteral(".piece");
        QSaveFile copie(QDir(pieces).filePath(nomDansLaBoite));
        if (!copie.open(QIODevice::WriteOnly))
            continue;
        copie.setPermissions(fichierPrive);
        bool copiee = true;
        while (!source.atEnd()) {
            // Copying in blocks of 65536 bytes keeps large files out of memory: 150000 bytes pass
            // as 65536, 65536 and 18928.
            const QByteArray bloc = source.read(1 << 16);
            // An empty block alone is not a failure; the read error is what tells a broken source
            // apart.
            if (bloc.isEmpty() && source.error() != QFileDevice::NoError) {
                copiee = false;
                break;
            }
            if (copie.write(bloc) != bloc.size()) {
                copiee = false;
                break;
            }
        }
        if (!copiee) {
            copie.cancelWriting();
            continue;
        }
        if (!copie.commit())
            continue;
        // A piece is listed once its copy is committed, so the record names complete files.
        partage.pieces.append(PiecePartagee{id, info.fileName(), types.mimeTypeForFile(info).name(), nomDansLaBoite});
    }
    // With nothing copied, the record is not written and a share already waiting stays as it was.
    if (partage.pieces.isEmpty())
        return 0;
    if (!ecrireJson(fichierAttente, partage))
        return 0;
    return int(partage.pieces.size());
}

bool ecrireDiscussions(const QList<ApercuDiscussion>& apercus) {
    return ecrireJson(fichierDiscussions, apercus);
}

bool ecrireCouleurs(const CouleursDesDeuxVersants& couleurs) {
    return ecrireJson(fichierCouleurs, couleurs);
}

}  // namespace BoitePartage

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(PiecePartagee)
QUOREL_JSON_CODEC(PartageEnAttente)
QUOREL_JSON_CODEC(ApercuDiscussion)
QUOREL_JSON_CODEC(CouleursPartage)
QUOREL_JSON_CODEC(CouleursDesDeuxVersants)
