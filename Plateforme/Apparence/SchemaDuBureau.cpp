#include "SchemaDuBureau.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString chemin = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interfaceReglages = QStringLiteral("org.freedesktop.portal.Settings");
const QString espace = QStringLiteral("org.freedesktop.appearance");
const QString cle = QStringLiteral("color-scheme");

// La valeur arrive enveloppée une ou deux fois selon la version du portail.
uint deballer(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v.toUInt();
}
}  // namespace

namespace Plateforme {

SchemaDuPortail::SchemaDuPortail(QObject* parent) : SchemaDuBureau(parent) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Le message entier : sa signature "ssv" se lit ici.
    bus.connect(service, chemin, interfaceReglages, QStringLiteral("SettingChanged"), this,
                SLOT(surChangement(QDBusMessage)));
    lire();
}

void SchemaDuPortail::lire() {
    auto m = QDBusMessage::createMethodCall(service, chemin, interfaceReglages, QStringLiteral("Read"));
    m << espace << cle;
    const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 1000);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return;
    sombre_ = estSombre(deballer(r.arguments().first()));
}

void SchemaDuPortail::surChangement(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 3 || args[0].toString() != espace || args[1].toString() != cle)
        return;
    const bool s = estSombre(deballer(args[2]));
    if (s == sombre_)
        return;
    sombre_ = s;
    emit change(s);
}

}  // namespace Plateforme
