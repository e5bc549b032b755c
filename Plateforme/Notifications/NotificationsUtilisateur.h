#pragma once
// Les notifications de l'utilisateur : une catégorie et ses actions, une
// notification remise, la réponse de l'utilisateur. L'implémentation Linux
// parle à "org.freedesktop.Notifications" sur le bus de session ; la doublure
// des tests garde ce qu'on lui remet.
//
// Aucune question d'autorisation ici : sans service de notifications, la
// remise est refusée.

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <vector>

class QDBusMessage;

namespace Plateforme {

struct ActionNotification {
    QString identifiant;
    QString titre;
    bool operator==(const ActionNotification&) const = default;
};

struct NotificationUtilisateur {
    QString cle;
    QString titre;
    QString corps;
    QString categorie;
    QMap<QString, QString> infos;
    bool operator==(const NotificationUtilisateur&) const = default;
};

struct RemiseNotification {
    enum class Genre { remise, refusee, echec };
    Genre genre = Genre::remise;
    QString raison;  // refusee, echec
    bool operator==(const RemiseNotification&) const = default;
};

class NotificationsUtilisateur {
public:
    // L'action d'un clic sur la notification elle-même.
    static inline const QString actionParDefaut = QStringLiteral("default");

    // `action` et la notification telle que nous l'avons remise.
    using SurReponse = std::function<void(const QString& action, const NotificationUtilisateur& notification)>;

    virtual ~NotificationsUtilisateur() = default;
    virtual void enregistrerCategorie(const QString& categorie, std::vector<ActionNotification> actions) = 0;
    virtual QCoro::Task<RemiseNotification> remettre(NotificationUtilisateur notification) = 0;
    // Sur le fil principal.
    virtual void surReponse(SurReponse rappel) = 0;

    // Celles du processus : le bureau tant qu'aucune autre n'est installée.
    static NotificationsUtilisateur& courantes();
    static void installer(NotificationsUtilisateur* notifications);
};

// Par "org.freedesktop.Notifications". Un clic (ActionInvoked) n'est pris que
// du propriétaire actuel du nom et pour une notification que ce processus a
// remise ; ce qu'il porte vient de notre table, jamais du signal.
class NotificationsDuBureau final : public QObject, public NotificationsUtilisateur {
    Q_OBJECT
public:
    explicit NotificationsDuBureau(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QString entreeDeBureau = QStringLiteral("fr.quorel.assistant"),
                                   QObject* parent = nullptr);

    void enregistrerCategorie(const QString& categorie, std::vector<ActionNotification> actions) override;
    QCoro::Task<RemiseNotification> remettre(NotificationUtilisateur notification) override;
    void surReponse(SurReponse rappel) override { rappel_ = std::move(rappel); }

    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString chemin = QStringLiteral("/org/freedesktop/Notifications");

private slots:
    void actionInvoquee(const QDBusMessage& message);
    void fermee(const QDBusMessage& message);

private:
    bool duService(const QDBusMessage& message) const;

    QDBusConnection bus_;
    QString entreeDeBureau_;
    std::map<QString, std::vector<ActionNotification>> categories_;
    std::map<std::uint32_t, NotificationUtilisateur> remises_;
    SurReponse rappel_;
};

class NotificationsEnMemoire final : public NotificationsUtilisateur {
public:
    std::map<QString, std::vector<ActionNotification>> categories;
    std::vector<NotificationUtilisateur> remises;
    RemiseNotification reponse;  // ce que rend la prochaine remise

    void enregistrerCategorie(const QString& categorie, std::vector<ActionNotification> actions) override {
        categories[categorie] = std::move(actions);
    }
    QCoro::Task<RemiseNotification> remettre(NotificationUtilisateur notification) override;
    void surReponse(SurReponse rappel) override { rappel_ = std::move(rappel); }
    // Le clic de l'utilisateur sur la notification remise `n`.
    void repondre(std::size_t n, const QString& action);

private:
    SurReponse rappel_;
};

}  // namespace Plateforme
