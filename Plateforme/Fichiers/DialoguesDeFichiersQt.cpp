/*
 * Turns the open and save requests into modal QFileDialog boxes. Each call builds a fresh dialog,
 * sets its mode, directory and filters, and returns only once the user has answered.
 */
#include "Plateforme/Fichiers/DialoguesDeFichiersQt.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace Plateforme {

namespace {

// Without a parent the active window is used; that may be null too, and the dialog then has no
// parent.
QWidget* fenetreDe(QWidget* parent) {
    return parent ? parent->window() : QApplication::activeWindow();
}

}  // namespace

// Mirrors TypeDeFichiers::duFiltre: "Images" with *.png and *.gif gives "Images (*.png *.gif)".
QString DialoguesDeFichiersQt::filtre(const TypeDeFichiers& type) {
    return type.libelle + QStringLiteral(" (") + type.motifs.join(u' ') + u')';
}

QStringList DialoguesDeFichiersQt::ouvrir(const DemandeDOuverture& demande, QWidget* parent) {
    QFileDialog boite(fenetreDe(parent), demande.titre);
    boite.setAcceptMode(QFileDialog::AcceptOpen);
    boite.setFileMode(demande.plusieurs ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    boite.setDirectory(dossierDeDepart());
    QStringList filtres;
    for (const TypeDeFichiers& t : demande.types)
        filtres.append(filtre(t));
    // With no types, the dialog keeps its default filter, which accepts all files.
    if (!filtres.isEmpty())
        boite.setNameFilters(filtres);
    if (boite.exec() != QDialog::Accepted)
        return {};
    return boite.selectedFiles();
}

std::optional<QString> DialoguesDeFichiersQt::enregistrer(const DemandeDEnregistrement& demande, QWidget* parent) {
    QFileDialog boite(fenetreDe(parent), demande.titre);
    boite.setAcceptMode(QFileDialog::AcceptSave);
    boite.setFileMode(QFileDialog::AnyFile);
    boite.setDirectory(dossierDeDepart(demande.dossier));
    boite.setNameFilter(demande.type ? filtre(*demande.type) : QStringLiteral("Tous les fichiers (*)"));
    // The suffix completes only a name typed without one: with "pdf", "note" becomes "note.pdf".
    if (!demande.extension.isEmpty())
        boite.setDefaultSuffix(demande.extension);
    boite.selectFile(demande.nom);
    if (boite.exec() != QDialog::Accepted || boite.selectedFiles().isEmpty())
        return std::nullopt;
    return boite.selectedFiles().first();
}

}  // namespace Plateforme
