#pragma once
// La valeur d'un élément réglable lue et posée par le bus d'accessibilité,
// comme un lecteur d'écran le fait (sans en-tête de Qt ni de GLib ici).

#include <optional>
#include <string>

namespace ValeurSurLeBus {

struct Lecture {
    double courante = 0;
    double minimum = 0;
    double maximum = 0;
    double pas = 0;
};
// L'élément visible de ce nom et de ce rôle dans l'application de ce processus.
std::optional<Lecture> lire(long processus, const std::string& nom, const std::string& role);
bool poser(long processus, const std::string& nom, const std::string& role, double valeur);

}  // namespace ValeurSurLeBus
