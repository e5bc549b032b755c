#pragma once
// Ce que les tests lisent et font d'une application par le bus
// d'accessibilité du bureau (AT-SPI) : ses éléments, leur nom, leur rôle,
// leur état, le focus, et leurs actions. Sans en-tête de Qt, ni de GLib ici.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Accessibilite {

struct Element {
    std::string nom;
    std::string role;
    bool focalise = false;
    bool visible = false;
    bool actif = true;
    bool coche = false;
    bool choisi = false;  // l'état « sélectionné » (une rangée retenue, une puce active)
    bool active = false;  // une fenêtre : celle qui reçoit les touches
    bool deployable = false;  // se déplie (une rangée à sous-pages)
    bool deploye = false;     // dépliée
    int x = 0, y = 0, largeur = 0, hauteur = 0;
    // Sa profondeur dans l'arbre de sa fenêtre : dans une liste en profondeur,
    // ses descendants le suivent, plus profonds que lui.
    int profondeur = 0;
};

// Vrai quand le bus d'accessibilité répond.
bool initialiser();
// Les éléments visibles de l'application de ce processus, en profondeur.
std::vector<Element> elements(long processus);
std::optional<Element> trouver(long processus, const std::string& nom, const std::string& role = {});
// Les éléments visibles focalisés, en profondeur : un parcours qui ne lit que
// les états des autres.
std::vector<Element> focalises(long processus);
// Le nom de l'élément qui reçoit les touches (le plus profond des focalisés), s'il y en a un.
std::optional<std::string> focalise(long processus);
// Les éléments, un par ligne (rôle, nom, focus) : pour les messages d'échec.
std::string decrire(long processus);
// Ce que `presser` et `focaliser` font entre deux essais (un élément qu'une
// liste refait manque un instant à l'arbre) : une pause, ou la boucle du test.
void definirAttente(std::function<void(int ms)> attendre);
// Déclenche la première action (presser) de l'élément de ce nom (le premier
// de ce nom qui l'accepte).
bool presser(long processus, const std::string& nom);
// Donne le focus à l'élément de ce nom, et de ce rôle s'il est donné (le
// premier qui le prend).
bool focaliser(long processus, const std::string& nom, const std::string& role = {});
// Le texte de l'élément qui reçoit les touches (un champ : ce qui y est tapé)
// et son nombre de caractères, seul lisible pour un mot de passe ; rien sans
// focus ni texte.
struct TexteLu {
    std::string texte;
    int caracteres = 0;
};
std::optional<TexteLu> texteDuFocus(long processus);
// Le texte du premier élément de ce nom (et de ce rôle) qui en a un, dans la
// fenêtre de ce titre si elle est donnée ; rien sinon.
std::optional<TexteLu> texteDe(long processus, const std::string& nom, const std::string& role = {},
                               const std::string& fenetre = {});
// Vrai quand l'élément de ce nom est dans la fenêtre active de l'application :
// celle qui reçoit les touches.
bool dansLaFenetreActive(long processus, const std::string& nom);

// Une fenêtre de l'application (un cadre, un dialogue, un menu ouvert…) et ses
// éléments visibles, en profondeur.
struct Fenetre {
    Element cadre;
    std::vector<Element> elements;
};
// Celles dont le cadre est retenu par `choisirCadre`, s'il est donné : les
// autres ne se parcourent pas.
std::vector<Fenetre> fenetres(long processus, const std::function<bool(const Element&)>& choisirCadre = {});
// La part d'un rectangle qui tient dans un autre (vide : largeur ou hauteur nulle).
Element coupe(Element e, const Element& cadre);
// Ce que la fenêtre montre de chacun de ses éléments : son rectangle coupé à
// ceux de ses ancêtres (une rangée défilée sous le bord de sa liste n'est pas
// montrée là), dans l'ordre de la liste.
std::vector<Element> partsMontrees(const Fenetre& f);
// Le plus petit des éléments qui couvre ce point de l'écran : celui qu'un clic y atteint.
std::optional<Element> auPoint(const std::vector<Element>& elements, int x, int y);
// Vrai quand l'application répond au bus dans ce délai (son fil principal
// n'est pas bloqué) ; faux sans elle.
bool repond(long processus, int delaiMs = 2000);

// Un élément trouvé une fois par un parcours, dont le nom se relit ensuite au
// bus sans reparcourir l'application : assez vite pour suivre ce qui change
// (un minuteur) et agir aussitôt.
class Repere {
public:
    // Le premier élément visible que `choisir` retient ; aucun sinon.
    Repere(long processus, const std::function<bool(const Element&)>& choisir);
    ~Repere();
    Repere(const Repere&) = delete;
    Repere& operator=(const Repere&) = delete;
    bool trouve() const { return objet_ != nullptr; }
    // Le nom du moment, relu au bus ; rien sans élément ou s'il ne répond plus.
    std::optional<std::string> nom() const;

private:
    void* objet_ = nullptr;
};

}  // namespace Accessibilite
