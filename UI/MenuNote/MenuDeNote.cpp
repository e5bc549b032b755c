#include "UI/MenuNote/MenuDeNote.h"

#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace MenuDeNote {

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

QString filtreDe(const std::optional<ExportNote::TypeDeFichier>& type) {
    return type ? type->filtre : QStringLiteral("Tous les fichiers (*)");
}

void brancher(ActionsDeNote& actions, QWidget* vue) {
    QPointer<QWidget> ici(vue);
    actions.choisirEmplacement = [ici](const QString& nom,
                                       const std::optional<ExportNote::TypeDeFichier>& type) -> std::optional<QString> {
        QFileDialog panneau(ici ? ici->window() : QApplication::activeWindow(), QStringLiteral("Exporter la note"));
        panneau.setAcceptMode(QFileDialog::AcceptSave);
        panneau.setFileMode(QFileDialog::AnyFile);
        panneau.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        panneau.setNameFilter(filtreDe(type));
        if (type)
            panneau.setDefaultSuffix(type->extension);
        panneau.selectFile(nom);
        if (panneau.exec() != QDialog::Accepted || panneau.selectedFiles().isEmpty())
            return std::nullopt;
        return panneau.selectedFiles().first();
    };
    actions.gestes.oterLeFocus = [ici] {
        if (ici && ici->window() && ici->window()->focusWidget())
            ici->window()->focusWidget()->clearFocus();
    };
}

}  // namespace MenuDeNote
