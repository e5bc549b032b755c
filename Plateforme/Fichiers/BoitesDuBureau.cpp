/*
 * Prepares Qt's own dialogs: extra launch arguments select the portal theme before the application
 * object exists, then a translator is installed once it does. The argument object owns the strings
 * that argv points into.
 */
#include "Plateforme/Fichiers/BoitesDuBureau.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTranslator>

#include <cstring>

namespace Plateforme {

namespace {

Q_LOGGING_CATEGORY(journalBoites, "fr.quorel.assistant.boites")

bool themeDuPortailPresent() {
    const QDir extensions(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes"));
    return QFileInfo::exists(extensions.filePath(QStringLiteral("libqxdgdesktopportal.so")));
}

}  // namespace

ArgumentsDesBoites::ArgumentsDesBoites(int argc, char** argv) {
    bool themeChoisi = qEnvironmentVariableIsSet("QT_QPA_PLATFORMTHEME");
    for (int i = 0; i < argc; ++i) {
        textes_.emplace_back(argv[i]);
        if (std::strcmp(argv[i], "-platformtheme") == 0 || std::strcmp(argv[i], "--platformtheme") == 0)
            themeChoisi = true;
    }
    portail_ = !themeChoisi && themeDuPortailPresent();
    if (portail_) {
        // The pair goes right after the program name: {app, x} becomes {app, -platformtheme,
        // xdgdesktopportal, x}.
        textes_.insert(textes_.begin() + (textes_.empty() ? 0 : 1),
                       {std::string("-platformtheme"), std::string("xdgdesktopportal")});
    }
    // Pointers are taken only once the list is final, since an insertion can move the strings and
    // leave earlier pointers dangling.
    for (std::string& t : textes_)
        pointeurs_.push_back(t.data());
    // Counted before the closing null pointer is added, as argv convention requires.
    argc_ = int(pointeurs_.size());
    pointeurs_.push_back(nullptr);
}

bool traduireLesBoitesDeQt(QCoreApplication& application) {
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The application owns the translator, which must outlive this call because Qt keeps only its
    // pointer.
    auto* traduction = new QTranslator(&application);
    if (!traduction->load(QStringLiteral("qtbase_fr"), dossier)) {
        qCWarning(journalBoites) << "les boîtes de Qt restent en anglais : qtbase_fr.qm manque dans" << dossier;
        delete traduction;
        return false;
    }
    return QCoreApplication::installTranslator(traduction);
}

}  // namespace Plateforme
