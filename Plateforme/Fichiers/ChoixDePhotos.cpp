/*
 * Picks one image through the current file dialogs and reads it from disk, or replays canned
 * answers from memory. Callers go through the process-wide instance, choose an element, may ask
 * its size, then read it. The element is a plain file path for the desktop version.
 */
#include "Plateforme/Fichiers/ChoixDePhotos.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <atomic>

namespace Plateforme {

namespace {
// Not owned: whoever installs an instance keeps it alive while it is in use. Installing null
// brings the desktop version back.
std::atomic<ChoixDePhotos*> photosInstalle{nullptr};
}

const TypeDeFichiers& ChoixDePhotos::images() {
    static const TypeDeFichiers t{
        QStringLiteral("Images"),
        {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.gif"),
         QStringLiteral("*.webp"), QStringLiteral("*.heic"), QStringLiteral("*.heif"), QStringLiteral("*.bmp"),
         QStringLiteral("*.tif"), QStringLiteral("*.tiff")}};
    return t;
}

ChoixDePhotos& ChoixDePhotos::courant() {
    static ChoixDePhotosDuBureau bureau;
    ChoixDePhotos* c = photosInstalle.load();
    return c ? *c : bureau;
}

void ChoixDePhotos::installer(ChoixDePhotos* choix) {
    photosInstalle.store(choix);
}

std::optional<QString> ChoixDePhotosDuBureau::choisir(QWidget* parent) {
    // The final false asks for a single file, so the first path is the whole choice.
    const QStringList choisis =
        DialoguesDeFichiers::courant().ouvrir({QStringLiteral("Choisir une photo"), {images()}, false}, parent);
    if (choisis.isEmpty())
        return std::nullopt;
    return choisis.first();
}

ChoixDePhotos::Lecture ChoixDePhotosDuBureau::lire(const QString& element) {
    // Le texte d'erreur est montré tel quel : en français, avec le nom du fichier.
    const QString nom = QFileInfo(element).fileName();
    QFile f(element);
    if (!f.open(QIODevice::ReadOnly)) {
        if (!f.exists())
            return {std::nullopt, QStringLiteral("La photo « %1 » n'existe plus.").arg(nom)};
        return {std::nullopt, QStringLiteral("La photo « %1 » n'a pas pu être lue.").arg(nom)};
    }
    QByteArray octets = f.readAll();
    // readAll returns whatever it got even when reading fails, so without this check a truncated
    // photo would pass for a complete one.
    if (f.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("La photo « %1 » n'a pas pu être lue.").arg(nom)};
    // An empty file gives neither bytes nor an error.
    if (octets.isEmpty())
        return {};
    return {std::move(octets), std::nullopt};
}

std::optional<qint64> ChoixDePhotosDuBureau::taille(const QString& element) {
    const QFileInfo info(element);
    // A directory or a missing path has no size here, which differs from a real size of 0.
    if (!info.isFile())
        return std::nullopt;
    return info.size();
}

std::optional<QString> ChoixDePhotosEnMemoire::choisir(QWidget*) {
    return aChoisir;
}

ChoixDePhotos::Lecture ChoixDePhotosEnMemoire::lire(const QString& element) {
    // The request is recorded whatever answer was prepared, error included.
    lus << element;
    return aLire;
}

std::optional<qint64> ChoixDePhotosEnMemoire::taille(const QString&) {
    return aTaille;
}

}  // namespace Plateforme
