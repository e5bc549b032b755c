#pragma once
// Les notifications postées pendant la vie de l'objet : leur nom et leur objet.

#include "Core/Notifications.h"

#include <QtCore/QList>
#include <QtCore/QPair>

struct Postees {
    Postees() {
        lien = QObject::connect(&CentreNotifications::defaut(), &CentreNotifications::postee,
                                [this](const QString& nom, const QVariantMap& infos) {
                                    liste.append({nom, infos.value(QStringLiteral("objet"))});
                                });
    }
    ~Postees() { QObject::disconnect(lien); }
    int compte(const QString& nom) const {
        int n = 0;
        for (const auto& p : liste)
            n += p.first == nom;
        return n;
    }
    bool contient(const QString& nom, const QVariant& objet) const { return liste.contains({nom, objet}); }
    QList<QPair<QString, QVariant>> liste;
    QMetaObject::Connection lien;
};
