/*
 * Asks the desktop's file manager over D-Bus to show a file, and opens the containing folder when
 * there is no bus or the call fails. The call is asynchronous, so its outcome is handled later by
 * the event loop.
 */
#include "Plateforme/Fichiers/GestionnaireDeFichiers.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <atomic>

namespace Plateforme {

namespace {
// Not owned; while null, the desktop version answers.
std::atomic<GestionnaireDeFichiers*> installe{nullptr};
}

GestionnaireDeFichiers& GestionnaireDeFichiers::courant() {
    static GestionnaireDuBureau bureau;
    GestionnaireDeFichiers* g = installe.load();
    return g ? *g : bureau;
}

void GestionnaireDeFichiers::installer(GestionnaireDeFichiers* gestionnaire) {
    installe.store(gestionnaire);
}

// An empty launcher is replaced here, so the rest of the class can call it without testing it.
GestionnaireDuBureau::GestionnaireDuBureau(Lanceur lanceur) : lanceur_(std::move(lanceur)) {
    if (!lanceur_)
        lanceur_ = [](const QString& programme, const QStringList& arguments) {
            return QProcess::startDetached(programme, arguments);
        };
}

void GestionnaireDuBureau::montrer(const QString& chemin) {
    const QFileInfo fichier(chemin);
    // Le dossier en adresse "file:" encodée : elle ne commence jamais par un tiret.
    const QString dossier = QUrl::fromLocalFile(fichier.absolutePath()).toString(QUrl::FullyEncoded);
    // Captures copies of the launcher and folder, not this object, because the reply may arrive
    // after it is destroyed.
    auto ouvrirLeDossier = [lanceur = lanceur_, dossier] { lanceur(QStringLiteral("xdg-open"), {dossier}); };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        ouvrirLeDossier();
        return;
    }
    QDBusMessage appel = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    appel << QStringList{QUrl::fromLocalFile(fichier.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    auto* attente = new QDBusPendingCallWatcher(bus.asyncCall(appel));
    QObject::connect(attente, &QDBusPendingCallWatcher::finished, attente,
                     [ouvrirLeDossier](QDBusPendingCallWatcher* w) {
                         if (QDBusPendingReply<> r = *w; r.isError())
                             ouvrirLeDossier();
                         // The watcher has no parent and frees itself; deleteLater is needed
                         // because its own signal is still being delivered.
                         w->deleteLater();
                     });
}

}  // namespace Plateforme
