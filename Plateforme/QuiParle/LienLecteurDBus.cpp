/*
 * Opens a separate session bus connection for each link and sends the service's calls to the owner
 * of its name once that owner has been checked. To find it, the bus is asked to start the service,
 * then for the unique name behind it, then for the pid, whose executable must equal the expected
 * path. The checked name is kept for later calls and dropped on an error reply. Bus exchanges go
 * through one helper, which holds back the continuation once the link is destroyed.
 */
#include "Plateforme/Processus/ProcessusSysteme.h"
#include "Plateforme/QuiParle/LienLecteur.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include <atomic>

namespace Plateforme {

const QString ServiceDeLectureDBus::NOM = QStringLiteral("fr.quorel.assistant.Parlometre");

namespace {

const QString CHEMIN = QStringLiteral("/fr/quorel/assistant/Parlometre");
const QString BUS = QStringLiteral("org.freedesktop.DBus");
const QString BUS_CHEMIN = QStringLiteral("/org/freedesktop/DBus");
// Au-delà de l'échéance de l'appelant : le bus ne coupe jamais avant elle.
constexpr int DELAI_BUS_MS = 10000;

QDBusMessage auBus(const QString& methode, const QVariantList& arguments) {
    auto m = QDBusMessage::createMethodCall(BUS, BUS_CHEMIN, BUS, methode);
    m.setArguments(arguments);
    return m;
}

class LienDBus final : public LienLecteur {
public:
    // The counter gives each link its own Qt connection name, "quorel-lecteur-1" then
    // "quorel-lecteur-2". connectToBus hands back the existing connection for a name already in
    // use, so two links sharing one would be cut together. nom_ must stay declared before bus_,
    // which is built from it.
    LienDBus(const QString& executable, std::shared_ptr<const ProcessusSysteme> processus)
        : executable_(executable),
          processus_(std::move(processus)),
          nom_(QStringLiteral("quorel-lecteur-%1").arg(++compteur_)),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, nom_)) {}

    // Le lien peut disparaître depuis une de ses propres suites (le client
    // coupe en reprenant son appelant) : le contexte part plus tard, et plus
    // aucune suite ne s'exécute.
    ~LienDBus() override {
        *vivant_ = false;
        contexte_->deleteLater();
        QDBusConnection::disconnectFromBus(nom_);
    }

    void appeler(const QString& methode, const QVariantList& arguments, Fin fin) override {
        if (!bus_.isConnected()) {
            // Runs before appeler returns, so the caller must be ready for fin inside its own
            // call.
            fin({});
            return;
        }
        trouverLeProprietaire([this, methode, arguments, fin = std::move(fin)](std::optional<QString> proprietaire) {
            if (!proprietaire) {
                fin({});
                return;
            }
            auto m = QDBusMessage::createMethodCall(*proprietaire, CHEMIN, ServiceDeLectureDBus::NOM, methode);
            m.setArguments(arguments);
            envoyer(m, [this, fin, proprietaire](const QDBusMessage& r) {
                if (r.type() == QDBusMessage::ReplyMessage) {
                    // A reply without arguments gives an empty byte array, which still differs
                    // from the absent value used for no answer.
                    fin({r.arguments().value(0).toByteArray(), false});
                    return;
                }
                // Sans réponse : le service est-il parti du bus ? Un nom unique ne revient jamais.
                proprietaire_.reset();
                // NoReply covers both a timeout and a service that left while the call was
                // pending, hence the second question to the bus. Other errors are passed on with
                // coupe false.
                if (r.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NoReply")) {
                    fin({});
                    return;
                }
                envoyer(auBus("NameHasOwner", {*proprietaire}), [fin](const QDBusMessage& a) {
                    const bool parti = a.type() == QDBusMessage::ReplyMessage && !a.arguments().value(0).toBool();
                    fin({std::nullopt, parti});
                });
            });
        });
    }

private:
    using Suite = std::function<void(const QDBusMessage&)>;

    // The watcher finishes on a reply, an error or the timeout alike, so suite must look at the
    // message type. The lambda holds its own share of vivant_ because it can outlive the link.
    void envoyer(const QDBusMessage& m, Suite suite) {
        auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m, DELAI_BUS_MS), contexte_);
        QObject::connect(w, &QDBusPendingCallWatcher::finished, contexte_,
                         [w, vivant = vivant_, suite = std::move(suite)] {
                             w->deleteLater();
                             if (!*vivant)
                                 return;
                             const auto garde = suite;  // la suite peut détruire le lien
                             garde(w->reply());
                         });
    }

    // Démarre le service par son nom, puis vérifie que le propriétaire du nom
    // est l'exécutable installé (son pid par le bus, puis /proc/PID/exe).
    void trouverLeProprietaire(std::function<void(std::optional<QString>)> suite) {
        if (proprietaire_) {
            suite(proprietaire_);
            return;
        }
        // 0u and not 0: the bus declares the flags as an unsigned 32-bit integer, and an int would
        // be sent with another signature.
        envoyer(auBus("StartServiceByName", {ServiceDeLectureDBus::NOM, 0u}), [this, suite](const QDBusMessage&) {
            // Sans fichier d'activation le nom peut être tenu quand même : son
            // propriétaire est vérifié de toute façon.
            envoyer(auBus("GetNameOwner", {ServiceDeLectureDBus::NOM}), [this, suite](const QDBusMessage& o) {
                if (o.type() != QDBusMessage::ReplyMessage)
                    return suite(std::nullopt);
                const QString unique = o.arguments().value(0).toString();
                // The pid is asked for the unique name, so the process checked is the one later
                // addressed, even if the well-known name changes hands in between.
                envoyer(auBus("GetConnectionUnixProcessID", {unique}), [this, suite, unique](const QDBusMessage& p) {
                    if (p.type() != QDBusMessage::ReplyMessage)
                        return suite(std::nullopt);
                    const auto vu = processus_->lire(std::int32_t(p.arguments().value(0).toUInt()));
                    // Exact comparison: a link target ending in « (deleted) » differs from the
                    // expected path and is refused.
                    if (!vu || vu->executable.isEmpty() || vu->executable != executable_)
                        return suite(std::nullopt);
                    proprietaire_ = unique;
                    suite(unique);
                });
            });
        });
    }

    static inline std::atomic<int> compteur_{0};
    QString executable_;
    std::shared_ptr<const ProcessusSysteme> processus_;
    QString nom_;
    QDBusConnection bus_;
    QObject* contexte_ = new QObject;
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
    std::optional<QString> proprietaire_;
};

}  // namespace

ServiceDeLectureDBus::ServiceDeLectureDBus(QString executable, std::shared_ptr<const ProcessusSysteme> processus)
    : executable_(std::move(executable)), processus_(std::move(processus)) {}

std::unique_ptr<LienLecteur> ServiceDeLectureDBus::ouvrir() {
    return std::make_unique<LienDBus>(executable_, processus_);
}

}  // namespace Plateforme
