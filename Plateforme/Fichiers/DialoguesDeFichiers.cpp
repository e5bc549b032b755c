/*
 * Holds what the file dialogs have in common: parsing filters, choosing a starting directory and
 * finding the process-wide instance. The in-memory version logs each request and returns its
 * preset answer without showing anything.
 */
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <atomic>

namespace Plateforme {

namespace {
// Not owned: the installed object must outlive its use, and null restores the in-memory version.
std::atomic<DialoguesDeFichiers*> installees{nullptr};
}

TypeDeFichiers TypeDeFichiers::duFiltre(const QString& filtre) {
    // The last parenthesis is used so that a label may contain others: "Images (web) (*.png
    // *.gif)" gives "Images (web)" with two patterns.
    const qsizetype ouvrante = filtre.lastIndexOf(u'(');
    if (ouvrante < 0 || !filtre.endsWith(u')'))
        return {filtre.trimmed(), {QStringLiteral("*")}};
    const QString motifs = filtre.mid(ouvrante + 1, filtre.size() - ouvrante - 2);
    return {filtre.left(ouvrante).trimmed(), motifs.split(u' ', Qt::SkipEmptyParts)};
}

QString DialoguesDeFichiers::dossierDesTelechargements() {
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !dossier.isEmpty() && QFileInfo(dossier).isDir() ? dossier : QString();
}

QString DialoguesDeFichiers::dossierDeDepart(const QString& demande) {
    // The first candidate that is an existing directory wins; an empty or vanished one is skipped.
    for (const QString& dossier :
         {demande, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()})
        if (!dossier.isEmpty() && QFileInfo(dossier).isDir())
            return dossier;
    return QDir::rootPath();
}

DialoguesDeFichiers& DialoguesDeFichiers::courant() {
    static DialoguesDeFichiersEnMemoire memoire;
    DialoguesDeFichiers* d = installees.load();
    return d ? *d : memoire;
}

void DialoguesDeFichiers::installer(DialoguesDeFichiers* dialogues) {
    installees.store(dialogues);
}

QStringList DialoguesDeFichiersEnMemoire::ouvrir(const DemandeDOuverture& demande, QWidget*) {
    ouvertures.append(demande);
    return aOuvrir;
}

std::optional<QString> DialoguesDeFichiersEnMemoire::enregistrer(const DemandeDEnregistrement& demande, QWidget*) {
    enregistrements.append(demande);
    return aEnregistrer;
}

}  // namespace Plateforme
