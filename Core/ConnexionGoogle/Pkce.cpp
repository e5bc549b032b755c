/*
 * Draws a random verifier and derives its S256 challenge, both in unpadded base64url so they fit
 * in a URL without escaping.
 */
#include "Pkce.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>

#include <array>

namespace Pkce {

namespace {
QString base64url(const QByteArray& octets) {
    return QString::fromLatin1(octets.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
}  // namespace

QString defiDe(const QString& verificateur) {
    // Hashes the verifier's text, not the bytes it encodes; the 32-byte digest gives 43 characters
    // once padding is dropped.
    return base64url(QCryptographicHash::hash(verificateur.toUtf8(), QCryptographicHash::Sha256));
}

Paire paire() {
    // QRandomGenerator::system() tire du générateur cryptographique du système.
    std::array<quint32, 12> mots{};
    QRandomGenerator::system()->fillRange(mots.data(), mots.size());
    // 12 words of 4 bytes make 48 bytes, a multiple of 3, hence exactly 64 characters.
    const QByteArray octets(reinterpret_cast<const char*>(mots.data()), 48);
    const QString verificateur = base64url(octets);
    return {verificateur, defiDe(verificateur)};
}

}  // namespace Pkce
