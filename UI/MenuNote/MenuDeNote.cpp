#include "UI/MenuNote/MenuDeNote.h"

#include "Plateforme/Fichiers/DialoguesDeFichiers.h"

#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/VoletDeMenu.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace MenuDeNote {

QWidget* ouvrir(ActionsDeNote& actions, QWidget* vue, QPoint point) {
    QWidget* fenetre = Surgissants::creer(vue, QStringLiteral("Plus d'actions"));
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    auto* pile = new QVBoxLayout(fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> moi(fenetre);
    // L'entrée choisie part une fois le menu fermé.
    const VoletDeMenu::Fermer fermer = [moi](std::function<void()> puis) {
        if (moi)
            moi->close();
        if (puis)
            QTimer::singleShot(0, qApp, std::move(puis));
    };
    PanneauDeMenu::Options options;
    options.largeur = 320;
    options.hauteurMax = 640;
    options.fermer = [moi] {
        if (moi)
            moi->close();
    };
    auto* panneau = new PanneauDeMenu(MenuQuorel::envelopper(actions.elementsDActions(), fermer), options, fenetre);
    panneau->setAccessibleName(fenetre->accessibleName());
    pile->addWidget(panneau);
    fenetre->adjustSize();
    // Son coin au point, dans l'écran du point.
    Surgissants::Pose pose;
    pose.ancre = QRect(point, QSize(0, 0));
    pose.alignement = Surgissants::Alignement::debut;
    pose.marges = Surgissants::margesDe(panneau);
    Surgissants::poser(fenetre, pose);
    fenetre->show();
    panneau->setFocus(Qt::PopupFocusReason);
    return fenetre;
}

void brancher(ActionsDeNote& actions, QWidget* vue) {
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
