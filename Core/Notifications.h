#pragma once
// Le centre de notifications du programme : des signaux nommés à l'échelle de
// l'application ("fr.quorel.sessionPerdue", "quorel.noteModifiee"…), postés
// sans expéditeur, avec d'éventuelles informations.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>

class CentreNotifications final : public QObject {
    Q_OBJECT
public:
    static CentreNotifications& defaut();

    // Poste de façon synchrone, sur le fil de l'appelant ; un observateur
    // d'un autre fil est appelé sur le sien.
    void poster(const QString& nom, const QVariantMap& infos = {});

    // Appelle `action` à chaque notification `nom` tant que `contexte` existe.
    QMetaObject::Connection observer(const QString& nom, QObject* contexte,
                                     std::function<void(const QVariantMap&)> action);

signals:
    void postee(const QString& nom, const QVariantMap& infos);

private:
    CentreNotifications() = default;
};
