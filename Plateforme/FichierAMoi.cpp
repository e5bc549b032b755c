/*
 * Reads a small regular file whole, or renames an unusable one aside. Reading opens first, then
 * checks type and size on the descriptor, and hands out bytes only after every check has passed.
 * The two functions share no state: the caller decides whether an unreadable file is then moved.
 */
#include "Plateforme/FichierAMoi.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace FichierAMoi {

namespace {

// Closes the descriptor on every return path of the reader. Copying is deleted because two owners
// would close the same number twice.
class Descripteur {
public:
    explicit Descripteur(int fd) : fd_(fd) {}
    ~Descripteur() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

Lecture lire(const QString& chemin, qint64 limite, Liens liens) {
    int drapeaux = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (liens == Liens::refuses)
        drapeaux |= O_NOFOLLOW;
    const Descripteur d(::open(QFile::encodeName(chemin).constData(), drapeaux));
    // Only a missing path is "absent". A refused link fails with ELOOP and so counts as
    // unreadable.
    if (d.fd() < 0)
        return {errno == ENOENT ? Etat::absent : Etat::illisible, {}};
    struct stat etat {};
    // Checking the descriptor rather than the path means the file examined is the one read, even
    // if the path is replaced meanwhile.
    if (::fstat(d.fd(), &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_size > limite)
        return {Etat::illisible, {}};
    QByteArray octets;
    // A 10-byte file gets an 11-byte buffer: reading 11 shows growth and is rejected, reading 8 is
    // accepted and truncated to 8.
    octets.resize(qsizetype(etat.st_size) + 1);
    qint64 lus = 0;
    // Un octet de plus que la taille vue : un fichier qui a grandi se voit.
    while (lus < octets.size()) {
        const ssize_t n = ::read(d.fd(), octets.data() + lus, size_t(octets.size() - lus));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {Etat::illisible, {}};
        if (n == 0)
            break;
        lus += n;
    }
    if (lus > limite || lus > etat.st_size)
        return {Etat::illisible, {}};
    octets.truncate(qsizetype(lus));
    return {Etat::lu, std::move(octets)};
}

std::optional<QString> mettreDeCote(const QString& chemin) {
    const QByteArray source = QFile::encodeName(chemin);
    const QString base = chemin + QStringLiteral(".illisible-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Only a taken name moves on to the next one, from base and base-2 up to base-1000; another
    // error ends the search.
    for (int n = 1; n <= 1000; ++n) {
        const QString cote = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const QByteArray cible = QFile::encodeName(cote);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, cible.constData(), RENAME_NOREPLACE) == 0) {
            ::chmod(cible.constData(), 0600);
            return cote;
        }
        if (errno == EEXIST)
            continue;
        // Un système de fichiers sans renommage exclusif : le nom libre se cherche avant.
        if (errno == EINVAL && !QFileInfo::exists(cote) && ::rename(source.constData(), cible.constData()) == 0) {
            ::chmod(cible.constData(), 0600);
            return cote;
        }
        break;
    }
    return std::nullopt;
}

}  // namespace FichierAMoi
