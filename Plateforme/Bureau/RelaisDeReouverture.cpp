/*
 * Two bridges into the running process: a D-Bus object that turns the call of a second launch into
 * the Qt signal rouvrir, and a socket pair that carries SIGTERM and SIGINT from the signal handler
 * into the event loop as recu. The second launch reads its activation token from the environment,
 * sends it with a blocking call and learns from the reply whether a running instance took it.
 */
#include "RelaisDeReouverture.h"

#include <QtCore/QSocketNotifier>
#include <QtDBus/QDBusMessage>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace Plateforme {

namespace {
// Au-delà, ce n'est pas un jeton d'activation.
constexpr qsizetype tailleMaximale = 4096;
int tube[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions such as write, so it sends one byte
// and leaves the Qt work to the notifier.
void surSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tube[0], &c, 1);
}
}  // namespace

RelaisDeReouverture::RelaisDeReouverture(QObject* parent) : QObject(parent) {}

RelaisDeReouverture::~RelaisDeReouverture() {
    if (bus_)
        bus_->unregisterObject(chemin);
}

bool RelaisDeReouverture::enregistrer(QDBusConnection bus) {
    if (bus_)
        return true;
    if (!bus.isConnected() || !bus.registerObject(chemin, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // Kept only after success, so the destructor withdraws only an object this instance
    // registered.
    bus_ = bus;
    return true;
}

QString RelaisDeReouverture::jetonDuLancement() {
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

void RelaisDeReouverture::Rouvrir(const QString& jeton) {
    // An oversized token is dropped but the reopening still happens: 4096 characters pass
    // unchanged, 4097 become an empty string.
    emit rouvrir(jeton.size() > tailleMaximale ? QString() : jeton);
}

bool RelaisDeReouverture::transmettre(const QString& jeton, QDBusConnection bus, const QString& nom, int delaiMs) {
    if (!bus.isConnected())
        return false;
    QDBusMessage appel = QDBusMessage::createMethodCall(nom, chemin, interface, QStringLiteral("Rouvrir"));
    appel << jeton;
    // With no instance running, the bus must not start one: the call fails and the caller gets
    // false.
    appel.setAutoStartService(false);
    return bus.call(appel, QDBus::Block, delaiMs).type() == QDBusMessage::ReplyMessage;
}

SignalDeFin::SignalDeFin(QObject* parent) : QObject(parent) {
    if (tube[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, tube) != 0)
        return;
    auto* veille = new QSocketNotifier(tube[1], QSocketNotifier::Read, this);
    connect(veille, &QSocketNotifier::activated, this, [this] {
        char c;
        [[maybe_unused]] const auto n = ::read(tube[1], &c, 1);
        emit recu();
    });
    struct sigaction action = {};
    action.sa_handler = surSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

SignalDeFin::~SignalDeFin() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace Plateforme
