#pragma once
// L'accessibilité par AT-SPI2, sur le bus d'accessibilité que le bus de session
// annonce (org.a11y.Bus). Chaque appel est borné à 0,25 s. Le rôle vient du
// rôle numérique d'AT-SPI par une table fixe, jamais du texte de rôle de
// l'application.

#include "Plateforme/Accessibilite/Accessibilite.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtDBus/QDBusConnection>

#include <memory>

namespace Plateforme {

class Questions;
class ConnexionDirecte;

class AccessibiliteAtSpi final : public Accessibilite {
public:
    // `session` : le bus où trouver le bus d'accessibilité et son interrupteur.
    explicit AccessibiliteAtSpi(QDBusConnection session = QDBusConnection::sessionBus(), int delaiMs = 250);
    ~AccessibiliteAtSpi() override;

    bool fiable() override;
    std::optional<ElementAX> application(std::int32_t pid) override;
    ReponseAX attributs(const ElementAX& element, const QStringList& noms) override;
    // Les questions des éléments partent tout de suite, chacune bornée à son
    // délai ; la lecture de chacun prend ensuite ses réponses arrivées.
    void precharger(const QList<ElementAX>& elements, const QStringList& noms) override;
    std::optional<bool> interfaceActive() override;
    bool activerInterface(bool active) override;

    // Le nom AX d'un rôle AT-SPI.
    static QString role(quint32 atspi);
    // Le code d'une erreur D-Bus.
    static int code(const QString& nomDErreur);

private:
    bool connecter();
    std::shared_ptr<Questions> poser(const ElementAX& e, const QStringList& noms);

    struct Avance {
        QStringList noms;
        std::shared_ptr<Questions> questions;
        qint64 pose = 0;  // ms de `horloge_`
    };

    QDBusConnection session_;
    int delaiMs_;
    QString nom_;
    bool connecte_ = false;
    std::shared_ptr<ConnexionDirecte> directe_;
    QHash<QString, Avance> avance_;
    QElapsedTimer horloge_;
};

}  // namespace Plateforme
