/*
 * Decides from the environment alone, plus one trial X connection, whether Qt would find a screen,
 * so it can run before any application object exists.
 */
#include "Plateforme/Bureau/EcranDisponible.h"

#include <xcb/xcb.h>

namespace Plateforme {

namespace {

bool serveurXJoignable(const QString& affichage) {
    if (affichage.isEmpty())
        return false;
    xcb_connection_t* c = xcb_connect(affichage.toLocal8Bit().constData(), nullptr);
    // xcb_connect() returns an object even on failure, so the error is read from it and it must be
    // disconnected either way.
    const bool joint = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return joint;
}

}  // namespace

bool ecranDisponible(const QProcessEnvironment& env) {
    // "xcb", "wayland-egl", "offscreen:fontengine=…", ou une liste "wayland;xcb" : la première.
    const QString plateforme =
        env.value(QStringLiteral("QT_QPA_PLATFORM")).section(u';', 0, 0).section(u':', 0, 0).trimmed();
    const bool wayland = !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const QString x = env.value(QStringLiteral("DISPLAY"));
    // With no platform named, either display will do, and the X server is tried only if
    // WAYLAND_DISPLAY is empty.
    if (plateforme.isEmpty())
        return wayland || serveurXJoignable(x);
    if (plateforme == u"xcb")
        return serveurXJoignable(x);
    if (plateforme.startsWith(u"wayland"))
        return wayland;
    // Hors écran, aucune fenêtre ne se voit.
    if (plateforme == u"offscreen")
        return false;
    return true;
}

}  // namespace Plateforme
