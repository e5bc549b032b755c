/*
 * Follows sleep and session state through logind signals, and holds inhibitions as file
 * descriptors or as a portal request handle. Construction subscribes, takes the sleep delay lock,
 * then finds the session to watch; afterwards the two slots drive the Qt signals. Method calls to
 * the bus block the calling thread, so they are made outside the mutex, which covers only the
 * stored state.
 */
#include "VeilleLogind.h"

#include <QtCore/QLoggingCategory>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>

namespace {
Q_LOGGING_CATEGORY(lcVeille, "fr.quorel.assistant.veille")
}

namespace Plateforme {

namespace {

const QString serviceLogind = QStringLiteral("org.freedesktop.login1");
const QString cheminLogind = QStringLiteral("/org/freedesktop/login1");
const QString interfaceManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString interfaceSession = QStringLiteral("org.freedesktop.login1.Session");
const QString interfaceUtilisateur = QStringLiteral("org.freedesktop.login1.User");
const QString interfaceProprietes = QStringLiteral("org.freedesktop.DBus.Properties");
const QString servicePortail = QStringLiteral("org.freedesktop.portal.Desktop");
const QString cheminPortail = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr int attenteMs = 3000;
constexpr uint inhiberInactivite = 8;  // le drapeau « idle » du portail

// Blocks without running an event loop, for at most 3 s; a timeout or refusal comes back as an
// error message, so callers test the reply type before reading arguments.
QDBusMessage appeler(const QDBusConnection& bus, const QString& service, const QString& chemin,
                     const QString& interface, const QString& methode, const QVariantList& arguments) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, chemin, interface, methode);
    m.setArguments(arguments);
    return bus.call(m, QDBus::Block, attenteMs);
}

std::optional<QVariant> propriete(const QDBusConnection& bus, const QString& chemin, const QString& interface,
                                  const QString& nom) {
    const QDBusMessage r =
        appeler(bus, serviceLogind, chemin, interfaceProprietes, QStringLiteral("Get"), {interface, nom});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant; unwrapping it here lets callers convert
    // the plain value directly.
    return r.arguments().constFirst().value<QDBusVariant>().variant();
}

}  // namespace

VeilleLogind::VeilleLogind(QObject* parent)
    : VeilleLogind(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), parent) {}

VeilleLogind::VeilleLogind(const QDBusConnection& systeme, const QDBusConnection& session, QObject* parent)
    : Veille(parent), systeme_(systeme), session_(session) {
    demarrer();
}

VeilleLogind::~VeilleLogind() {
    // The descriptors close with their members, but a portal request is only a path string and has
    // to be closed by a call.
    finirActivite();
}

void VeilleLogind::demarrer() {
    // Without the system bus the session stays marked active, yet commencerActivite can still go
    // through the portal on the session bus.
    if (!systeme_.isConnected()) {
        qCWarning(lcVeille) << "pas de bus système : ni veille ni session suivies";
        return;
    }
    systeme_.connect(serviceLogind, cheminLogind, interfaceManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(surPreparationVeille(bool)));
    prendreLeRetard();
    cheminSession_ = sessionGraphique();
    if (cheminSession_.isEmpty()) {
        qCInfo(lcVeille) << "pas de session graphique connue : la session est tenue pour active";
        return;
    }
    systeme_.connect(serviceLogind, cheminSession_, interfaceProprietes, QStringLiteral("PropertiesChanged"), this,
                     SLOT(surProprietesSession(QString, QVariantMap, QStringList)));
    // Read after subscribing, so a change that follows the read still arrives as a signal. This
    // initial value is stored without emitting anything: an observer has to ask sessionActive()
    // for it.
    if (const auto active = propriete(systeme_, cheminSession_, interfaceSession, QStringLiteral("Active"))) {
        std::lock_guard garde(verrou_);
        sessionActive_ = active->toBool();
    }
}

// La session de l'appelant quand elle est graphique, sinon celle que
// l'utilisateur a à l'écran.
QString VeilleLogind::sessionGraphique() {
    const QDBusMessage r = appeler(systeme_, serviceLogind, cheminLogind, interfaceManager,
                                   QStringLiteral("GetSession"), {QStringLiteral("auto")});
    QString chemin;
    if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty())
        chemin = r.arguments().constFirst().value<QDBusObjectPath>().path();
    const auto type =
        chemin.isEmpty() ? std::nullopt : propriete(systeme_, chemin, interfaceSession, QStringLiteral("Type"));
    const QString t = type ? type->toString() : QString();
    // A "tty" type, for instance, fails this test and leads to the user's Display property; an
    // unreadable type does the same.
    if (t == QLatin1String("x11") || t == QLatin1String("wayland") || t == QLatin1String("mir"))
        return chemin;
    const auto affichage = propriete(systeme_, QStringLiteral("/org/freedesktop/login1/user/self"),
                                     interfaceUtilisateur, QStringLiteral("Display"));
    if (affichage) {
        // (so) : l'identifiant et le chemin de la session à l'écran.
        const QDBusArgument a = affichage->value<QDBusArgument>();
        QString id;
        QDBusObjectPath cheminAffichage;
        a.beginStructure();
        a >> id >> cheminAffichage;
        a.endStructure();
        // The path "/" stands for no session on display. The function then falls back to the
        // caller's own session even if it is not graphical, and returns empty only if that is
        // unknown too.
        if (!cheminAffichage.path().isEmpty() && cheminAffichage.path() != QLatin1String("/"))
            return cheminAffichage.path();
    }
    return chemin;
}

std::optional<QDBusUnixFileDescriptor> VeilleLogind::inhiber(const QString& quoi, const QString& pourquoi,
                                                             const QString& mode) {
    const QDBusMessage r = appeler(systeme_, serviceLogind, cheminLogind, interfaceManager, QStringLiteral("Inhibit"),
                                   {quoi, QStringLiteral("Quorel"), pourquoi, mode});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) {
        qCWarning(lcVeille) << "verrou" << quoi << "refusé :" << r.errorMessage();
        return std::nullopt;
    }
    // Copies of this object share one descriptor, closed with the last copy. The reply dies on
    // return, so the caller's optional decides how long the lock lasts.
    const auto fd = r.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!fd.isValid())
        return std::nullopt;
    return fd;
}

void VeilleLogind::prendreLeRetard() {
    auto fd = inhiber(QStringLiteral("sleep"), QStringLiteral("Mettre la captation en pause avant la veille"),
                      QStringLiteral("delay"));
    // The mutex is taken only now, so a slow logind cannot hold up sessionActive() or
    // retardTenu(). A refused lock leaves retard_ empty.
    std::lock_guard garde(verrou_);
    retard_ = std::move(fd);
}

void VeilleLogind::liberer() {
    // Rendre le descripteur rend le verrou.
    std::lock_guard garde(verrou_);
    retard_.reset();
}

bool VeilleLogind::retardTenu() const {
    std::lock_guard garde(verrou_);
    return retard_.has_value();
}

bool VeilleLogind::sessionActive() const {
    std::lock_guard garde(verrou_);
    return sessionActive_;
}

void VeilleLogind::surPreparationVeille(bool debut) {
    if (debut) {
        // The delay lock stays held after this signal; a listener has to call liberer() once it is
        // ready, or logind waits until its own delay limit runs out.
        emit veilleImminente();
        return;
    }
    // Retaken before announcing the wake-up, so listeners already run with the next sleep covered,
    // provided logind granted the lock.
    prendreLeRetard();
    emit reveil();
}

void VeilleLogind::surProprietesSession(const QString& interface, const QVariantMap& changees, const QStringList&) {
    if (interface != interfaceSession || !changees.contains(QStringLiteral("Active")))
        return;
    const bool active = changees.value(QStringLiteral("Active")).toBool();
    {
        std::lock_guard garde(verrou_);
        // Repeated values stop here: if the session is already active, another Active = true emits
        // nothing.
        if (active == sessionActive_)
            return;
        sessionActive_ = active;
    }
    // Emitted once the mutex is released: a directly connected listener may call sessionActive(),
    // which would deadlock on this non-recursive mutex.
    emit sessionActiveChangee(active);
}

void VeilleLogind::commencerActivite(const QString& raison) {
    // Only one activity exists at a time. Starting a second one ends the first, whose portal
    // handle would otherwise be overwritten and could no longer be closed.
    finirActivite();
    if (session_.isConnected()) {
        const QVariantMap options{{QStringLiteral("reason"), raison}};
        const QDBusMessage r =
            appeler(session_, servicePortail, cheminPortail, QStringLiteral("org.freedesktop.portal.Inhibit"),
                    QStringLiteral("Inhibit"), {QString(), inhiberInactivite, options});
        // A portal success returns here, so the logind lock is requested only when the session bus
        // is absent or the portal call fails.
        if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
            std::lock_guard garde(verrou_);
            requetePortail_ = r.arguments().constFirst().value<QDBusObjectPath>().path();
            return;
        }
    }
    if (!systeme_.isConnected())
        return;
    auto fd = inhiber(QStringLiteral("idle"), raison, QStringLiteral("block"));
    std::lock_guard garde(verrou_);
    activiteLogind_ = std::move(fd);
}

void VeilleLogind::finirActivite() {
    QString requete;
    {
        std::lock_guard garde(verrou_);
        activiteLogind_.reset();
        // Swapping empties the member under the mutex and leaves the handle in a local for the
        // call below. A second call finds an empty string and sends nothing, so ending twice is
        // harmless.
        requete.swap(requetePortail_);
    }
    if (!requete.isEmpty())
        appeler(session_, servicePortail, requete, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Close"), {});
}

}  // namespace Plateforme
