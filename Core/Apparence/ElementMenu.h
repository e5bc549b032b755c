#pragma once
// Une entrée des menus de l'application et les règles du menu qui ne
// dépendent pas de son dessin : nettoyage de la liste, pas de la sélection
// au clavier, choix, hauteur de la zone des rangées.

#include "Picto.h"

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QPainter;

struct ElementMenu {
    enum class Genre { action, groupe, separateur, aide, chargement };

    Genre genre = Genre::action;
    QString titre;
    std::optional<QString> sousTitre;
    std::optional<Picto> picto;
    // Une vue de tête dessinée par l'appelant ; l'emporte sur `picto`.
    std::function<void(QPainter&, const QRectF&)> icone;
    std::optional<QString> raccourci;
    bool coche = false;
    bool destructif = false;
    bool actif = true;
    bool fermeLeMenu = true;
    std::function<void()> action;

    bool choisissable() const { return genre == Genre::action && actif && action != nullptr; }

    static ElementMenu separateur() { return {Genre::separateur, {}}; }
    // Une action : titre, pictogramme, ce qu'elle fait, destructive ou non.
    static ElementMenu actionPicto(QString titre, Picto picto, std::function<void()> faire, bool destructif = false) {
        ElementMenu e;
        e.titre = std::move(titre);
        e.picto = picto;
        e.action = std::move(faire);
        e.destructif = destructif;
        return e;
    }
    static ElementMenu groupe(QString titre) { return {Genre::groupe, std::move(titre)}; }
};

using ElementsMenu = QList<ElementMenu>;

// Le corps d'un menu s'écrit en listes d'éléments (un élément, une branche
// choisie, une boucle) mises bout à bout dans l'ordre.
namespace ConstructeurDeMenu {
inline void ajouter(ElementsMenu& a, const ElementMenu& e) {
    a.append(e);
}
inline void ajouter(ElementsMenu& a, const ElementsMenu& l) {
    a.append(l);
}
// Éléments seuls et listes, dans l'ordre donné.
template <class... Morceaux>
ElementsMenu bloc(const Morceaux&... morceaux) {
    ElementsMenu resultat;
    (ajouter(resultat, morceaux), ...);
    return resultat;
}
// Les listes d'une boucle.
ElementsMenu tableau(const QList<ElementsMenu>& listes);
}  // namespace ConstructeurDeMenu

namespace Menus {

// Sans titre de groupe orphelin, sans ligne en tête, sous un titre, doublée ou en fin.
ElementsMenu nettoye(const ElementsMenu& elements);
// La prochaine rangée choisissable depuis `depuis`, en bouclant ; absente s'il n'y en a pas.
std::optional<int> prochainChoix(const ElementsMenu& nettoyes, std::optional<int> depuis, int pas);
// Lance l'élément choisi (après `fermer` s'il ferme le menu) ; faux si rien n'est choisissable.
bool choisir(const ElementsMenu& nettoyes, std::optional<int> selection, const std::function<void()>& fermer);
// La hauteur de la zone des rangées, absente avant la première mesure.
std::optional<double> hauteurVoulue(double hauteurLignes, double hauteurMax, bool recherche, bool pied);
// La hauteur la plus grande d'un menu surgissant dans `place`, la hauteur que
// l'écran lui laisse : sans champ de recherche, toute cette place (il ne défile
// que quand ses rangées n'y tiennent pas) ; avec, sa borne, dans cette place.
double hauteurMaxDansLaPlace(double hauteurMax, double place, bool recherche);

}  // namespace Menus
