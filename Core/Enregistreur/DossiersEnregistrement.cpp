#include "Core/Enregistreur/DossiersEnregistrement.h"
#include "Plateforme/DossiersPersonnels.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace Enregistrement::DossiersEnregistrement {

namespace {

struct Poses {
    bool installes = false;
    std::optional<QString> journaux;
    std::optional<QString> audio;
};

Poses& poses() {
    static Poses p;
    return p;
}

// Le code de synchronisation d'une trame, à pas de bloc fixe ou variable.
bool estUneSynchro(const QByteArray& octets, qsizetype i) {
    return i + 1 < octets.size() && quint8(octets[i]) == 0xFF && (quint8(octets[i + 1]) & 0xFE) == 0xF8;
}

// CRC-16 des trames : polynôme x^16 + x^15 + x^2 + 1, de zéro, bit de poids fort d'abord.
quint16 crc16(quint16 crc, quint8 octet) {
    crc ^= quint16(octet) << 8;
    for (int b = 0; b < 8; ++b)
        crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x8005) : quint16(crc << 1);
    return crc;
}

}  // namespace

std::optional<QString> journaux() {
    if (poses().installes)
        return poses().journaux;
    return Plateforme::dossierDEtat();
}

std::optional<QString> audio() {
    if (poses().installes)
        return poses().audio;
    return Plateforme::dossierDEtat() + QStringLiteral("/reunions");
}

bool dossierPrive(const QString& chemin) {
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath()))
        return false;
    struct stat s {};
    const QByteArray nom = QFile::encodeName(chemin);
    if (::lstat(nom.constData(), &s) != 0 && (::mkdir(nom.constData(), 0700) != 0 || ::lstat(nom.constData(), &s) != 0))
        return false;
    if (!S_ISDIR(s.st_mode) || s.st_uid != ::getuid())
        return false;
    return (s.st_mode & 0777) == 0700 || ::chmod(nom.constData(), 0700) == 0;
}

void installer(std::optional<QString> journaux, std::optional<QString> audio) {
    poses() = {true, std::move(journaux), std::move(audio)};
}

void remettre() {
    poses() = {};
}

bool estUnNomDeSon(const QString& nom) {
    static const QRegularExpression forme(QStringLiteral(
        "^quorel-reunion-[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\.flac$"));
    return forme.match(nom).hasMatch();
}

QString sonPourLeJournal(const QString& chemin) {
    const auto racine = journaux();
    if (!racine || !sonDuJournal(chemin))
        return chemin;
    return QDir(*racine).relativeFilePath(QFileInfo(chemin).absoluteFilePath());
}

std::optional<QString> sonDuJournal(const QString& ecrit) {
    const auto racine = journaux();
    if (ecrit.isEmpty() || !racine)
        return std::nullopt;
    const QFileInfo info(QDir::isAbsolutePath(ecrit) ? ecrit : QDir(*racine).filePath(ecrit));
    if (!estUnNomDeSon(info.fileName()))
        return std::nullopt;
    const QString parent = QDir::cleanPath(info.absolutePath());
    QStringList nos{QDir::cleanPath(*racine)};
    if (const auto a = audio())
        nos.prepend(QDir::cleanPath(*a));
    if (nos.contains(parent))
        return QDir(parent).filePath(info.fileName());
    if (!QDir::isAbsolutePath(ecrit))
        return std::nullopt;
    for (const QString& dossier : nos)
        if (const QString chemin = QDir(dossier).filePath(info.fileName()); QFileInfo(chemin).isFile())
            return chemin;
    return std::nullopt;
}

bool tientUneTrame(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Une trame de ce son (mono, 16 bits, 4 096 échantillons) tient sous 9 Kio :
    // la première se juge sur les premiers Kio après les métadonnées.
    constexpr qint64 lu = 64 * 1024;
    QByteArray octets = f.read(4);
    if (octets != QByteArrayLiteral("fLaC"))
        return false;
    for (bool dernier = false; !dernier;) {
        const QByteArray entete = f.read(4);
        if (entete.size() < 4)
            return false;
        dernier = quint8(entete[0]) & 0x80;
        const qint64 taille = (qint64(quint8(entete[1])) << 16) | (quint8(entete[2]) << 8) | quint8(entete[3]);
        if (!f.seek(f.pos() + taille) || f.pos() > f.size())
            return false;
    }
    octets = f.read(lu);
    if (!estUneSynchro(octets, 0))
        return false;
    // La fin de la trame : deux octets qui portent le CRC-16 de tout ce qui les
    // précède depuis la synchro, là où le fichier finit ou une autre trame commence.
    quint16 crc = 0;
    constexpr qsizetype enteteMinimal = 6;
    for (qsizetype fin = 2; fin < octets.size(); ++fin) {
        crc = crc16(crc, quint8(octets[fin - 2]));
        if (fin + 1 < enteteMinimal)
            continue;
        const qsizetype apres = fin + 1;
        const quint16 porte = quint16((quint8(octets[fin - 1]) << 8) | quint8(octets[fin]));
        // La trame suivante peut être coupée dès son premier octet.
        const bool finDuFichier =
            f.atEnd() && (apres == octets.size() || (apres + 1 == octets.size() && quint8(octets[apres]) == 0xFF));
        if (porte == crc && (finDuFichier || estUneSynchro(octets, apres)))
            return true;
    }
    return false;
}

}  // namespace Enregistrement::DossiersEnregistrement
