#pragma once
// Le fuseau horaire de l'appareil, relu à chaque appel pour suivre ses changements.

#include <QtCore/QByteArray>
#include <QtCore/QTimeZone>

namespace Plateforme {

class Fuseau {
public:
    virtual ~Fuseau() = default;
    // Identifiant IANA, par exemple "Europe/Paris".
    virtual QByteArray identifiant() const = 0;

    static Fuseau& courant();
    static void installer(Fuseau* fuseau);
    // Le fuseau courant ; celui du système quand son identifiant n'est pas connu.
    static QTimeZone zone();
};

class FuseauSysteme final : public Fuseau {
public:
    QByteArray identifiant() const override;
};

class FuseauFixe final : public Fuseau {
public:
    explicit FuseauFixe(QByteArray id) : id_(std::move(id)) {}
    QByteArray identifiant() const override { return id_; }
    void changer(QByteArray id) { id_ = std::move(id); }

private:
    QByteArray id_;
};

}  // namespace Plateforme
