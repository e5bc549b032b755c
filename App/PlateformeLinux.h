#pragma once
// Le seul endroit où l'application choisit les implémentations Linux de ses
// couches de plateforme ; les tests installent leurs doublures à la place.

#include <memory>

namespace Plateforme {
class AuthentificationNavigateurLinux;
class RelaisAdresses;
class SchemaDuBureau;
}  // namespace Plateforme

class PlateformeLinux {
public:
    PlateformeLinux();
    ~PlateformeLinux();
    // False quand une autre instance tient déjà le nom de l'application sur le bus.
    bool seule() const { return seule_; }
    // Les réglages d'apparence du bureau (clair ou sombre, animations, taille du texte).
    Plateforme::SchemaDuBureau& schema() const { return *schema_; }

private:
    std::unique_ptr<Plateforme::AuthentificationNavigateurLinux> navigateur_;
    std::unique_ptr<Plateforme::RelaisAdresses> relais_;
    std::unique_ptr<Plateforme::SchemaDuBureau> schema_;
    bool seule_ = true;
};
