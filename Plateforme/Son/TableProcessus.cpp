#include "TableProcessus.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <unistd.h>

#include <climits>
#include <string>

namespace Plateforme {

namespace {

QByteArray lireFichier(const QString& chemin, qint64 maximum = 16384) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(maximum);
}

QString lienDe(std::int32_t pid) {
    char tampon[PATH_MAX];
    const std::string lien = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = readlink(lien.c_str(), tampon, sizeof tampon - 1);
    if (n <= 0)
        return {};
    return QString::fromLocal8Bit(tampon, static_cast<qsizetype>(n));
}

}  // namespace

QString TableProcessusLinux::idDepuisGroupe(const QString& cgroup) {
    const QStringList lignes = cgroup.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& ligne : lignes) {
        const QStringList segments = ligne.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
            QString s = it->trimmed();
            if (!s.startsWith(QLatin1String("app-")))
                continue;
            s.remove(0, 4);
            QStringList parties;
            if (s.endsWith(QLatin1String(".scope"))) {
                s.chop(6);
                parties = s.split(QLatin1Char('-'));
                if (parties.size() < 2)
                    continue;
                parties.removeLast();  // l'aléa
            } else if (s.endsWith(QLatin1String(".service"))) {
                s.chop(8);
                const int arobase = s.indexOf(QLatin1Char('@'));
                if (arobase >= 0)
                    s.truncate(arobase);
                parties = s.split(QLatin1Char('-'));
            } else {
                continue;
            }
            // Les tirets d'un identifiant sont échappés ; un tiret nu sépare le lanceur.
            QString id = parties.size() >= 2 ? parties[1] : parties.value(0);
            id.replace(QLatin1String("\\x2d"), QLatin1String("-"));
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
}

std::optional<InfoSysteme> TableProcessusLinux::lire(std::int32_t pid) const {
    if (pid <= 0)
        return std::nullopt;
    const QString racine = QStringLiteral("/proc/%1/").arg(pid);
    const QByteArray stat = lireFichier(racine + QLatin1String("stat"));
    const int ouvrante = stat.indexOf('('), fermante = stat.lastIndexOf(')');
    if (ouvrante < 0 || fermante < ouvrante)
        return std::nullopt;
    // Après le nom : état (3e champ), parent (4e), …, naissance (22e).
    const QList<QByteArray> champs = stat.mid(fermante + 2).split(' ');
    if (champs.size() < 20)
        return std::nullopt;
    InfoSysteme info;
    info.pid = pid;
    info.nom = QString::fromUtf8(stat.mid(ouvrante + 1, fermante - ouvrante - 1));
    const int parent = champs[1].toInt();
    if (parent >= 1)
        info.parent = parent;
    const long tops = sysconf(_SC_CLK_TCK);
    info.naissance = champs[19].toULongLong() * 1000000ull / std::uint64_t(tops > 0 ? tops : 100);
    info.executable = lienDe(pid);
    info.idApplication = idDepuisGroupe(QString::fromUtf8(lireFichier(racine + QLatin1String("cgroup"))));
    return info;
}

std::optional<InfoSysteme> TableProcessusEnMemoire::lire(std::int32_t pid) const {
    auto it = table_.find(pid);
    if (it == table_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace Plateforme
