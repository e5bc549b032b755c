/*
 * Shows the application's tray icon once something can host it. The constructor listens on the
 * session bus and emits hoteChange() when a host may have appeared or left. montrer() checks again
 * through hoteDisponible() and returns false if there is no host, so a caller can retry on that
 * signal. The QSystemTrayIcon is created on the first successful call, then reused. iconeNommee()
 * separately gives a drawn icon a theme name.
 */
#include "IconeDeZone.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace Plateforme {

namespace {

// Forwards all drawing and size questions to the wrapped icon and changes only the reported name.
// Code that looks icons up by name gets nom_, while code that asks for pixels still gets the
// drawing.
class MoteurNomme final : public QIconEngine {
public:
    MoteurNomme(QIcon dessin, QString nom) : dessin_(std::move(dessin)), nom_(std::move(nom)) {}
    void paint(QPainter* p, const QRect& r, QIcon::Mode mode, QIcon::State etat) override {
        dessin_.paint(p, r, Qt::AlignCenter, mode, etat);
    }
    QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
        return dessin_.pixmap(taille, mode, etat);
    }
    QSize actualSize(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
        return dessin_.actualSize(taille, mode, etat);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State etat) override {
        return dessin_.availableSizes(mode, etat);
    }
    QString iconName() override { return nom_; }
    QString key() const override { return QStringLiteral("quorel-nommee"); }
    // QIcon clones its engine when a shared icon is about to be modified; the copy must keep both
    // the drawing and the name.
    QIconEngine* clone() const override { return new MoteurNomme(dessin_, nom_); }

private:
    QIcon dessin_;
    QString nom_;
};

// Used both as the service name and as the interface name in the calls below.
const QString observateurDeZone = QStringLiteral("org.kde.StatusNotifierWatcher");

// Un hôte inscrit auprès de l'observateur des icônes, sur le bus de session.
bool hoteSurLeBus() {
    auto bus = QDBusConnection::sessionBus();
    // The watcher's presence is checked first: a running watcher may still have no host, which is
    // what the property read below settles.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(observateurDeZone))
        return false;
    auto appel = QDBusMessage::createMethodCall(observateurDeZone, QStringLiteral("/StatusNotifierWatcher"),
                                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                                QStringLiteral("Get"));
    appel << observateurDeZone << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks the calling thread for at most 2000 ms; a timeout or an error reply counts as no
    // host.
    const QDBusMessage reponse = bus.call(appel, QDBus::Block, 2000);
    if (reponse.type() != QDBusMessage::ReplyMessage || reponse.arguments().isEmpty())
        return false;
    // Properties.Get wraps its value in a D-Bus variant, so it is unwrapped before the conversion
    // to bool.
    return qvariant_cast<QDBusVariant>(reponse.arguments().constFirst()).variant().toBool();
}

// Une zone de notification X11 : le propriétaire de la sélection _NET_SYSTEM_TRAY_Sn.
bool zoneX11() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr)
        return false;
    const QByteArray d = qgetenv("DISPLAY");
    // The screen is looked for after the last colon, or from the start if there is none: ":0.1"
    // asks for "_NET_SYSTEM_TRAY_S1", and ":0" for "_NET_SYSTEM_TRAY_S0".
    const qsizetype point = d.indexOf('.', qMax<qsizetype>(0, d.lastIndexOf(':')));
    const std::string nom = "_NET_SYSTEM_TRAY_S" + std::to_string(point < 0 ? 0 : d.mid(point + 1).toInt());
    // The 1 asks for the atom only if it already exists. If no client has ever named this
    // selection, the answer is XCB_ATOM_NONE and nobody can own it.
    auto* atome = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(nom.size()), nom.c_str()), nullptr);
    if (atome == nullptr)
        return false;
    xcb_window_t proprietaire = XCB_WINDOW_NONE;
    if (atome->atom != XCB_ATOM_NONE) {
        auto* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atome->atom), nullptr);
        proprietaire = r ? r->owner : xcb_window_t(XCB_WINDOW_NONE);
        free(r);
    }
    free(atome);
    return proprietaire != XCB_WINDOW_NONE;
}

}  // namespace

IconeDeZoneQt::IconeDeZoneQt(QObject* parent) : IconeDeZone(parent) {
    // L'observateur qui arrive (ou part), puis l'hôte qui s'y inscrit.
    auto bus = QDBusConnection::sessionBus();
    // Without a session bus hoteChange() is not emitted from here; an X11 tray can still be found
    // by hoteDisponible().
    if (!bus.isConnected())
        return;
    auto* veille =
        new QDBusServiceWatcher(observateurDeZone, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(veille, &QDBusServiceWatcher::serviceOwnerChanged, this, &IconeDeZone::hoteChange);
    // Uses the string-based SIGNAL form because the sender is a remote D-Bus object; the host's
    // registration is passed straight on as hoteChange().
    bus.connect(observateurDeZone, QStringLiteral("/StatusNotifierWatcher"), observateurDeZone,
                QStringLiteral("StatusNotifierHostRegistered"), this, SIGNAL(hoteChange()));
}

IconeDeZoneQt::~IconeDeZoneQt() = default;

bool IconeDeZoneQt::hoteDisponible() const {
    // Qt garde pour toute la vie du processus sa première réponse sur l'hôte du
    // bus : elle ne lui est demandée qu'une fois un hôte là, sans quoi une zone
    // lancée après le programme n'aurait jamais son icône.
    if (!icone_ && !hoteSurLeBus() && !zoneX11())
        return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon iconeNommee(const QIcon& dessin, const QString& nom) {
    QIcon icone(new MoteurNomme(dessin, nom));
    // The mask flag belongs to the outer QIcon, not to its engine, so it has to be copied for a
    // monochrome icon to stay one. The QIcon owns the new engine.
    icone.setIsMask(dessin.isMask());
    return icone;
}

bool IconeDeZoneQt::montrer(const QIcon& icone, const QString& infobulle, QMenu* menu) {
    // On false, an icon shown earlier keeps its picture, tooltip and menu.
    if (!hoteDisponible())
        return false;
    if (!icone_) {
        icone_ = std::make_unique<QSystemTrayIcon>();
        // Connected only at creation, so repeated calls to montrer() do not multiply activee().
        // Middle clicks and context menu requests are not forwarded.
        connect(icone_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason raison) {
            if (raison == QSystemTrayIcon::Trigger || raison == QSystemTrayIcon::DoubleClick)
                emit activee();
        });
    }
    icone_->setIcon(icone);
    icone_->setToolTip(infobulle);
    // QSystemTrayIcon does not take ownership of the menu: the caller must keep it alive while the
    // icon uses it.
    icone_->setContextMenu(menu);
    icone_->show();
    return true;
}

void IconeDeZoneQt::cacher() {
    if (icone_)
        icone_->hide();
}

bool IconeDeZoneQt::visible() const {
    return icone_ && icone_->isVisible();
}

bool IconeDeZoneDouble::montrer(const QIcon& i, const QString& texte, QMenu* m) {
    // Like the real one, a refusal leaves the previously recorded values and visibility unchanged.
    if (!hote)
        return false;
    menu = m;
    icone = i;
    infobulle = texte;
    visible_ = true;
    return true;
}

}  // namespace Plateforme
