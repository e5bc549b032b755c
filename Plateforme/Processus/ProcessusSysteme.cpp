#include "ProcessusSysteme.h"

#include "Plateforme/Son/TableProcessus.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QXmlStreamReader>

#include <algorithm>

#include <sys/stat.h>

namespace Plateforme {

namespace {

// L'instant de démarrage de la machine, en secondes depuis 1970 (« btime »).
std::uint64_t demarrage() {
    static const std::uint64_t btime = [] {
        QFile f(QStringLiteral("/proc/stat"));
        if (!f.open(QIODevice::ReadOnly))
            return std::uint64_t{0};
        for (const QByteArray& ligne : f.readAll().split('\n'))
            if (ligne.startsWith("btime "))
                return std::uint64_t(ligne.mid(6).trimmed().toULongLong());
        return std::uint64_t{0};
    }();
    return btime;
}

}  // namespace

std::vector<std::int32_t> ProcessusLinux::pids() const {
    std::vector<std::int32_t> liste;
    for (const QString& nom : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = nom.toInt(&ok);
        if (ok && pid > 0)
            liste.push_back(pid);
    }
    std::sort(liste.begin(), liste.end());
    return liste;
}

std::optional<ProcessusVu> ProcessusLinux::lire(std::int32_t pid) const {
    const auto info = TableProcessusLinux().lire(pid);
    if (!info)
        return std::nullopt;
    ProcessusVu p;
    p.pid = pid;
    p.debut = demarrage() * 1000000ull + info->naissance;
    p.executable = info->executable;
    p.idApplication = info->idApplication;
    struct stat s {};
    if (::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &s) != 0)
        return std::nullopt;
    p.uid = s.st_uid;
    QFile infoFlatpak(QStringLiteral("/proc/%1/root/.flatpak-info").arg(pid));
    if (infoFlatpak.open(QIODevice::ReadOnly)) {
        for (const QByteArray& ligne : infoFlatpak.read(65536).split('\n'))
            if (ligne.startsWith("name=")) {
                p.flatpak = QString::fromUtf8(ligne.mid(5).trimmed());
                break;
            }
    }
    return p;
}

std::optional<FichierSysteme> ProcessusLinux::fichier(const QString& chemin) const {
    struct stat s {};
    if (::lstat(QFile::encodeName(chemin).constData(), &s) != 0)
        return std::nullopt;
    return FichierSysteme{s.st_uid, static_cast<std::uint32_t>(s.st_mode & 07777), S_ISREG(s.st_mode)};
}

std::optional<QString> versionAppStream(const QByteArray& xml) {
    QXmlStreamReader lecteur(xml);
    bool dansLesPublications = false;
    while (!lecteur.atEnd()) {
        lecteur.readNext();
        if (lecteur.isEndElement() && lecteur.name() == u"releases")
            dansLesPublications = false;
        if (!lecteur.isStartElement())
            continue;
        if (lecteur.name() == u"releases")
            dansLesPublications = true;
        else if (dansLesPublications && lecteur.name() == u"release") {
            const QString v = lecteur.attributes().value(QStringLiteral("version")).toString().trimmed();
            return v.isEmpty() ? std::nullopt : std::optional(v);
        }
    }
    return std::nullopt;
}

std::optional<QString> ProcessusLinux::version(const ProcessusVu& p, const QString& id, const QString& flatpak) const {
    // Des identifiants du tableau des applications, jamais un chemin.
    const auto sur = [](const QString& x) {
        if (x.isEmpty() || x.contains(u"..") || x.size() > 255)
            return false;
        return std::all_of(x.begin(), x.end(),
                           [](QChar c) { return c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_'; });
    };
    QStringList chemins;
    if (!flatpak.isEmpty()) {
        if (!sur(flatpak))
            return std::nullopt;
        const QString racine = QStringLiteral("/proc/%1/root/app/share/").arg(p.pid);
        chemins << racine + u"metainfo/"_qs + flatpak + u".metainfo.xml"_qs
                << racine + u"metainfo/"_qs + flatpak + u".appdata.xml"_qs
                << racine + u"appdata/"_qs + flatpak + u".appdata.xml"_qs;
    } else {
        const QString nom = id.endsWith(u".desktop") ? id.chopped(8) : id;
        if (!sur(nom))
            return std::nullopt;
        for (const QString& dossier : {u"/usr/share/metainfo/"_qs, u"/usr/share/appdata/"_qs})
            for (const QString& suffixe : {u".metainfo.xml"_qs, u".appdata.xml"_qs})
                chemins << dossier + nom + suffixe;
    }
    for (const QString& chemin : chemins) {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Des métadonnées tiennent en bien moins d'un mébioctet.
        if (const auto v = versionAppStream(f.read(1 << 20)))
            return v;
    }
    return std::nullopt;
}

std::vector<std::int32_t> ProcessusEnMemoire::pids() const {
    std::vector<std::int32_t> liste;
    for (const auto& [pid, p] : processus_)
        liste.push_back(pid);
    return liste;
}

std::optional<ProcessusVu> ProcessusEnMemoire::lire(std::int32_t pid) const {
    const auto it = processus_.find(pid);
    if (it == processus_.end())
        return std::nullopt;
    ProcessusVu vu = it->second;
    if (const auto s = suivants_.find(pid); s != suivants_.end()) {
        processus_[pid] = s->second;
        suivants_.erase(s);
    }
    return vu;
}

std::optional<FichierSysteme> ProcessusEnMemoire::fichier(const QString& chemin) const {
    const auto it = fichiers_.find(chemin);
    if (it == fichiers_.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> ProcessusEnMemoire::version(const ProcessusVu& p, const QString&, const QString&) const {
    const auto it = versions_.find(p.pid);
    if (it == versions_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace Plateforme
