#include "UI/MenuNote/MenuDeNote.h"

#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QVBoxLayout>

namespace MenuDeNote {

QWidget* ouvrir(ActionsDeNote& actions, QWidget* vue, QPoint point) {
    auto* fenetre =
        new QWidget(vue ? vue->window() : nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    fenetre->setAttribute(Qt::WA_TranslucentBackground);
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->setAccessibleName(QStringLiteral("Plus d'actions"));
    if (vue)
        Theme::imposerAspect(fenetre, Theme::aspect(vue));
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
    pile->addWidget(panneau);
    fenetre->adjustSize();
    // Reste dans l'écran du point.
    QRect cadre(point, fenetre->size());
    if (const QScreen* ecran = QGuiApplication::screenAt(point)) {
        const QRect utile = ecran->availableGeometry();
        cadre.moveRight(std::min(cadre.right(), utile.right()));
        cadre.moveBottom(std::min(cadre.bottom(), utile.bottom()));
        cadre.moveLeft(std::max(cadre.left(), utile.left()));
        cadre.moveTop(std::max(cadre.top(), utile.top()));
    }
    fenetre->move(cadre.topLeft());
    fenetre->show();
    panneau->setFocus(Qt::PopupFocusReason);
    return fenetre;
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
