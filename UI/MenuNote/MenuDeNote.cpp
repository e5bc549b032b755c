/*
 * Opens the actions menu of a note and gives the actions the two callbacks that need a window:
 * asking where to save an export and taking the focus away. brancher fills them in on the actions
 * object, and ouvrir builds the menu from that same object.
 */
#include "UI/MenuNote/MenuDeNote.h"

#include "Plateforme/Fichiers/DialoguesDeFichiers.h"

#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

namespace MenuDeNote {

// `actions` is captured by reference and must outlive the menu, whose content is built from it by
// the callback.
QWidget* ouvrir(ActionsDeNote& actions, QWidget* vue, QPoint point) {
    PanneauDeMenu::Options options;
    options.largeur = 320;
    options.hauteurMax = 640;
    // L'entrée choisie part une fois le menu fermé.
    return Surgissants::menuAuPoint(vue, QStringLiteral("Plus d'actions"), point, options,
                                    [&actions](const Surgissants::Fermer& fermer) {
                                        return MenuQuorel::envelopper(actions.elementsDActions(), fermer);
                                    });
}

void brancher(ActionsDeNote& actions, QWidget* vue) {
    // The callbacks stay in `actions` and may outlast the view: the save dialog then opens without
    // a parent, and the focus is left alone.
    QPointer<QWidget> ici(vue);
    actions.choisirEmplacement = [ici](const QString& nom,
                                       const std::optional<ExportNote::TypeDeFichier>& type) -> std::optional<QString> {
        Plateforme::DemandeDEnregistrement demande;
        demande.titre = QStringLiteral("Exporter la note");
        demande.nom = nom;
        if (type) {
            demande.type = Plateforme::TypeDeFichiers::duFiltre(type->filtre);
            demande.extension = type->extension;
        }
        demande.dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return Plateforme::DialoguesDeFichiers::courant().enregistrer(demande, ici ? ici.data() : nullptr);
    };
    actions.gestes.oterLeFocus = [ici] {
        if (ici && ici->window() && ici->window()->focusWidget())
            ici->window()->focusWidget()->clearFocus();
    };
}

}  // namespace MenuDeNote
