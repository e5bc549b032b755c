#include "UI/Application/ModuleDuProgramme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtGui/QOpenGLContext>

// De Qt, sans en-tête public : le contexte commun des contextes OpenGL.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* contexte);

Q_LOGGING_CATEGORY(lcModules, "fr.quorel.assistant.modules")

const ModuleDuProgramme::Description ModuleDuProgramme::reunions{QUOREL_MODULE_REUNIONS, "quorel_brancher_les_reunions",
                                                                 "pas de réunions", "réunions branchées"};
const ModuleDuProgramme::Description ModuleDuProgramme::notes{QUOREL_MODULE_NOTES, "quorel_brancher_les_notes",
                                                              "pas de pages de note", "pages de note branchées", true};

void ModuleDuProgramme::partagerLesContextesGL() {
    if (QOpenGLContext::globalShareContext())
        return;
    auto* contexte = new QOpenGLContext(QCoreApplication::instance());
    if (contexte->create())
        qt_gl_set_global_share_context(contexte);
    else
        delete contexte;
}

QString ModuleDuProgramme::cheminInstalle(const char* fichier) {
    // Jamais un chemin venu de l'environnement.
    const QDir dossier(QCoreApplication::applicationDirPath());
    const QString voisin = dossier.filePath(QString::fromUtf8(fichier));
    if (QFileInfo::exists(voisin))
        return voisin;
    return QDir::cleanPath(dossier.filePath(QStringLiteral(QUOREL_MODULES_INSTALLES "/") + QString::fromUtf8(fichier)));
}

ModuleDuProgramme::ModuleDuProgramme(Description description, QString chemin)
    : description_(description), chemin_(chemin.isEmpty() ? cheminInstalle(description.fichier) : std::move(chemin)) {}

ModuleDuProgramme::~ModuleDuProgramme() = default;

bool ModuleDuProgramme::brancher(QObject* contexte) {
    if (tente_)
        return branche();
    tente_ = true;
    // Le moteur web vérifie le contexte commun dès qu'il est chargé.
    if (description_.contextesGLPartages)
        partagerLesContextesGL();
    QLibrary bibliotheque(chemin_);
    using PointDEntree = QObject* (*)(QObject*);
    auto entree = reinterpret_cast<PointDEntree>(bibliotheque.resolve(description_.pointDEntree));
    if (entree == nullptr) {
        qCWarning(lcModules).noquote() << QString::fromUtf8(description_.absence) + QStringLiteral(" :")
                                       << bibliotheque.errorString();
        return false;
    }
    // Le module reste chargé jusqu'à la fin du processus.
    branchement_.reset(entree(contexte));
    if (!branchement_) {
        qCWarning(lcModules).noquote() << QString::fromUtf8(description_.absence) + QStringLiteral(" :")
                                       << description_.pointDEntree << QStringLiteral("n'a rien branché");
        return false;
    }
    qCDebug(lcModules).noquote() << QString::fromUtf8(description_.branche);
    return true;
}
