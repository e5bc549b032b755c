#pragma once
// L'accessibilité par AT-SPI2, sur le bus d'accessibilité que le bus de session
// annonce (org.a11y.Bus). Chaque appel est borné à 0,25 s. Le rôle vient du
// rôle numérique d'AT-SPI par une table fixe, jamais du texte de rôle de
// l'application.

#include "Plateforme/Accessibilite/Accessibilite.h"

#include <QtDBus/QDBusConnection>

namespace Plateforme {

class AccessibiliteAtSpi final : public Accessibilite {
public:
    // `session` : le bus où trouver le bus d'accessibilité et son interrupteur.
    explicit AccessibiliteAtSpi(QDBusConnection session = QDBusConnection::sessionBus(), int delaiMs = 250);
    ~AccessibiliteAtSpi() override;

    bool fiable() override;
    std::optional<ElementAX> application(std::int32_t pid) override;
    ReponseAX attributs(const ElementAX& element, const QStringList& noms) override;
    std::optional<bool> interfaceActive() override;
    bool activerInterface(bool active) override;

    // Le nom AX d'un rôle AT-SPI.
    static QString role(quint32 atspi);
    // Le code d'une erreur D-Bus.
    static int code(const QString& nomDErreur);

private:
    bool connecter();

    QDBusConnection session_;
    int delaiMs_;
    QString nom_;
    bool connecte_ = false;
};

}  // namespace Plateforme
