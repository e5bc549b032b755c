/*
 * Gives an image source a text identifier and a hash, and decodes a "data:" address by cutting it
 * at the first comma and reading the rest as Base64.
 */
#include "SourceImage.h"

#include "Images.h"

QString SourceImage::id() const {
    if (genre == Genre::distante)
        return QStringLiteral("p:") + texte;
    return QStringLiteral("d:") + texte.left(64) + QString::number(texte.size());
}

std::optional<QImage> SourceImage::decoderDonnees(const QString& texte) {
    const qsizetype virgule = texte.indexOf(u',');
    if (virgule < 0)
        return std::nullopt;
    const QByteArray base64 = texte.mid(virgule + 1).toLatin1();
    // Base64 strict : rembourrage complet, tout caractère hors de l'alphabet
    // (espaces et retours compris) fait échouer le décodage.
    if (base64.size() % 4 != 0)
        return std::nullopt;
    const auto r = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (r.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return Images::decoder(r.decoded);
}

size_t qHash(const SourceImage& s, size_t graine) noexcept {
    // Hashes the same two fields that the defaulted == compares, so equal sources get equal
    // hashes, as QHash requires.
    return qHashMulti(graine, s.genre == SourceImage::Genre::distante, s.texte);
}
