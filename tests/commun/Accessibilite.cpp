/*
 * Reads and drives the interface of another process through its accessibility tree, using the
 * AT-SPI library. The calls that take a process number look its application up on the bus, then
 * walk the visible elements depth first, parents before children, reading as few fields as the
 * question needs. Presses and focus changes go through a search that tries again for a moment,
 * while plain reads make one pass. The rectangle computations at the end work on elements already
 * read and do not touch the bus. The library must be initialised before any reading.
 */
#include "tests/commun/Accessibilite.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <functional>

namespace Accessibilite {

namespace {

// Takes ownership of the string and frees it. A null pointer, which a failed read gives, becomes
// an empty string, so callers cannot tell it from an element without a name.
std::string texte(gchar* t) {
    std::string s = t ? t : "";
    g_free(t);
    return s;
}

// The applications are the children of the desktop. The one returned carries a reference that the
// caller must release; null means that the process is not on the bus.
AtspiAccessible* application(long processus) {
    AtspiAccessible* bureau = atspi_get_desktop(0);
    if (!bureau)
        return nullptr;
    AtspiAccessible* trouvee = nullptr;
    const gint n = atspi_accessible_get_child_count(bureau, nullptr);
    for (gint i = 0; i < n && !trouvee; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(bureau, i, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(processus)) {
            trouvee = app;
            // Drops the library's kept copies, so that the walk that follows reads the present
            // state of the application and not that of an earlier call.
            atspi_accessible_clear_cache(app);
        } else {
            g_object_unref(app);
        }
    }
    g_object_unref(bureau);
    return trouvee;
}

// Ce qu'un parcours lit de chaque élément, au-delà de ses états (lus toujours :
// un élément caché ne se visite pas). Chaque champ coûte un aller et retour au
// bus, le rectangle deux : ce qui cherche un nom ne lit que lui.
enum Champs { kEtats = 0, kNom = 1, kRole = 2, kRectangle = 4, kTout = 7 };

// Fills in the requested fields and leaves the others as they are. It can thus be called again on
// the same element to complete it, as surNomme does: name, then role, then rectangle.
void lire(AtspiAccessible* a, Element& e, int champs) {
    if (champs & kNom)
        e.nom = texte(atspi_accessible_get_name(a, nullptr));
    if (champs & kRole)
        e.role = texte(atspi_accessible_get_role_name(a, nullptr));
    if (champs & kRectangle)
        if (AtspiComponent* c = atspi_accessible_get_component_iface(a)) {
            // Without a component interface or extents, the rectangle keeps the values it had. The
            // coordinates are those of the screen, not of the window.
            if (AtspiRect* r = atspi_component_get_extents(c, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
                e.x = r->x, e.y = r->y, e.largeur = r->width, e.hauteur = r->height;
                g_free(r);
            }
            g_object_unref(c);
        }
}

// Parcourt les éléments visibles ; `visiter` rend vrai pour s'arrêter. Il
// reçoit les états et les `champs` lus ; `lire` complète l'élément retenu.
bool parcourir(AtspiAccessible* a, int profondeur, const std::function<bool(AtspiAccessible*, Element&)>& visiter,
               int champs = kTout) {
    // Bounds the recursion: an element deeper than 40 is left out with all its descendants.
    if (profondeur > 40)
        return false;
    Element e;
    e.profondeur = profondeur;
    if (AtspiStateSet* etats = atspi_accessible_get_state_set(a)) {
        e.focalise = atspi_state_set_contains(etats, ATSPI_STATE_FOCUSED);
        e.visible = atspi_state_set_contains(etats, ATSPI_STATE_SHOWING);
        e.actif = atspi_state_set_contains(etats, ATSPI_STATE_ENABLED);
        e.coche = atspi_state_set_contains(etats, ATSPI_STATE_CHECKED);
        e.choisi = atspi_state_set_contains(etats, ATSPI_STATE_SELECTED);
        e.active = atspi_state_set_contains(etats, ATSPI_STATE_ACTIVE);
        e.deployable = atspi_state_set_contains(etats, ATSPI_STATE_EXPANDABLE);
        e.deploye = atspi_state_set_contains(etats, ATSPI_STATE_EXPANDED);
        g_object_unref(etats);
    }
    // Depth 0 is for the application itself, which is neither tested for visibility nor handed to
    // the visitor. A walk that starts from a window passes 1, so that the window is tested and
    // visited like any other element. A hidden element takes its whole subtree with it.
    if (profondeur > 0 && !e.visible)
        return false;
    lire(a, e, champs);
    if (profondeur > 0 && visiter(a, e))
        return true;
    const gint n = atspi_accessible_get_child_count(a, nullptr);
    for (gint i = 0; i < n; ++i) {
        AtspiAccessible* enfant = atspi_accessible_get_child_at_index(a, i, nullptr);
        if (!enfant)
            continue;
        const bool fini = parcourir(enfant, profondeur + 1, visiter, champs);
        // The reference is released as soon as the child has been walked: a visitor that wants to
        // keep the element must take its own.
        g_object_unref(enfant);
        if (fini)
            return true;
    }
    return false;
}

// Le premier élément visible de ce nom (et de ce rôle s'il est donné) que
// `faire` accepte ; seul celui-là est lu en entier.
bool surNomme(AtspiAccessible* depart, int profondeur, const std::string& nom, const std::string& role,
              const std::function<bool(AtspiAccessible*, const Element&)>& faire) {
    return parcourir(
        depart, profondeur,
        [&](AtspiAccessible* a, Element& e) {
            if (e.nom != nom)
                return false;
            lire(a, e, kRole);
            if (!role.empty() && e.role != role)
                return false;
            lire(a, e, kRectangle);
            // A refusal does not end the search: the walk goes on to the next element with the
            // same name.
            return faire(a, e);
        },
        kNom);
}

// Holds the pause used between two tries. By default it blocks the thread; g_usleep counts in
// microseconds, so 100 ms become 100 000.
std::function<void(int)>& attente() {
    static std::function<void(int)> a = [](int ms) { g_usleep(gulong(ms) * 1000); };
    return a;
}

// Sur le premier élément de ce nom qui l'accepte : une fenêtre titrée comme
// une rangée ne prend pas le focus, la rangée qui la suit le prend. Un élément
// qu'une liste refait disparaît de l'arbre le temps d'un parcours : sans
// l'avoir trouvé, on essaie de nouveau, une seconde au plus.
bool surElement(long processus, const std::string& nom, const std::function<bool(AtspiAccessible*)>& faire,
                const std::string& role = {}) {
    // Ten tries separated by nine pauses of 100 ms: 900 ms of waiting, plus the time of the walks.
    for (int essai = 0; essai < 10; ++essai) {
        if (essai > 0)
            attente()(100);
        // Looked up again at each try, which also clears the kept copies. An application missing
        // from the bus ends the search at once, without a further try.
        AtspiAccessible* app = application(processus);
        if (!app)
            return false;
        const bool fait = surNomme(app, 0, nom, role, [&](AtspiAccessible* a, const Element&) { return faire(a); });
        g_object_unref(app);
        if (fait)
            return true;
    }
    return false;
}

}  // namespace

// Replaces the pause for the whole process. The function must not be empty, because it is called
// without a check.
void definirAttente(std::function<void(int)> attendre) {
    attente() = std::move(attendre);
}

bool initialiser() {
    // Runs once and remembers its result, so a failure is not tried again. The library returns 0
    // on success and 1 if it was already initialised: both count as ready.
    static const bool pret = atspi_init() >= 0;
    return pret;
}

// Gives the visible elements in walking order with their depth, without the application itself.
// partsMontrees needs that order and that depth to find the ancestors again.
std::vector<Element> elements(long processus) {
    std::vector<Element> liste;
    AtspiAccessible* app = application(processus);
    if (!app)
        return liste;
    parcourir(app, 0, [&](AtspiAccessible*, const Element& e) {
        liste.push_back(e);
        return false;
    });
    g_object_unref(app);
    return liste;
}

// One pass without retry, so an absent element is reported right away. An empty role accepts any
// role.
std::optional<Element> trouver(long processus, const std::string& nom, const std::string& role) {
    AtspiAccessible* app = application(processus);
    if (!app)
        return std::nullopt;
    std::optional<Element> trouve;
    surNomme(app, 0, nom, role, [&](AtspiAccessible*, const Element& e) {
        trouve = e;
        return true;
    });
    g_object_unref(app);
    return trouve;
}

std::vector<Element> focalises(long processus) {
    std::vector<Element> liste;
    AtspiAccessible* app = application(processus);
    if (!app)
        return liste;
    parcourir(
        app, 0,
        [&](AtspiAccessible* a, Element& e) {
            if (e.focalise) {
                // The walk reads the states alone; the other fields cost bus calls and are fetched
                // just for the focused elements.
                lire(a, e, kTout);
                liste.push_back(e);
            }
            return false;
        },
        kEtats);
    g_object_unref(app);
    return liste;
}

namespace {
// Un conteneur dont le focus passe à un champ se dit focalisé lui aussi : le
// plus profond, le dernier du parcours, est celui qui reçoit les touches. La
// surface sans nom d'un champ sur plusieurs lignes se dit focalisée sous lui :
// c'est le champ qui compte. `precedent` : le nom du dernier retenu.
bool recoitLesTouches(const Element& e, const std::optional<std::string>& precedent) {
    // If a field "Message" is focused and a nameless "filler" follows it, the filler is set aside
    // and "Message" stays. The same filler is kept when nothing with a name came before it.
    return e.focalise && !(e.nom.empty() && e.role == "filler" && precedent && !precedent->empty());
}
}  // namespace

std::optional<std::string> focalise(long processus) {
    std::optional<std::string> nom;
    // Each element retained replaces the previous one, so the last wins. No value means that
    // nothing has the focus, while an empty string means a focused element without a name.
    for (const Element& e : focalises(processus))
        if (recoitLesTouches(e, nom))
            nom = e.nom;
    return nom;
}

std::string decrire(long processus) {
    std::string s;
    for (const Element& e : elements(processus))
        s += e.role + " « " + e.nom + " »" + (e.focalise ? " (focus)" : "") + "\n";
    return s;
}

bool presser(long processus, const std::string& nom) {
    return surElement(processus, nom, [](AtspiAccessible* a) {
        AtspiAction* action = atspi_accessible_get_action_iface(a);
        if (!action)
            return false;
        // Triggers the first action the element declares. An element without actions, or whose
        // action fails, gives way to the next one of that name, then to another try.
        const bool ok = atspi_action_do_action(action, 0, nullptr);
        g_object_unref(action);
        return ok;
    });
}

bool focaliser(long processus, const std::string& nom, const std::string& role) {
    return surElement(
        processus, nom,
        [](AtspiAccessible* a) {
            AtspiComponent* c = atspi_accessible_get_component_iface(a);
            if (!c)
                return false;
            // The element may refuse the focus; false then sends the search on to the next one
            // with the same name and role.
            const bool ok = atspi_component_grab_focus(c, nullptr);
            g_object_unref(c);
            return ok;
        },
        role);
}

std::optional<TexteLu> texteDuFocus(long processus) {
    AtspiAccessible* app = application(processus);
    if (!app)
        return std::nullopt;
    // Le plus profond des focalisés, comme `focalise`.
    AtspiAccessible* focus = nullptr;
    std::optional<std::string> nom;
    parcourir(
        app, 0,
        [&](AtspiAccessible* a, Element& e) {
            if (!e.focalise)
                return false;
            lire(a, e, kNom | kRole);
            if (recoitLesTouches(e, nom)) {
                nom = e.nom;
                // One reference is held at a time: the one on the previous candidate is released
                // before the new one is kept.
                if (focus)
                    g_object_unref(focus);
                // The walk releases each child after visiting it, so a reference of our own is
                // needed to read the text once the walk is over.
                focus = static_cast<AtspiAccessible*>(g_object_ref(a));
            }
            return false;
        },
        kEtats);
    g_object_unref(app);
    if (!focus)
        return std::nullopt;
    std::optional<TexteLu> lu;
    if (AtspiText* t = atspi_accessible_get_text_iface(focus)) {
        // From 0 to -1 is the whole text. The length is asked of the application separately and
        // counts characters, not bytes: "é" counts for one there but takes two bytes in the
        // string.
        lu = TexteLu{texte(atspi_text_get_text(t, 0, -1, nullptr)), atspi_text_get_character_count(t, nullptr)};
        g_object_unref(t);
    }
    g_object_unref(focus);
    return lu;
}

std::optional<TexteLu> texteDe(long processus, const std::string& nom, const std::string& role,
                               const std::string& fenetre) {
    AtspiAccessible* app = application(processus);
    if (!app)
        return std::nullopt;
    std::optional<TexteLu> lu;
    const gint n = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < n && !lu; ++i) {
        AtspiAccessible* f = atspi_accessible_get_child_at_index(app, i, nullptr);
        if (!f)
            continue;
        // An empty window name accepts any window; otherwise the title must match exactly.
        // Starting at depth 1 makes a hidden window yield nothing.
        if (fenetre.empty() || texte(atspi_accessible_get_name(f, nullptr)) == fenetre)
            surNomme(f, 1, nom, role, [&](AtspiAccessible* a, const Element&) {
                AtspiText* t = atspi_accessible_get_text_iface(a);
                if (!t)
                    return false;
                // An element of that name without a text interface is passed over, and the search
                // goes on. The first text read stops both the walk and the loop over the windows.
                lu = TexteLu{texte(atspi_text_get_text(t, 0, -1, nullptr)), atspi_text_get_character_count(t, nullptr)};
                g_object_unref(t);
                return true;
            });
        g_object_unref(f);
    }
    g_object_unref(app);
    return lu;
}

bool dansLaFenetreActive(long processus, const std::string& nom) {
    AtspiAccessible* app = application(processus);
    if (!app)
        return false;
    bool trouve = false;
    const gint n = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < n && !trouve; ++i) {
        AtspiAccessible* fenetre = atspi_accessible_get_child_at_index(app, i, nullptr);
        if (!fenetre)
            continue;
        bool active = false;
        if (AtspiStateSet* etats = atspi_accessible_get_state_set(fenetre)) {
            active = atspi_state_set_contains(etats, ATSPI_STATE_ACTIVE);
            g_object_unref(etats);
        }
        // The window is walked from depth 1, so its own title can be the name found.
        if (active)
            trouve = parcourir(
                fenetre, 1, [&](AtspiAccessible*, const Element& e) { return e.nom == nom; }, kNom);
        g_object_unref(fenetre);
    }
    g_object_unref(app);
    return trouve;
}

std::vector<Fenetre> fenetres(long processus, const std::function<bool(const Element&)>& choisirCadre) {
    std::vector<Fenetre> liste;
    AtspiAccessible* app = application(processus);
    if (!app)
        return liste;
    const gint n = atspi_accessible_get_child_count(app, nullptr);
    for (gint i = 0; i < n; ++i) {
        AtspiAccessible* fenetre = atspi_accessible_get_child_at_index(app, i, nullptr);
        if (!fenetre)
            continue;
        // Le cadre seul d'abord : une fenêtre écartée ne se parcourt pas.
        if (choisirCadre) {
            // Stopping at the first element visited reads the frame without going down into its
            // contents. A hidden window visits nothing, leaves cadre empty and is set aside.
            std::optional<Element> cadre;
            parcourir(fenetre, 1, [&](AtspiAccessible*, const Element& e) {
                cadre = e;
                return true;
            });
            if (!cadre || !choisirCadre(*cadre)) {
                g_object_unref(fenetre);
                continue;
            }
        }
        // Le cadre se lit à la profondeur 1 : caché, il ne se visite pas.
        Fenetre f;
        // The first element visited is the window itself and the rest are its contents. If the
        // flag is still true after the walk, nothing was visible and the window is not added.
        bool premier = true;
        parcourir(fenetre, 1, [&](AtspiAccessible*, const Element& e) {
            if (premier)
                f.cadre = e;
            else
                f.elements.push_back(e);
            premier = false;
            return false;
        });
        g_object_unref(fenetre);
        if (!premier)
            liste.push_back(std::move(f));
    }
    g_object_unref(app);
    return liste;
}

// Picks the smallest element that covers the point: in a 640 × 400 panel, a 100 × 40 button wins
// with 4 000 against 256 000.
std::optional<Element> auPoint(const std::vector<Element>& elements, int x, int y) {
    std::optional<Element> meilleur;
    for (const Element& e : elements) {
        // The right and bottom edges are excluded: with x = 10 and a width of 20, columns 10 to 29
        // are covered. An element of zero width or height therefore covers no point.
        if (x < e.x || y < e.y || x >= e.x + e.largeur || y >= e.y + e.hauteur)
            continue;
        // With equal areas the later one wins, which in a list in walking order favours the child
        // over a parent it fills. The products are computed as long to give them more room than an
        // int.
        if (!meilleur || long(e.largeur) * e.hauteur <= long(meilleur->largeur) * meilleur->hauteur)
            meilleur = e;
    }
    return meilleur;
}

bool repond(long processus, int delaiMs) {
    AtspiAccessible* app = application(processus);
    if (!app)
        return false;
    // Sans copie gardée, l'appel va jusqu'à l'application, qui répond de son
    // fil principal ; puis les délais de la bibliothèque reviennent.
    atspi_accessible_clear_cache(app);
    // Shortens the wait for this one question, so that a frozen application is detected after
    // about delaiMs. These timeouts belong to the library and apply to all its calls, hence the
    // restoration before any return.
    atspi_set_timeout(delaiMs, delaiMs);
    GError* erreur = nullptr;
    const gint n = atspi_accessible_get_child_count(app, &erreur);
    atspi_set_timeout(800, 15000);
    g_object_unref(app);
    if (erreur) {
        g_error_free(erreur);
        return false;
    }
    // An application without windows answers 0, and that is an answer.
    return n >= 0;
}

// Keeps hold of the first visible element that choisir accepts, so that it can be questioned later
// without another walk. If none is accepted, objet_ stays unset and nom gives no value.
Repere::Repere(long processus, const std::function<bool(const Element&)>& choisir) {
    AtspiAccessible* app = application(processus);
    if (!app)
        return;
    parcourir(app, 0, [&](AtspiAccessible* a, const Element& e) {
        if (!choisir(e))
            return false;
        // A reference of its own, which outlives the walk and is released by the destructor.
        objet_ = g_object_ref(a);
        return true;
    });
    g_object_unref(app);
}

Repere::~Repere() {
    if (objet_)
        g_object_unref(objet_);
}

std::optional<std::string> Repere::nom() const {
    if (!objet_)
        return std::nullopt;
    auto* a = static_cast<AtspiAccessible*>(objet_);
    // Sans la copie gardée : le nom vient de l'application.
    atspi_accessible_clear_cache(a);
    GError* erreur = nullptr;
    gchar* nom = atspi_accessible_get_name(a, &erreur);
    // An error is kept apart from an empty name: no value says that the element could not be read,
    // an empty string that it has no name.
    if (erreur) {
        g_error_free(erreur);
        g_free(nom);
        return std::nullopt;
    }
    return texte(nom);
}

// Intersects two rectangles. With x = 90 and a width of 50 in a frame from 0 to 100, the part from
// 90 to 100 remains, so a width of 10. With x = 120 the difference would be -20, and it is brought
// back to 0.
Element coupe(Element e, const Element& cadre) {
    const int gauche = std::max(e.x, cadre.x), haut = std::max(e.y, cadre.y);
    const int droite = std::min(e.x + e.largeur, cadre.x + cadre.largeur);
    const int bas = std::min(e.y + e.hauteur, cadre.y + cadre.hauteur);
    e.x = gauche, e.y = haut, e.largeur = std::max(0, droite - gauche), e.hauteur = std::max(0, bas - haut);
    return e;
}

// Gives, for each element of the window and in the same order, the part that its ancestors leave
// visible. A row scrolled out of its list comes out with a zero width or height, but keeps its
// place in the result.
std::vector<Element> partsMontrees(const Fenetre& f) {
    std::vector<Element> montrees;
    std::vector<Element> ancetres{f.cadre};
    // Depth -1 puts the frame above everything, and the loop below does not remove the last entry:
    // there is always a rectangle to cut with.
    ancetres.back().profondeur = -1;
    for (const Element& e : f.elements) {
        // Goes back up to the parent of the element. After a list at depth 2 and a row at depth 3,
        // another row at depth 3 removes the first row and is cut by the list.
        while (ancetres.size() > 1 && ancetres.back().profondeur >= e.profondeur)
            ancetres.pop_back();
        Element m = coupe(e, ancetres.back());
        montrees.push_back(m);
        // Un élément sans étendue lue ne coupe pas ses descendants.
        ancetres.push_back(e.largeur > 0 && e.hauteur > 0 ? m : ancetres.back());
        // The entry may be a copy of the ancestor's rectangle: it must carry the depth of the
        // current element, or the next sibling would not remove it.
        ancetres.back().profondeur = e.profondeur;
    }
    return montrees;
}

}  // namespace Accessibilite
