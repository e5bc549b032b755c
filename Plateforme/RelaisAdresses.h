#pragma once
// Le relais des adresses ouvertes par le bureau : l'instance qui tourne prend
// le nom "fr.quorel.assistant" sur le bus de session et remet chaque adresse
// reçue au destinataire de son schéma ; un second processus lancé avec une
// adresse la lui transmet, puis s'arrête.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>

#include <functional>
#include <optional>

namespace Plateforme {

class RelaisAdresses final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "fr.quorel.assistant.Adresses")
public:
    static inline const QString service = QStringLiteral("fr.quorel.assistant");
    static inline const QString chemin = QStringLiteral("/fr/quorel/assistant");
    static inline const QString interface = QStringLiteral("fr.quorel.assistant.Adresses");

    // Le schéma "quorel" va d'emblée à AuthentificationNavigateur::courante().
    explicit RelaisAdresses(QObject* parent = nullptr);
    ~RelaisAdresses() override;

    // Prend le nom `nom` sur `bus` ; false quand une autre instance le tient
    // déjà (ou qu'il n'y a pas de bus).
    bool enregistrer(QDBusConnection bus = QDBusConnection::sessionBus(), QString nom = service);
    bool enregistre() const { return bus_.has_value(); }

    // Les adresses de ce schéma iront à `destinataire` (remplace le précédent).
    void pourSchema(QString schema, std::function<void(QUrl)> destinataire);
    // Remet l'adresse au destinataire de son schéma ; false quand personne ne l'attend.
    bool distribuer(const QUrl& adresse);

    // Depuis un second processus : true quand une instance en marche a pris l'adresse.
    static bool transmettre(const QUrl& adresse, QDBusConnection bus = QDBusConnection::sessionBus(),
                            const QString& nom = service, int delaiMs = 5000);

public Q_SLOTS:
    Q_SCRIPTABLE void Ouvrir(const QString& adresse);

private:
    QHash<QString, std::function<void(QUrl)>> destinataires_;
    std::optional<QDBusConnection> bus_;
    QString nom_;
};

}  // namespace Plateforme
