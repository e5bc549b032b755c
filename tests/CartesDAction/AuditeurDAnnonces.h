/*
 * Records the path, second argument and unwrapped fourth argument of each message with at least
 * four arguments; the three lists grow together, so one index describes one message.
 */
#pragma once
// Un auditeur des annonces d'AT-SPI sur le bus d'accessibilité des essais.

#include <QtCore/QObject>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

class AuditeurDAnnonces final : public QObject {
    Q_OBJECT
public:
    QStringList textes;
    QList<int> politesses;
    QStringList chemins;

public slots:
    void recevoir(const QDBusMessage& m) {
        const auto args = m.arguments();
        if (args.size() < 4)
            return;
        chemins << m.path();
        politesses << args[1].toInt();
        textes << qvariant_cast<QDBusVariant>(args[3]).variant().toString();
    }
};
