/*
 * Builds a frameless window that stays on top and does not take the focus, and adapts it to the
 * desktop it runs on. montrerDevant() writes the X11 properties before the first show, because the
 * window manager reads them when the window appears. The outline given to definirForme() is used
 * as a mask only while no compositor is present, and is recomputed on each resize, show and
 * compositor change.
 */
#include "PanneauFlottant.h"

#include "Compositeur.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/QGuiApplication>
#include <QtGui/QRegion>
#include <QtGui/QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace Plateforme {

PanneauFlottant::PanneauFlottant(const QString& etiquette, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(etiquette);
    setWindowTitle(etiquette);
    // A compositor can start or stop while the panel is open; the mask is then removed or set
    // again.
    connect(&Compositeur::avis(), &AvisDuCompositeur::change, this, [this] { decouper(); });
}

void PanneauFlottant::definirForme(std::function<QPainterPath(const QRect&)> forme) {
    forme_ = std::move(forme);
    decouper();
}

void PanneauFlottant::decouper() {
    // With a compositor the mask has to go, since it would cut off the soft edges and the shadow.
    if (!forme_ || Compositeur::courant().present()) {
        clearMask();
        return;
    }
    // Plusieurs pièces (une carte et sa bulle) : l'union de leurs régions.
    const QPainterPath forme = forme_(rect());
    // toFillPolygons() may return several polygons, and setMask() replaces the previous mask, so
    // they are gathered into one region first.
    QRegion region;
    for (const QPolygonF& morceau : forme.toFillPolygons())
        region += QRegion(morceau.toPolygon(), forme.fillRule());
    setMask(region);
}

void PanneauFlottant::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    decouper();
}

void PanneauFlottant::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    decouper();
}

QList<QByteArray> PanneauFlottant::etatsX11() {
    return {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"};
}

bool PanneauFlottant::placeParLeBureau() {
    return QGuiApplication::platformName().startsWith(u"wayland");
}

void PanneauFlottant::poserEtatsX11() {
    if (poses_)
        return;
    // Set before the connection test: without X11 the attempt is not repeated either.
    poses_ = true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    // winId() creates the native window if needed, so the properties have a target before show().
    const auto fenetre = xcb_window_t(winId());
    auto atome = [c](const QByteArray& nom) {
        // The 0 asks the server to create an unknown atom. The reply is null on failure, and
        // free() accepts that.
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(nom.size()), nom.constData()), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    // Posés avant la première apparition : le gestionnaire les lit à ce
    // moment, et Qt ajoute les siens sans retirer ceux-ci.
    std::vector<xcb_atom_t> etats;
    for (const QByteArray& nom : etatsX11())
        etats.push_back(atome(nom));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, fenetre, atome("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(etats.size()), etats.data());
    // In _NET_WM_DESKTOP this value means all desktops.
    const uint32_t tous = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, fenetre, atome("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &tous);
    // xcb buffers requests; the flush sends them before show() maps the window.
    xcb_flush(c);
}

void PanneauFlottant::montrerDevant() {
    if (!isVisible())
        poserEtatsX11();
    show();
    raise();
}

bool PanneauFlottant::glisserParLeBureau() {
    // windowHandle() is null until the native window exists.
    return windowHandle() && windowHandle()->startSystemMove();
}

}  // namespace Plateforme
