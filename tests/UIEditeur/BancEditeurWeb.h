#pragma once
// Ce que partagent les tests de l'éditeur à l'écran : l'adresse d'essai des
// pages, une attente longue (une vraie page se charge en quelques secondes
// sous les sanitizers), un ouvreur de liens qui note.

#include "Plateforme/Bureau/OuvreurDeLiens.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QUrl>

#include <functional>

namespace BancEditeurWeb {

inline const QUrl baseDEssai(QStringLiteral("http://127.0.0.1:8123/"));

inline bool attendreLaPage(const std::function<bool()>& fait, int limiteMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!fait() && t.elapsed() < limiteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fait();
}

class OuvreurQuiNote final : public Plateforme::OuvreurDeLiens {
public:
    bool ouvrir(const QUrl& adresse) override {
        ouvertes.append(adresse);
        return true;
    }
    bool ouvrirCourriel(const QUrl& adresse) override {
        ouvertes.append(adresse);
        return true;
    }
    QList<QUrl> ouvertes;
};

}  // namespace BancEditeurWeb
