#pragma once
// Le programme lancé par un test montre des pages web (les notes) : le bac à
// sable du moteur refuse de tourner sous root, l'écran de test n'a pas de GPU.

#include <QtCore/QProcessEnvironment>

#include <unistd.h>

namespace Tests {

inline void pourLeMoteurWeb(QProcessEnvironment& env) {
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
}

}  // namespace Tests
