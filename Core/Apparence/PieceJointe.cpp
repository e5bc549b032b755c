/*
 * Decides which MIME types may be attached and holds the zoom and pan of an open image. The
 * accepted list is built on first use and accepte() compares against it. The viewer keeps a live
 * value and an anchor for scale and offset: a running gesture recomputes the live value from the
 * anchor, and the end of the gesture or a double click moves the anchor. An end handler must
 * therefore run before the next gesture starts.
 */
#include "PieceJointe.h"

#include <QtCore/QMimeDatabase>

#include <algorithm>

const QStringList& PieceJointe::typesAcceptes() {
    static const QStringList types = [] {
        const QMimeDatabase base;
        // Le type d'une extension, ou un repli quand le système n'en connaît pas.
        const auto parExtension = [&base](const char* ext, const char* repli) {
            const QMimeType t =
                base.mimeTypeForFile(QStringLiteral("x.") + QLatin1String(ext), QMimeDatabase::MatchExtension);
            return t.isDefault() ? QString::fromLatin1(repli) : t.name();
        };
        return QStringList{QStringLiteral("application/pdf"),
                           QStringLiteral("text/plain"),
                           QStringLiteral("text/csv"),
                           QStringLiteral("text/tab-separated-values"),
                           QStringLiteral("text/html"),
                           QStringLiteral("application/rtf"),
                           QStringLiteral("image/*"),
                           parExtension("md", "text/plain"),
                           parExtension("docx", "application/octet-stream"),
                           parExtension("xlsx", "application/octet-stream")};
    }();
    return types;
}

bool PieceJointe::accepte(const QString& type) {
    if (type.startsWith(QLatin1String("image/")))
        return true;
    const QMimeType t = QMimeDatabase().mimeTypeForName(type);
    for (const QString& a : typesAcceptes()) {
        // Inheritance admits subtypes: C source passes through text/plain. The octet-stream
        // fallback must match exactly, since it is the ancestor of nearly every file type and
        // would let them in.
        if (a == type || (t.isValid() && t.inherits(a) && a != QLatin1String("application/octet-stream")))
            return true;
    }
    return false;
}

void EtatVisionneuse::pincer(double grossissement) {
    // An anchor of 2 pinched by 1.5 gives 3; an anchor of 1 pinched by 0.4 stops at 0.6, then
    // finPincement() brings it back to 1.
    echelle = std::clamp(echelleAncree * grossissement, 0.6, 6.0);
}

void EtatVisionneuse::finPincement() {
    echelle = std::clamp(echelle, 1.0, 6.0);
    if (echelle == 1)
        decalage = {};
    echelleAncree = echelle;
    decalageAncre = decalage;
}

void EtatVisionneuse::glisser(QPointF translation) {
    if (echelle > 1)
        decalage = decalageAncre + translation;
}

bool EtatVisionneuse::finGlisse(QPointF translation) {
    if (echelle > 1) {
        decalageAncre = decalage;
        return false;
    }
    return translation.y() > 120;
}

void EtatVisionneuse::doubleClic() {
    echelle = echelle > 1 ? 1 : 2.5;
    if (echelle == 1)
        decalage = {};
    echelleAncree = echelle;
    decalageAncre = decalage;
}
