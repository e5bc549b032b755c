#include "UI/Application/ModuleDuProgramme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <algorithm>
#include <iterator>

// De Qt, sans en-tête public : le contexte commun des contextes OpenGL.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* contexte);

Q_LOGGING_CATEGORY(lcModules, "fr.quorel.assistant.modules")

const ModuleDuProgramme::Description ModuleDuProgramme::reunions{QUOREL_MODULE_REUNIONS, "quorel_brancher_les_reunions",
                                                                 "pas de réunions", "réunions branchées"};
const ModuleDuProgramme::Description ModuleDuProgramme::notes{QUOREL_MODULE_NOTES, "quorel_brancher_les_notes",
                                                              "pas de pages de note", "pages de note branchées", true};

namespace {

// Le moteur web lit ses options à sa première page : sans GPU, il rend en logiciel.
void moteurWebSansGPU() {
    QByteArray options = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (options.split(' ').contains("--disable-gpu"))
        return;
    options = (options.trimmed() + " --disable-gpu").trimmed();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", options);
}

// Le nom du rendu OpenGL du contexte, lu sur une surface hors écran.
QByteArray nomDuRendu(QOpenGLContext& contexte) {
    QOffscreenSurface surface;
    surface.setFormat(contexte.format());
    surface.create();
    if (!contexte.makeCurrent(&surface))
        return {};
    const auto* nom = reinterpret_cast<const char*>(contexte.functions()->glGetString(GL_RENDERER));
    QByteArray rendu(nom ? nom : "");
    contexte.doneCurrent();
    return rendu;
}

// Sans GPU, la fenêtre qui tient une page web la recomposerait en entier, en
// OpenGL logiciel, à chaque image du moindre rectangle : la page se peint
// alors comme le reste de la fenêtre, sans texture, et seuls les rectangles
// changés partent à l'écran. Un choix de l'utilisateur reste le sien.
void pagesSansTexture() {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

}  // namespace

bool ModuleDuProgramme::renduLogiciel(const QByteArray& nomDuRendu) {
    static constexpr const char* logiciels[] = {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR"};
    return std::any_of(std::begin(logiciels), std::end(logiciels),
                       [&](const char* l) { return nomDuRendu.contains(l); });
}

void ModuleDuProgramme::partagerLesContextesGL() {
    if (QOpenGLContext::globalShareContext())
        return;
    auto* contexte = new QOpenGLContext(QCoreApplication::instance());
    // Hors écran, le moteur tomberait en préparant son OpenGL : il n'en a pas.
    const bool horsEcran = QGuiApplication::platformName() == u"offscreen";
    if (horsEcran || !contexte->create()) {
        moteurWebSansGPU();
    } else if (const QByteArray rendu = nomDuRendu(*contexte); renduLogiciel(rendu)) {
        qCDebug(lcModules).noquote() << QStringLiteral("OpenGL rendu par le processeur (%1) : pages sans texture")
                                            .arg(QString::fromUtf8(rendu));
        moteurWebSansGPU();
        pagesSansTexture();
    }
    // Même sans OpenGL, le moteur lit le format du contexte commun : un
    // contexte non valide lui dit de rendre sans.
    qt_gl_set_global_share_context(contexte);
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
