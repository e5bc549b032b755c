/*
 * Incoming D-Bus calls reach handleMessage, which picks a branch by interface and member and sends
 * the reply itself. The test's thread steers those replies through small setters, and what it
 * shares with the bus thread is either atomic, held under the mutex, or written before the thread
 * starts. offrirLesFichiers and the flag given to ouvrir decide which interfaces seem to exist.
 * Signals such as SettingChanged or Activated are queued to the portal's thread, so they may leave
 * after the setter has returned.
 */
#pragma once
// Un portail du bureau pour les tests, sur sa propre connexion au bus de
// session et son propre fil : les réglages (clair ou sombre) et, à la
// demande, les raccourcis globaux, dont les réponses partent avant même le
// retour de l'appel qui les demande, et les boîtes de fichiers, qui répondent
// le fichier que le test a choisi un moment après le retour de l'appel.

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <atomic>

namespace Tests {

class PortailDeTest final : public QDBusVirtualObject {
    Q_OBJECT
public:
    static inline const QString nom = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString chemin = QStringLiteral("/org/freedesktop/portal/desktop");

    // Ouvre le portail ; faux quand le nom est déjà pris ou que le bus manque.
    bool ouvrir(bool raccourcis) {
        // Written before the thread starts, which is why a plain bool is enough when handleMessage
        // reads it from there.
        raccourcis_ = raccourcis;
        moveToThread(&fil_);
        fil_.start();
        bool ok = false;
        // The blocking call keeps `ok` alive on this stack until the lambda has filled it, and
        // opens the connection on the portal's own thread.
        QMetaObject::invokeMethod(
            this,
            [this, &ok] {
                connexion_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portail-de-test"_qs);
                // The object is registered before the name is claimed, so a client that sees the
                // name appear finds something to answer it. If the registration fails, the name
                // isn't requested at all. SubPath also routes calls made below the main path to
                // this object.
                ok = connexion_.registerVirtualObject(chemin, this, QDBusConnection::SubPath) &&
                     connexion_.registerService(nom);
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    ~PortailDeTest() override {
        // When ouvrir was not called, no event loop runs on the thread and the blocking call below
        // would wait forever. Otherwise the name and object are withdrawn first, and the thread
        // stops before the members are destroyed.
        if (fil_.isRunning()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    connexion_.unregisterService(nom);
                    connexion_.unregisterObject(chemin, QDBusConnection::UnregisterTree);
                },
                Qt::BlockingQueuedConnection);
            QDBusConnection::disconnectFromBus(u"portail-de-test"_qs);
            fil_.quit();
            fil_.wait();
        }
    }

    // 1 : sombre, 2 : clair ; le changement est annoncé.
    void definirSchema(uint schema) {
        // The value is stored before the announcement is queued, so a client that reads the
        // setting again on receiving the signal gets the new one.
        schema_ = schema;
        QMetaObject::invokeMethod(this, [this, schema] {
            QDBusMessage m = QDBusMessage::createSignal(chemin, u"org.freedesktop.portal.Settings"_qs,
                                                        u"SettingChanged"_qs);
            m << u"org.freedesktop.appearance"_qs << u"color-scheme"_qs
              << QVariant::fromValue(QDBusVariant(QVariant::fromValue(schema)));
            connexion_.send(m);
        });
    }
    // Le raccourci lié a été pressé.
    void presser() {
        QMetaObject::invokeMethod(this, [this] {
            QDBusMessage m = QDBusMessage::createSignal(chemin, u"org.freedesktop.portal.GlobalShortcuts"_qs,
                                                        u"Activated"_qs);
            // session_ is read inside the queued lambda, on the thread where handleMessage sets
            // it, hence no lock.
            m << QVariant::fromValue(QDBusObjectPath(session_)) << u"nouvelle-conversation"_qs
              << QVariant::fromValue(qulonglong(0)) << QVariantMap{};
            connexion_.send(m);
        });
    }
    // CreateSession and BindShortcuts each count for one: a client that opens a session and then
    // binds its shortcuts brings this to 2.
    int requetes() const { return requetes_; }

    // Avant ouvrir() : le portail offre ses boîtes de fichiers.
    void offrirLesFichiers() { fichiers_ = true; }
    // Le fichier que répondront les boîtes suivantes (vide : l'utilisateur renonce).
    void repondre(const QString& choisi) {
        // The choice stays for later boxes until it is replaced. A box already requested keeps the
        // choice copied at that moment.
        QMutexLocker verrou(&mutex_);
        choisi_ = choisi;
    }
    // Une boîte demandée au portail : SaveFile ou OpenFile, son titre, et ses options lues.
    struct BoiteDemandee {
        QString methode;
        QString titre;
        QString dossier;  // current_folder
        QString nom;      // current_name
    };
    QList<BoiteDemandee> boites() const {
        QMutexLocker verrou(&mutex_);
        return boites_;
    }

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells Qt the message is handled and that it must send no reply of its own, so
    // each branch has to send one before it returns.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connexion) override {
        const QString interface = message.interface();
        const QString membre = message.member();
        const auto args = message.arguments();
        if (interface == u"org.freedesktop.portal.Settings" && membre == u"Read" && args.size() == 2) {
            if (args[0].toString() == u"org.freedesktop.appearance" && args[1].toString() == u"color-scheme") {
                // L'ancienne forme de Read : une variante dans la variante.
                const QVariant valeur = QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(schema_))));
                connexion.send(message.createReply(QVariant::fromValue(QDBusVariant(valeur))));
                return true;
            }
            connexion.send(message.createErrorReply(u"org.freedesktop.portal.Error.NotFound"_qs, u"absent"_qs));
            return true;
        }
        if (interface == u"org.freedesktop.DBus.Properties" && membre == u"Get" && args.size() == 2 &&
            args[0].toString() == u"org.freedesktop.portal.FileChooser") {
            // The requested property's name is not looked at: a Get on this interface answers 3
            // when files are offered, and otherwise an error as if the interface did not exist.
            if (fichiers_)
                connexion.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(3))))));
            else
                connexion.send(message.createErrorReply(QDBusError::UnknownInterface, u"absent"_qs));
            return true;
        }
        if (fichiers_ && interface == u"org.freedesktop.portal.FileChooser" &&
            (membre == u"SaveFile" || membre == u"OpenFile") && args.size() == 3) {
            // The options arrive as a still packed D-Bus map, which qdbus_cast unpacks.
            const QVariantMap options = qdbus_cast<QVariantMap>(args[2]);
            // Les chemins vont en octets terminés par un zéro.
            QByteArray dossier = options.value(u"current_folder"_qs).toByteArray();
            // Without this, the zero byte would stay in the QString and the folder would not
            // compare equal to the expected path.
            if (dossier.endsWith('\0'))
                dossier.chop(1);
            QString choisi;
            {
                QMutexLocker verrou(&mutex_);
                choisi = choisi_;
                boites_.append({membre, args[1].toString(), QString::fromLocal8Bit(dossier),
                                options.value(u"current_name"_qs).toString()});
            }
            // The request path is built from the caller's unique name and token, as the portal
            // convention has it: ":1.42" becomes "1_42", giving .../request/1_42/token.
            QString emetteur = message.service().mid(1);
            emetteur.replace(u'.', u'_');
            const QString requete =
                chemin + u"/request/"_qs + emetteur + u'/' + options.value(u"handle_token"_qs).toString();
            connexion.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requete))));
            // La réponse un moment après, comme quand l'utilisateur choisit.
            QDBusConnection c = connexion;
            // The lambda holds copies because the message and the local variables are gone when it
            // fires. With `this` as context, it is dropped if the portal is destroyed first.
            QTimer::singleShot(300, this, [c, requete, choisi]() mutable {
                QDBusMessage reponse =
                    QDBusMessage::createSignal(requete, u"org.freedesktop.portal.Request"_qs, u"Response"_qs);
                QVariantMap resultats;
                if (!choisi.isEmpty())
                    resultats.insert(u"uris"_qs, QStringList{QUrl::fromLocalFile(choisi).toString()});
                reponse << uint(choisi.isEmpty() ? 1 : 0) << resultats;
                c.send(reponse);
            });
            return true;
        }
        if (interface == u"org.freedesktop.DBus.Properties" && membre == u"Get" && args.size() == 2 &&
            args[0].toString() == u"org.freedesktop.portal.GlobalShortcuts") {
            if (raccourcis_)
                connexion.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))))));
            else
                connexion.send(message.createErrorReply(QDBusError::UnknownInterface, u"absent"_qs));
            return true;
        }
        if (raccourcis_ && interface == u"org.freedesktop.portal.GlobalShortcuts" &&
            (membre == u"CreateSession" || membre == u"BindShortcuts")) {
            ++requetes_;
            // Both methods carry their options last but differ in argument count, hence last() and
            // not a fixed index.
            const QVariantMap options = qdbus_cast<QVariantMap>(args.last());
            QString emetteur = message.service().mid(1);
            emetteur.replace(u'.', u'_');
            const QString requete =
                chemin + u"/request/"_qs + emetteur + u'/' + options.value(u"handle_token"_qs).toString();
            QVariantMap resultats;
            if (membre == u"CreateSession") {
                // Only CreateSession changes the session, and presser names the latest one in its
                // signal.
                session_ = chemin + u"/session/"_qs + emetteur + u'/' +
                           options.value(u"session_handle_token"_qs).toString();
                resultats.insert(u"session_handle"_qs, session_);
            }
            // La réponse d'abord, le retour de l'appel ensuite.
            QDBusMessage reponse = QDBusMessage::createSignal(requete, u"org.freedesktop.portal.Request"_qs,
                                                              u"Response"_qs);
            reponse << uint(0) << resultats;
            // A client that listens on the request path only once the call has returned misses
            // this signal. It must work the path out from its own name and token, and subscribe
            // before calling.
            connexion.send(reponse);
            connexion.send(message.createReply(QVariant::fromValue(QDBusObjectPath(requete))));
            return true;
        }
        // Anything else gets an error at once, which spares the caller a wait until its call times
        // out.
        connexion.send(message.createErrorReply(QDBusError::UnknownMethod, membre));
        return true;
    }

private:
    QThread fil_;
    // QDBusConnection has no default constructor; this unconnected placeholder is replaced in
    // ouvrir.
    QDBusConnection connexion_{QString()};
    std::atomic<uint> schema_{2};
    std::atomic<int> requetes_{0};
    bool raccourcis_ = false;
    QString session_;
    std::atomic<bool> fichiers_{false};
    QString choisi_;
    mutable QMutex mutex_;
    QList<BoiteDemandee> boites_;
};

}  // namespace Tests
