#pragma once
// Ce que partagent les tests des encarts : la pile remise à zéro, l'horloge
// virtuelle, et la place des fenêtres lue sur le serveur X.

#include "Plateforme/Horloge.h"
#include "UI/Invites/EncartReunion.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace Banc {

inline bool sousX11() {
    return QGuiApplication::platformName() == u"xcb";
}

// Le coin supérieur gauche de la fenêtre tel que le serveur X le tient.
inline std::optional<QRect> cadreX11(QWidget* w) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return std::nullopt;
    xcb_connection_t* c = x11->connection();
    const auto id = xcb_window_t(w->winId());
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    if (!g)
        return std::nullopt;
    auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, g->root, 0, 0), nullptr);
    std::optional<QRect> r;
    if (t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    std::free(t);
    std::free(g);
    return r;
}

// Traite les événements un moment (le gestionnaire de fenêtres place, montre).
inline void laisserPasser(int ms = 150) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// La place lue sur le serveur (sous X11), sinon celle que Qt a demandée.
inline QRect cadre(QWidget* w) {
    if (sousX11()) {
        QElapsedTimer t;
        t.start();
        std::optional<QRect> r;
        // Le gestionnaire de fenêtres peut placer un peu plus tard.
        while (t.elapsed() < 2000) {
            r = cadreX11(w);
            if (r && r->topLeft() == w->geometry().topLeft())
                break;
            laisserPasser(20);
        }
        if (r)
            return *r;
    }
    return w->geometry();
}

class Pile : public ::testing::Test {
protected:
    void SetUp() override { Plateforme::Horloge::installer(&horloge); }
    void TearDown() override {
        EncartReunion::toutFermer();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Plateforme::Horloge::installer(nullptr);
    }
    static QRect zone() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static void effacerLesFermes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    Plateforme::HorlogeVirtuelle horloge;
};

}  // namespace Banc
