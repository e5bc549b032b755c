#include "Plateforme/Notifications/NotificationsUtilisateur.h"

#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusPendingReply>

#include <qcoro/qcorodbuspendingcall.h>

namespace Plateforme {

namespace {
NotificationsUtilisateur* installees = nullptr;
}

NotificationsUtilisateur& NotificationsUtilisateur::courantes() {
    static NotificationsDuBureau bureau;
    return installees ? *installees : bureau;
}

void NotificationsUtilisateur::installer(NotificationsUtilisateur* notifications) {
    installees = notifications;
}

NotificationsDuBureau::NotificationsDuBureau(QDBusConnection bus, QString entreeDeBureau, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), entreeDeBureau_(std::move(entreeDeBureau)) {
    // Reçus de tous : l'émetteur se vérifie à chaque signal.
    bus_.connect(QString(), chemin, service, QStringLiteral("ActionInvoked"), this, SLOT(actionInvoquee(QDBusMessage)));
    bus_.connect(QString(), chemin, service, QStringLiteral("NotificationClosed"), this, SLOT(fermee(QDBusMessage)));
}

void NotificationsDuBureau::enregistrerCategorie(const QString& categorie, std::vector<ActionNotification> actions) {
    categories_[categorie] = std::move(actions);
}

QCoro::Task<RemiseNotification> NotificationsDuBureau::remettre(NotificationUtilisateur notification) {
    QStringList actions{actionParDefaut, notification.titre};
    if (const auto it = categories_.find(notification.categorie); it != categories_.end())
        for (const auto& a : it->second)
            actions << a.identifiant << a.titre;
    QVariantMap indices;
    indices.insert(QStringLiteral("desktop-entry"), entreeDeBureau_);
    auto message = QDBusMessage::createMethodCall(service, chemin, service, QStringLiteral("Notify"));
    // L'icône de la notification : celle de l'entrée du bureau, installée sous son nom.
    message << QStringLiteral("Quorel") << 0u << entreeDeBureau_ << notification.titre << notification.corps << actions
            << indices << -1;
    const QPointer<NotificationsDuBureau> garde(this);
    QDBusPendingReply<std::uint32_t> reponse = co_await bus_.asyncCall(message);
    if (reponse.isError()) {
        const auto e = reponse.error();
        // Aucun service : c'est un refus, pas une panne.
        const bool absent = e.type() == QDBusError::ServiceUnknown ||
                            e.type() == QDBusError::Disconnected || !bus_.isConnected();
        co_return RemiseNotification{absent ? RemiseNotification::Genre::refusee : RemiseNotification::Genre::echec,
                                     e.message().isEmpty() ? e.name() : e.message()};
    }
    if (garde)
        remises_[reponse.value()] = std::move(notification);
    co_return RemiseNotification{};
}

bool NotificationsDuBureau::duService(const QDBusMessage& message) const {
    if (!bus_.interface())
        return false;
    const auto proprietaire = bus_.interface()->serviceOwner(service);
    return proprietaire.isValid() && !message.service().isEmpty() && message.service() == proprietaire.value();
}

void NotificationsDuBureau::actionInvoquee(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (args.size() != 2 || !duService(message))
        return;
    const auto id = args[0].toUInt();
    const auto it = remises_.find(id);
    if (it == remises_.end())
        return;
    const auto action = args[1].toString();
    const auto notification = it->second;
    if (rappel_)
        rappel_(action, notification);
}

void NotificationsDuBureau::fermee(const QDBusMessage& message) {
    const auto args = message.arguments();
    if (args.size() != 2 || !duService(message))
        return;
    remises_.erase(args[0].toUInt());
}

QCoro::Task<RemiseNotification> NotificationsEnMemoire::remettre(NotificationUtilisateur notification) {
    if (reponse.genre == RemiseNotification::Genre::remise)
        remises.push_back(std::move(notification));
    co_return reponse;
}

void NotificationsEnMemoire::repondre(std::size_t n, const QString& action) {
    if (n < remises.size() && rappel_)
        rappel_(action, remises[n]);
}

}  // namespace Plateforme
