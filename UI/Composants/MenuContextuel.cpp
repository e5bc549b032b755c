/*
 * Opens a non-blocking menu at a screen point and ties it to its host: actions are wrapped to
 * check the host before running, and the host's destruction closes the window.
 */
#include "UI/Composants/MenuContextuel.h"

#include "UI/Composants/Surgissants.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

QWidget* MenuContextuel::ouvrir(QWidget* hote, QPoint ou, const QString& nom, const ElementsMenu& elements) {
    if (!hote || Menus::nettoye(elements).isEmpty())
        return nullptr;
    // Chaque entrée ne part que si l'hôte est encore là quand on la choisit.
    QPointer<QWidget> garde(hote);
    ElementsMenu gardees = elements;
    for (ElementMenu& e : gardees)
        if (e.action)
            e.action = [garde, faire = e.action] {
                if (garde)
                    faire();
            };
    QWidget* fenetre = Surgissants::menuAuPoint(hote, nom.isEmpty() ? hote->accessibleName() : nom, ou, {},
                                                [&gardees](const Surgissants::Fermer&) { return gardees; });
    QPointer<QWidget> f(fenetre);
    // The window is the connection's context, so Qt drops the link when the window goes first.
    QObject::connect(hote, &QObject::destroyed, fenetre, [f] {
        if (f)
            f->close();
    });
    return fenetre;
}
