/*
 * Computes the program's two per-user directories from the XDG variables and moves what an older
 * nested layout left behind. The path functions build strings with one shared helper and create
 * nothing on disk; only the migration makes directories, using those same paths as its targets.
 */
#include "Plateforme/DossiersPersonnels.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>

namespace Plateforme {

namespace {

Q_LOGGING_CATEGORY(lcDossiers, "quorel.dossiers")

const QString nom = QStringLiteral("Quorel");

// An unset, empty or relative variable falls back to the home directory: XDG_STATE_HOME=etat gives
// ~/.local/state, while /srv/x/ becomes /srv/x.
QString racine(const char* variable, const QString& parDefaut) {
    const QString xdg = qEnvironmentVariable(variable);
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + parDefaut;
}

// Un dossier qu'il faut créer l'est pour le seul utilisateur.
bool preparer(const QString& chemin) {
    // A directory that already exists keeps its permissions.
    if (QFileInfo(chemin).isDir())
        return true;
    return QDir().mkpath(chemin) &&
           QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

QString dossierDesDonnees() {
    return racine("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QLatin1Char('/') + nom;
}

QString dossierDEtat() {
    return racine("XDG_STATE_HOME", QStringLiteral("/.local/state")) + QLatin1Char('/') + nom;
}

int rangerLesDossiersDesVersionsPrecedentes() {
    const QString donnees = dossierDesDonnees();
    const QString ancien = donnees + QLatin1Char('/') + nom;
    const QFileInfo info(ancien);
    if (!info.isDir() || info.isSymLink())
        return 0;
    int restees = 0;
    const QDir dossier(ancien);
    // Hidden and System also list dotfiles and broken links, so they are moved or counted too.
    const auto entrees = dossier.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entree : entrees) {
        const bool plantages = entree.fileName() == u"plantages";
        const QString parent = plantages ? dossierDEtat() : donnees;
        const QString cible = parent + QLatin1Char('/') + entree.fileName();
        // exists() suit les liens : un lien cassé à la place compte aussi.
        const bool prise = QFileInfo(cible).exists() || QFileInfo(cible).isSymLink();
        // The rename comes last, once the target is free and its parent exists. An entry itself
        // named "Quorel" would target the old directory, so it stays and is counted.
        if (prise || !preparer(parent) || !QDir().rename(entree.absoluteFilePath(), cible)) {
            qCWarning(lcDossiers).noquote() << "laissé à sa place :" << entree.absoluteFilePath();
            ++restees;
        }
    }
    if (restees == 0)
        QDir().rmdir(ancien);
    return restees;
}

}  // namespace Plateforme
