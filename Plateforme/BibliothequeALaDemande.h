#pragma once
// Une bibliothèque du système ouverte à sa première demande plutôt qu'au
// chargement du programme : ses fonctions (et celles des bibliothèques dont
// elle dépend) se lisent par leur nom. Elle reste ouverte jusqu'à la fin.

#include <dlfcn.h>

#include <mutex>

namespace Plateforme {

class BibliothequeALaDemande {
public:
    // `nom` : le nom d'édition de liens de la bibliothèque (« libx.so.N »),
    // cherché dans les dossiers du système comme au lancement.
    explicit BibliothequeALaDemande(const char* nom) : nom_(nom) {}
    BibliothequeALaDemande(const BibliothequeALaDemande&) = delete;
    BibliothequeALaDemande& operator=(const BibliothequeALaDemande&) = delete;

    // nullptr si la bibliothèque ne s'ouvre pas ou n'a pas cette fonction.
    // `Fonction` : un type pointeur, `decltype(&fonction_du_c)`.
    template <typename Fonction>
    Fonction fonction(const char* nom) {
        std::call_once(ouverture_, [this] { poignee_ = ::dlopen(nom_, RTLD_NOW | RTLD_LOCAL); });
        return poignee_ ? reinterpret_cast<Fonction>(::dlsym(poignee_, nom)) : nullptr;
    }

private:
    const char* nom_;
    std::once_flag ouverture_;
    void* poignee_ = nullptr;
};

}  // namespace Plateforme
