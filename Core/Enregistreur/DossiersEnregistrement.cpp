#include "Core/Enregistreur/DossiersEnregistrement.h"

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

QString racineDEtat() {
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

}  // namespace

std::optional<QString> journaux() {
    if (poses().installes)
        return poses().journaux;
    return racineDEtat() + QStringLiteral("/Quorel");
}

std::optional<QString> audio() {
    if (poses().installes)
        return poses().audio;
    return racineDEtat() + QStringLiteral("/Quorel/reunions");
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

}  // namespace Enregistrement::DossiersEnregistrement
