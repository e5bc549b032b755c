#pragma once
// Un second lancement rend la main à l'instance en marche : il lui demande de
// se rouvrir, avec le jeton d'activation que le bureau lui a donné, sur le
// même nom de bus que le relais des adresses.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>

#include <optional>

namespace Plateforme {

class RelaisDeReouverture final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "fr.quorel.assistant.Application")
public:
    static inline const QString chemin = QStringLiteral("/fr/quorel/assistant/Application");
    static inline const QString interface = QStringLiteral("fr.quorel.assistant.Application");

    explicit RelaisDeReouverture(QObject* parent = nullptr);
    ~RelaisDeReouverture() override;
    // Pose l'objet sur `bus` (le nom est pris par le relais des adresses).
    bool enregistrer(QDBusConnection bus = QDBusConnection::sessionBus());

    // Le jeton d'activation que le bureau a donné à ce processus (Wayland, puis X11), vide sans.
    static QString jetonDuLancement();
    // Depuis un second processus : vrai quand l'instance en marche a pris la demande.
    static bool transmettre(const QString& jeton, QDBusConnection bus = QDBusConnection::sessionBus(),
                            const QString& nom = QStringLiteral("fr.quorel.assistant"), int delaiMs = 5000);

public Q_SLOTS:
    Q_SCRIPTABLE void Rouvrir(const QString& jeton);

signals:
    void rouvrir(const QString& jeton);

private:
    std::optional<QDBusConnection> bus_;
};

// SIGTERM et SIGINT deviennent un signal Qt sur le fil principal.
class SignalDeFin final : public QObject {
    Q_OBJECT
public:
    explicit SignalDeFin(QObject* parent = nullptr);
    ~SignalDeFin() override;

signals:
    void recu();
};

}  // namespace Plateforme
