#pragma once
// De petites aides des tests : un texte d'UTF-16, un texte optionnel, une tâche dont on ne garde
// pas la valeur, un entier d'un en-tête binaire, le contenu d'un fichier local.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace Tests {

inline QString Q(const char16_t* s) {
    return QString::fromUtf16(s);
}

inline std::optional<QString> t(const char* s) {
    return QString::fromUtf8(s);
}

template <typename T>
QCoro::Task<> sansValeur(QCoro::Task<T> tache) {
    co_await std::move(tache);
}

// Un entier de 32 bits petit-boutiste, à l'octet i.
inline std::uint32_t lire32(const QByteArray& o, int i) {
    return std::uint32_t(std::uint8_t(o[i])) | std::uint32_t(std::uint8_t(o[i + 1])) << 8 |
           std::uint32_t(std::uint8_t(o[i + 2])) << 16 | std::uint32_t(std::uint8_t(o[i + 3])) << 24;
}

inline QByteArray lireFichier(const QUrl& adresse) {
    QFile f(adresse.toLocalFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace Tests
