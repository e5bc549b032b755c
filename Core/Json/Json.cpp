#include "Json.h"
#include "Echappement.h"
#include "Profondeur.h"

#include <cstdint>
#include <cstring>

namespace Json {

namespace {

// Vrai si l'une des quatre unités UTF-16 est dans D800–DFFF.
bool quatreAvecSubstitution(const QChar* d) {
    std::uint64_t w;
    std::memcpy(&w, d, sizeof w);
    const std::uint64_t x = (w & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
    return ((x - 0x0001000100010001ULL) & ~x & 0x8000800080008000ULL) != 0;
}

}  // namespace

std::string versUtf8(const QString& texte) {
    // QString::toUtf8 remplace déjà une moitié de paire isolée ; on le fait
    // nous-mêmes pour ne pas dépendre de ce détail.
    QString propre;
    const QChar* d = texte.constData();
    const qsizetype n = texte.size();
    bool toucher = false;
    for (qsizetype i = 0; i < n; ++i) {
        // Quatre unités d'un coup tant qu'aucune n'est une moitié de paire.
        while (i + 4 <= n && !quatreAvecSubstitution(d + i))
            i += 4;
        if (i == n)
            break;
        const QChar c = d[i];
        if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            toucher = true;
            break;
        }
    }
    if (!toucher) {
        const QByteArray u = texte.toUtf8();
        return std::string(u.constData(), static_cast<std::size_t>(u.size()));
    }
    propre.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            propre.append(c);
            propre.append(d[++i]);
        } else if (c.isSurrogate()) {
            propre.append(QChar(0xFFFD));
        } else {
            propre.append(c);
        }
    }
    const QByteArray u = propre.toUtf8();
    return std::string(u.constData(), static_cast<std::size_t>(u.size()));
}

QString depuisUtf8(const std::string& texte) {
    return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size()));
}

namespace detail {

void echec(const char* attendu, const Valeur& v) {
    throw ErreurDecodage(std::string(attendu) + " était attendu, pas " + v.type_name());
}

void cleManquante(const char* cle) {
    throw ErreurDecodage(std::string("clé manquante « ") + cle + " »");
}

void dansChamp(const char* cle, const ErreurDecodage& e) {
    throw ErreurDecodage(std::string(cle) + " : " + e.what());
}

void dansElement(std::size_t i, const ErreurDecodage& e) {
    throw ErreurDecodage("[" + std::to_string(i) + "] : " + e.what());
}

}  // namespace detail

Valeur lire(const QByteArray& octets) {
    if (!profondeurAdmise(octets))
        throw ErreurDecodage("JSON trop imbriqué");
    try {
        return Valeur::parse(octets.constBegin(), octets.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw ErreurDecodage(std::string("JSON illisible : ") + e.what());
    }
}

std::optional<Valeur> essayerDeLire(const QByteArray& octets) {
    try {
        return lire(octets);
    } catch (const ErreurDecodage&) {
        return std::nullopt;
    }
}

QByteArray ecrire(const Valeur& v) {
    try {
        QByteArray rapide;
        if (ecrireCompact(v, rapide))
            return rapide;
        // Un texte UTF-8 invalide : dump() lève son erreur.
        const std::string s = v.dump();
        return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    } catch (const nlohmann::json::exception& e) {
        throw ErreurEncodage(e.what());
    }
}

}  // namespace Json
