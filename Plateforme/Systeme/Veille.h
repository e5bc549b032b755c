#pragma once
// La mise en veille de la machine et la session de l'utilisateur, vues par
// le programme : l'annonce d'une veille (retardée jusqu'à `liberer`), le
// réveil, la session passée au premier plan ou quittée, et une activité en
// cours qui empêche la mise en veille pour inactivité. La doublure des tests
// est VeilleEnMemoire.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace Plateforme {

class Veille : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // La veille annoncée par `veilleImminente` a été prise en compte : le
    // système peut s'endormir.
    virtual void liberer() = 0;
    // Empêche la mise en veille pour inactivité tant que l'activité dure.
    virtual void commencerActivite(const QString& raison) = 0;
    virtual void finirActivite() = 0;

    // Celle du processus : une doublure inerte tant qu'aucune n'est installée.
    static Veille& courante();
    static void installer(Veille* veille);  // nullptr : l'inerte

signals:
    void veilleImminente();
    void reveil();
    void sessionActiveChangee(bool active);
};

class VeilleEnMemoire final : public Veille {
    Q_OBJECT
public:
    using Veille::Veille;

    void liberer() override;
    void commencerActivite(const QString& raison) override;
    void finirActivite() override;

    // Ce que ferait le système.
    void endormir();  // annonce la veille et retient le délai
    void reveiller();
    void changerSession(bool active);

    bool delaiRetenu() const { return delaiRetenu_; }
    const std::optional<QString>& activite() const { return activite_; }
    bool sessionActive() const { return sessionActive_; }

private:
    bool delaiRetenu_ = false;
    bool sessionActive_ = true;
    std::optional<QString> activite_;
};

}  // namespace Plateforme
