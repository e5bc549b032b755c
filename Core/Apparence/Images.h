#pragma once
// Ce que coûte une image décodée en mémoire, et son décodage depuis des octets.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <optional>

namespace Images {

// Quatre octets par pixel de la plus grande représentation ; sans
// représentation, la taille en points (largeur × hauteur, tronquée).
qint64 octetsEnMemoire(const QList<QSize>& representations, QSizeF points);
qint64 octetsEnMemoire(const QImage& image);
// Le coût donné au cache : au moins 1.
qint64 cout(const QImage& image);

// Des octets d'image (PNG, JPEG, GIF, WebP…) ; absent s'ils ne se lisent pas.
std::optional<QImage> decoder(const QByteArray& octets);

}  // namespace Images
