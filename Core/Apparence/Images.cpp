/*
 * Puts a memory cost on decoded images for use by a cache and turns raw bytes into a QImage,
 * answering nullopt for empty, unreadable or oversized data.
 */
#include "Images.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include <algorithm>

qint64 Images::octetsEnMemoire(const QList<QSize>& representations, QSizeF points) {
    qint64 pixels = 0;
    if (representations.isEmpty()) {
        pixels = qint64(points.width() * points.height());
    } else {
        for (const QSize& s : representations)
            pixels = std::max(pixels, qint64(s.width()) * qint64(s.height()));
    }
    return pixels * 4;
}

qint64 Images::octetsEnMemoire(const QImage& image) {
    if (image.isNull())
        return 0;
    return octetsEnMemoire({image.size()}, {});
}

qint64 Images::cout(const QImage& image) {
    // A null image counts 0 bytes, so the floor turns its cost into 1.
    return std::max<qint64>(octetsEnMemoire(image), 1);
}

std::optional<QImage> Images::decoder(const QByteArray& octets) {
    if (octets.isEmpty())
        return std::nullopt;
    QBuffer tampon;
    tampon.setData(octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon);
    lecteur.setAutoTransform(true);
    // Une image démesurée n'est pas décodée (elle ne tiendrait dans aucun cache).
    const QSize taille = lecteur.size();
    // The size is checked before read() allocates the pixels. The qint64 cast keeps the product
    // from overflowing int; 8192 × 8192 equals the limit exactly and still passes.
    if (taille.isValid() && qint64(taille.width()) * taille.height() > 64LL * 1024 * 1024)
        return std::nullopt;
    QImage image = lecteur.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
