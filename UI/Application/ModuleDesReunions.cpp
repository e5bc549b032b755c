/*
 * Finds the meetings module on disk, loads it and keeps the object its entry point returns, which
 * stands for the connected meetings. The path is fixed at construction, but nothing is loaded
 * before brancher().
 */
#include "UI/Application/ModuleDesReunions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>

Q_LOGGING_CATEGORY(lcModuleReunions, "fr.quorel.assistant.reunions")

QString ModuleDesReunions::cheminInstalle() {
    // Jamais un chemin venu de l'environnement.
    const QDir dossier(QCoreApplication::applicationDirPath());
    const QString voisin = dossier.filePath(QStringLiteral(QUOREL_MODULE_REUNIONS));
    if (QFileInfo::exists(voisin))
        return voisin;
    return QDir::cleanPath(dossier.filePath(QStringLiteral(QUOREL_MODULES_INSTALLES "/" QUOREL_MODULE_REUNIONS)));
}

ModuleDesReunions::ModuleDesReunions(QString chemin) : chemin_(std::move(chemin)) {}

// Defined here because the header only declares QObject, and unique_ptr needs the complete type to
// delete it.
ModuleDesReunions::~ModuleDesReunions() = default;

bool ModuleDesReunions::brancher() {
    if (tente_)
        return branche();
    // Set before loading, so a failure is final for this object: later calls return false without
    // trying again or logging twice.
    tente_ = true;
    QLibrary bibliotheque(chemin_);
    using Fabrique = QObject* (*)();
    auto fabrique = reinterpret_cast<Fabrique>(bibliotheque.resolve("quorel_brancher_les_reunions"));
    if (fabrique == nullptr) {
        qCWarning(lcModuleReunions).noquote() << "pas de réunions :" << bibliotheque.errorString();
        return false;
    }
    // Le module reste chargé jusqu'à la fin du processus.
    reunions_.reset(fabrique());
    qCDebug(lcModuleReunions) << "réunions branchées";
    return branche();
}
