#include "Plateforme/VueWeb/VueWebSousCalques.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

VueWebSousCalques::VueWebSousCalques(QWidget* parent) : QWebEngineView(parent) {}

void VueWebSousCalques::childEvent(QChildEvent* e) {
    QWebEngineView::childEvent(e);
    // La surface que le moteur pose dans la vue : sa sortie se suit.
    if (e->added() && e->child()->isWidgetType())
        e->child()->installEventFilter(this);
}

bool VueWebSousCalques::eventFilter(QObject* objet, QEvent* e) {
    if (e->type() == QEvent::Leave && objet->isWidgetType()) {
        auto* surface = static_cast<QWidget*>(objet);
        QWidget* dessous = QApplication::widgetAt(QCursor::pos());
        // Sortie vers un calque : le curseur de la page ne le suit pas ; le
        // moteur le repose au prochain mouvement sur la page.
        if (dessous && dessous != this && !isAncestorOf(dessous))
            surface->unsetCursor();
    }
    return QWebEngineView::eventFilter(objet, e);
}
