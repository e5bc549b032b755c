/*
 * Reads three desktop settings through the portal, then follows their changes. Start-up replies
 * and later signals go through the same routine, which compares each value with the stored one and
 * emits only for a real change that arrives by signal. A setting that can't be read keeps its
 * default.
 */
#include "SchemaDuBureau.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusReply>

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString chemin = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interfaceReglages = QStringLiteral("org.freedesktop.portal.Settings");
const QString espaceApparence = QStringLiteral("org.freedesktop.appearance");
const QString cleSchema = QStringLiteral("color-scheme");
const QString espaceInterface = QStringLiteral("org.gnome.desktop.interface");
const QString cleAnimations = QStringLiteral("enable-animations");
const QString cleEchelle = QStringLiteral("text-scaling-factor");

// La valeur arrive enveloppée une ou deux fois selon la version du portail.
QVariant deballer(QVariant v) {
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
}  // namespace

namespace Plateforme {

double SchemaDuPortail::echelleLisible(double facteur) {
    // The bounds 0.5 and 3 are accepted; NaN fails both comparisons and so gives 1 too.
    return (facteur >= 0.5 && facteur <= 3) ? facteur : 1;
}

SchemaDuPortail::SchemaDuPortail(QObject* parent) : SchemaDuBureau(parent) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Le message entier : sa signature "ssv" se lit ici.
    bus.connect(service, chemin, interfaceReglages, QStringLiteral("SettingChanged"), this,
                SLOT(surChangement(QDBusMessage)));
    // Read after subscribing, so that a change made between the two still arrives as a signal.
    lire();
}

void SchemaDuPortail::lire() {
    const std::pair<QString, QString> reglages[] = {
        {espaceApparence, cleSchema}, {espaceInterface, cleAnimations}, {espaceInterface, cleEchelle}};
    // Les trois questions partent ensemble : une seule attente au lancement.
    QList<QDBusPendingCall> appels;
    for (const auto& [espace, cle] : reglages) {
        auto m = QDBusMessage::createMethodCall(service, chemin, interfaceReglages, QStringLiteral("Read"));
        m << espace << cle;
        // Each call has its own 1 s limit, and as they run together a silent portal costs about 1
        // s, not 3.
        appels << QDBusConnection::sessionBus().asyncCall(m, 1000);
    }
    for (qsizetype i = 0; i < appels.size(); ++i) {
        appels[i].waitForFinished();
        const QDBusMessage r = appels[i].reply();
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
            continue;
        // Replies are taken in the order of `reglages`, so the index ties each one to its setting.
        appliquer(reglages[i].first, reglages[i].second, deballer(r.arguments().first()), false);
    }
}

void SchemaDuPortail::appliquer(const QString& espace, const QString& cle, const QVariant& valeur, bool signaler) {
    if (espace == espaceApparence && cle == cleSchema) {
        const bool s = estSombre(valeur.toUInt());
        // Going from 2 to 0 stops here, as both count as light.
        if (s == sombre_)
            return;
        sombre_ = s;
        if (signaler)
            emit change(s);
    } else if (espace == espaceInterface && cle == cleAnimations) {
        // toBool would convert other types, the text "no" becoming true, so only a real boolean is
        // taken.
        if (valeur.typeId() != QMetaType::Bool)
            return;
        const bool a = valeur.toBool();
        if (a == animations_)
            return;
        animations_ = a;
        if (signaler)
            emit animationsChangees(a);
    } else if (espace == espaceInterface && cle == cleEchelle) {
        bool ok = false;
        const double e = echelleLisible(valeur.toDouble(&ok));
        // A failed conversion yields 0, which echelleLisible turns into 1; testing `ok` keeps it
        // from replacing a stored 1.5. A readable 4 does reset it to 1.
        if (!ok || e == echelle_)
            return;
        echelle_ = e;
        if (signaler)
            emit echelleTexteChangee(e);
    }
}

void SchemaDuPortail::surChangement(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 3)
        return;
    appliquer(args[0].toString(), args[1].toString(), deballer(args[2]), true);
}

}  // namespace Plateforme
