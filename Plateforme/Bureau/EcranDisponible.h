#pragma once
// Un écran où l'application peut ouvrir ses fenêtres, avant de créer
// l'application graphique (qui, sans écran, arrête le processus).

#include <QtCore/QProcessEnvironment>

namespace Plateforme {

// Vrai quand la plateforme que Qt prendrait a son écran : pour X11, le
// serveur de DISPLAY répond ; pour Wayland, WAYLAND_DISPLAY est posé ; hors
// écran ("offscreen"), jamais ; une autre plateforme nommée par
// QT_QPA_PLATFORM est laissée à Qt.
bool ecranDisponible(const QProcessEnvironment& environnement = QProcessEnvironment::systemEnvironment());

}  // namespace Plateforme
