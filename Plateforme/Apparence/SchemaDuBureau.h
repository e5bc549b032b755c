#pragma once
// Le choix clair ou sombre du bureau, et ses changements.

#include <QtCore/QObject>
#include <QtDBus/QDBusMessage>

#include <memory>

namespace Plateforme {

class SchemaDuBureau : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SchemaDuBureau() override = default;
    virtual bool sombre() const = 0;

signals:
    void change(bool sombre);
};

// Le réglage "color-scheme" de l'espace "org.freedesktop.appearance" du
// portail du bureau, lu sur le bus de session et suivi par son signal
// SettingChanged. Sans portail : clair.
class SchemaDuPortail final : public SchemaDuBureau {
    Q_OBJECT
public:
    explicit SchemaDuPortail(QObject* parent = nullptr);
    bool sombre() const override { return sombre_; }

    // 1 : préférence sombre ; 0 (aucune) et 2 (claire) : clair.
    static bool estSombre(uint valeur) { return valeur == 1; }

private slots:
    void surChangement(const QDBusMessage& message);

private:
    void lire();
    bool sombre_ = false;
};

// La doublure des tests.
class SchemaEnMemoire final : public SchemaDuBureau {
    Q_OBJECT
public:
    using SchemaDuBureau::SchemaDuBureau;
    bool sombre() const override { return sombre_; }
    void definir(bool sombre) {
        if (sombre_ == sombre)
            return;
        sombre_ = sombre;
        emit change(sombre);
    }

private:
    bool sombre_ = false;
};

}  // namespace Plateforme
