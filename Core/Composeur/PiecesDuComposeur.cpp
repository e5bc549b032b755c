/*
 * Gathers the attachments of the next question, from photos or local files, and hands them over
 * when it is sent. Files go through `LectureDePiece::lire`, photos through `photoDe`, and both end
 * in `ajouter`. Size is checked before reading and again on the bytes obtained. A change to the
 * list is announced by `piecesChangees`, an oversized item by `refuse`.
 */
#include "Core/Composeur/PiecesDuComposeur.h"

#include "Plateforme/Fichiers/ChoixDePhotos.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>

QString LectureDePiece::refus() {
    return QStringLiteral("Fichier trop volumineux (15 Mo maximum).");
}

QString LectureDePiece::typeDuNom(const QString& nom) {
    // `MatchExtension` looks at the name alone, so the file is not opened and its content may
    // differ from the type given.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(nom, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

LectureDePiece LectureDePiece::lire(const QString& chemin) {
    const QFileInfo info(chemin);
    if (!info.isFile())
        return {};
    if (info.size() > limite)
        return {Issue::tropVolumineuse, {}};
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Le fichier a pu grandir depuis : un octet de trop suffit à le refuser.
    QByteArray octets = f.read(limite + 1);
    // A read that fails midway can still return bytes; testing the error first keeps a truncated
    // file from being attached.
    if (f.error() != QFileDevice::NoError)
        return {};
    if (octets.size() > limite)
        return {Issue::tropVolumineuse, {}};
    PieceJointe piece;
    piece.nom = info.fileName();
    piece.type = typeDuNom(piece.nom);
    piece.donnees = std::move(octets);
    return {Issue::lue, std::move(piece)};
}

void PiecesDuComposeur::retirer(const QUuid& id) {
    // An id that is not in the list removes nothing and stays silent.
    if (pieces_.removeIf([&](const PieceJointe& p) { return p.id == id; }) > 0)
        emit piecesChangees();
}

QList<PieceJointe> PiecesDuComposeur::prendre() {
    // The list is emptied before the signal, so a listener that reads `pieces()` already sees it
    // empty.
    QList<PieceJointe> r = std::exchange(pieces_, {});
    if (!r.isEmpty())
        emit piecesChangees();
    return r;
}

void PiecesDuComposeur::ajouter(PieceJointe piece) {
    pieces_.append(std::move(piece));
    emit piecesChangees();
}

void PiecesDuComposeur::remplacer(QList<PieceJointe> pieces) {
    const auto ids = [](const QList<PieceJointe>& l) {
        QList<QUuid> r;
        for (const auto& p : l)
            r << p.id;
        return r;
    };
    // Only ids and their order are compared, not the content. Handing back the same list emits
    // nothing, while the same pieces in another order count as a change.
    if (ids(pieces) == ids(pieces_))
        return;
    pieces_ = std::move(pieces);
    emit piecesChangees();
}

PieceJointe PiecesDuComposeur::photoDe(QByteArray octets) {
    PieceJointe piece;
    const QMimeType type = QMimeDatabase().mimeTypeForData(octets);
    if (type.isValid() && type.name().startsWith(QLatin1String("image/"))) {
        piece.type = type.name();
        const QString suffixe = type.preferredSuffix();
        piece.nom = suffixe.isEmpty() ? QStringLiteral("photo") : u"photo."_qs + suffixe;
    } else {
        piece.type = QStringLiteral("application/octet-stream");
        piece.nom = QStringLiteral("photo");
    }
    piece.donnees = std::move(octets);
    return piece;
}

void PiecesDuComposeur::ajouterPhoto(Plateforme::ChoixDePhotos& choix, const QString& element) {
    // The size may be unknown beforehand; the photo is then read and judged on its bytes.
    if (const auto taille = choix.taille(element); taille && *taille > LectureDePiece::limite) {
        emit refuse(LectureDePiece::refus());
        return;
    }
    auto lu = choix.lire(element);
    if (!lu.octets || lu.octets->isEmpty())
        return;
    // Catches a photo whose size was not given, or was given smaller than what was read.
    if (lu.octets->size() > LectureDePiece::limite) {
        emit refuse(LectureDePiece::refus());
        return;
    }
    ajouter(photoDe(std::move(*lu.octets)));
}

bool PiecesDuComposeur::ajouterFichiers(const QList<QUrl>& adresses) {
    for (const QUrl& adresse : adresses) {
        if (!adresse.isLocalFile())
            continue;
        // Each file is read whole before the next, and `ajouter` signals once per piece: three
        // good files give three signals.
        auto lu = LectureDePiece::lire(adresse.toLocalFile());
        switch (lu.issue) {
        case LectureDePiece::Issue::lue:
            ajouter(std::move(lu.piece));
            break;
        case LectureDePiece::Issue::tropVolumineuse:
            emit refuse(LectureDePiece::refus());
            break;
        case LectureDePiece::Issue::illisible:
            break;
        }
    }
    // Tells whether anything was given, not whether anything was attached: a single web address
    // returns true and adds nothing.
    return !adresses.isEmpty();
}
