/*
 * Answers whether a compositor is running and announces each change through one shared object,
 * avis(). The desktop implementation reads the owner of an X11 selection once at construction,
 * then again when its native filter sees an XFixes event. installer() swaps in another
 * implementation and moves the avis() connection to it, so listeners need not reconnect.
 * Separately, marquerOmbrePropre() writes the window's shadow margins as an X11 property.
 */
#include "Compositeur.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Plateforme {

namespace {

// Une doublure installée peut mourir avant d'être retirée : elle ne sert plus.
QPointer<Compositeur>& installe() {
    static QPointer<Compositeur> c;
    return c;
}

// Vrai tant qu'un compositeur est installé (même mort depuis).
bool& avecInstalle() {
    // Kept apart from installe(), whose pointer clears itself: it tells "nothing installed" from
    // "installed, then destroyed", and installer() treats the two differently.
    static bool a = false;
    return a;
}

QPointer<CompositeurDuBureau>& bureau() {
    static QPointer<CompositeurDuBureau> b;
    return b;
}

// Null without a graphical application or on a platform other than X11; callers take that as
// "nothing to ask".
xcb_connection_t* connexionX11() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Le numéro d'écran de DISPLAY (":0.1" → 1), 0 sans.
int numeroDEcran() {
    const QByteArray d = qgetenv("DISPLAY");
    const qsizetype deuxPoints = d.lastIndexOf(':');
    // The search starts at the last colon so that dots in a host name are not taken for the
    // screen: "poste.local:0" gives 0, "poste.local:0.1" gives 1. Text that is not a number also
    // gives 0.
    const qsizetype point = d.indexOf('.', deuxPoints < 0 ? 0 : deuxPoints);
    bool ok = false;
    const int n = point < 0 ? 0 : d.mid(point + 1).toInt(&ok);
    return ok ? n : 0;
}

// Le premier numéro d'événement de l'extension XFixes, 0 sans elle.
uint8_t premierEvenementXFixes(xcb_connection_t* c) {
    static const char nom[] = "XFIXES";
    auto* r = xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(std::strlen(nom)), nom), nullptr);
    const uint8_t premier = r && r->present ? r->first_event : 0;
    // xcb replies are allocated with malloc and belong to the caller; free() accepts the null of a
    // failed request.
    free(r);
    return premier;
}

}  // namespace

AvisDuCompositeur& Compositeur::avis() {
    static AvisDuCompositeur a;
    return a;
}

Compositeur& Compositeur::courant() {
    if (installe())
        return *installe();
    // Celui du bureau vit avec l'application ; recréé pour une suivante.
    if (!bureau()) {
        bureau() = new CompositeurDuBureau(QCoreApplication::instance());
        QObject::connect(bureau(), &Compositeur::presenceChange, &avis(), &AvisDuCompositeur::change);
    }
    return *bureau();
}

void Compositeur::installer(Compositeur* compositeur) {
    // The implementation that was answering until now; null if it has died or if the desktop one
    // was never created.
    Compositeur* ancien = avecInstalle() ? installe().data() : bureau().data();
    const std::optional<bool> avant = ancien ? std::optional(ancien->present()) : std::nullopt;
    if (ancien)
        QObject::disconnect(ancien, &Compositeur::presenceChange, &avis(), &AvisDuCompositeur::change);
    installe() = compositeur;
    avecInstalle() = compositeur != nullptr;
    // For nullptr this returns the desktop implementation, creating and connecting it if needed.
    // UniqueConnection below keeps that connection from being doubled, which would deliver every
    // change twice.
    Compositeur& nouveau = courant();
    QObject::connect(&nouveau, &Compositeur::presenceChange, &avis(), &AvisDuCompositeur::change, Qt::UniqueConnection);
    // Sans ancien en vie, la réponse d'avant est inconnue : elle s'annonce.
    if (avant != nouveau.present())
        emit avis().change(nouveau.present());
}

// Qt suit déjà le propriétaire de la sélection par XFixes : ses avis passent
// par ce filtre avant lui, qui relit alors la réponse.
class CompositeurDuBureau::Filtre final : public QAbstractNativeEventFilter {
public:
    Filtre(CompositeurDuBureau* compositeur, uint8_t premier) : compositeur_(compositeur), premier_(premier) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !premier_)
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        // XCB_XFIXES_SELECTION_NOTIFY vaut 0 dans la numérotation de l'extension.
        if ((e->response_type & 0x7f) == premier_)
            QMetaObject::invokeMethod(compositeur_, &CompositeurDuBureau::relire, Qt::QueuedConnection);
        // False lets the event continue to Qt, which needs it for its own tracking.
        return false;
    }

private:
    CompositeurDuBureau* compositeur_;
    uint8_t premier_;
};

CompositeurDuBureau::CompositeurDuBureau(QObject* parent) : Compositeur(parent) {
    xcb_connection_t* c = connexionX11();
    // Without X11, present_ keeps its initial true and no filter is installed, so the answer stays
    // fixed.
    if (!c)
        return;
    present_ = lire();
    if (auto* app = QCoreApplication::instance()) {
        filtre_ = new Filtre(this, premierEvenementXFixes(c));
        app->installNativeEventFilter(filtre_);
    }
}

CompositeurDuBureau::~CompositeurDuBureau() {
    if (filtre_) {
        // As a child of the application, this object may be destroyed once instance() is already
        // null; only the filter's deletion is left to do then.
        if (auto* app = QCoreApplication::instance())
            app->removeNativeEventFilter(filtre_);
        delete filtre_;
    }
}

bool CompositeurDuBureau::lire() const {
    xcb_connection_t* c = connexionX11();
    if (!c)
        return true;
    // Screen 0 gives "_NET_WM_CM_S0". A compositor owns this selection for as long as it runs, so
    // having no owner means there is none.
    const QByteArray nom = "_NET_WM_CM_S" + QByteArray::number(numeroDEcran());
    auto* atome = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(nom.size()), nom.constData()), nullptr);
    if (!atome)
        return true;
    auto* proprietaire = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atome->atom), nullptr);
    const bool present = proprietaire && proprietaire->owner != XCB_WINDOW_NONE;
    free(proprietaire);
    free(atome);
    return present;
}

void CompositeurDuBureau::relire() {
    const bool p = lire();
    if (p == present_)
        return;
    // Updated before the signal, so that a slot calling present() reads the new value. Events that
    // leave the answer unchanged stop above.
    present_ = p;
    emit presenceChange(p);
}

void marquerOmbrePropre(QWindow* fenetre, const QMargins& marges) {
    xcb_connection_t* c = connexionX11();
    if (c == nullptr || fenetre == nullptr)
        return;
    static const char nom[] = "_GTK_FRAME_EXTENTS";
    auto* atome = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(nom)), nom), nullptr);
    if (atome == nullptr)
        return;
    // winId() creates the native window if it does not exist yet, so the property has a window to
    // go on.
    const auto id = xcb_window_t(fenetre->winId());
    if (marges.isNull()) {
        xcb_delete_property(c, id, atome->atom);
    } else {
        // The property wants left, right, top, bottom, not the order of QMargins: QMargins(1, 2,
        // 3, 4) is written as 1, 3, 2, 4. Negative margins become 0, as the values are unsigned.
        const uint32_t valeurs[4] = {uint32_t(std::max(0, marges.left())), uint32_t(std::max(0, marges.right())),
                                     uint32_t(std::max(0, marges.top())), uint32_t(std::max(0, marges.bottom()))};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atome->atom, XCB_ATOM_CARDINAL, 32, 4, valeurs);
    }
    free(atome);
    // xcb only buffers these requests; without the flush the mark could wait for some later
    // traffic.
    xcb_flush(c);
}

}  // namespace Plateforme
