#pragma once
// Le programme lancé par un test montre des pages web (les notes) : le bac à
// sable du moteur refuse de tourner sous root, l'écran de test n'a pas de GPU.

#include <QtCore/QProcessEnvironment>
#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <unistd.h>

namespace Tests {

inline void pourLeMoteurWeb(QProcessEnvironment& env) {
    if (geteuid() == 0)
        env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
}

// Le moteur ne prend clics et touches qu'une fois sa première image peinte dans
// la fenêtre où il est (les premières touches d'avant sont perdues) : un texte
// sombre y est peint dans la zone.
inline bool textePeint(QWidget* vue, const QRect& zone) {
    const QImage image = vue->grab(zone).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

}  // namespace Tests
