/*
 * Reads an application's windows, or the meeting page found inside a browser, into a bounded
 * NoeudAX tree. lire collects the windows, then either reads each one with noeud or lets zoneWeb
 * search them for a known web area and reads that one. The Parcours is shared by the whole
 * descent: it carries the stop tests, the ancestors of the current node, the elements already
 * opened and the truncation mark. A RaisonAveugle met at any level ends the reading, and a
 * truncated reading yields an empty tree marked as such rather than a partial one.
 */
#include "ArbreAX.h"

#include "Parlometre/ValeursAX.h"

namespace Lecteur {

using Plateforme::ElementAX;
using Plateforme::ValeurAX;
namespace Codes = Plateforme::CodesAX;

namespace {

constexpr int FENETRES = 8;
// Roots are level 1. An element at level 59 may still be opened; one at level 60 that would need
// opening marks the reading as truncated.
constexpr int NIVEAU_OUVERT = 59;
// Children are queued from levels 1 to 13, so the search examines elements down to level 14.
constexpr int NIVEAU_DECOUVERTE = 13;
// Les éléments distincts que la recherche de la page examine au plus.
constexpr int NOEUDS_DECOUVERTE = 1000;
// Les frères dont les questions partent ensemble : assez peu pour que le
// dernier réponde dans le délai d'un appel.
constexpr qsizetype PAR_LOT = 16;

// Vrai la première fois que cet élément est vu dans `vus`.
bool premiereVisite(std::set<std::pair<QString, QString>>& vus, const ElementAX& e) {
    return vus.emplace(e.bus, e.chemin).second;
}

// Each function is tested before the call because invoking an empty std::function throws. Callers
// report both causes as delaiDepasse.
bool finir(ArbreAX::Parcours& p) {
    return (p.arret && p.arret()) || (p.echu && p.echu());
}

// L'erreur en bande qui arrête une lecture (-25211 ou -25204), s'il en est une.
std::optional<RaisonAveugle> arretEnBande(const QList<ValeurAX>& valeurs) {
    for (const ValeurAX& v : valeurs) {
        const auto e = ValeursAX::erreurEnBande(v);
        if (e == Codes::desactive)
            return RaisonAveugle::nonAutorise;
        if (e == Codes::impossible)
            return RaisonAveugle::sansReponse;
    }
    return std::nullopt;
}

// Covers only the two errors that end the whole reading; the others, such as an invalid element,
// are left to each caller to settle.
std::optional<RaisonAveugle> arretDAppel(int erreur) {
    if (erreur == Codes::desactive)
        return RaisonAveugle::nonAutorise;
    if (erreur == Codes::impossible)
        return RaisonAveugle::sansReponse;
    return std::nullopt;
}

QList<ElementAX> elementsDe(const QList<ValeurAX>& valeurs) {
    QList<ElementAX> l;
    for (const ValeurAX& v : valeurs)
        if (v.genre == ValeurAX::Genre::element)
            l << v.element;
    return l;
}

}  // namespace

const QStringList& ArbreAX::attributsDApplication() {
    // The order matters: fenetresBornees reads the answers by position, with the windows at 1 and
    // the main and focused windows at 2 and 3.
    static const QStringList l{"AXEnhancedUserInterface", "AXWindows", "AXMainWindow", "AXFocusedWindow"};
    return l;
}

ArbreAX::Fenetres ArbreAX::fenetresBornees(const Cible& cible) {
    Fenetres f;
    const auto r = ax_.attributs(cible.element, attributsDApplication());
    if (r.erreur != Codes::succes) {
        f.erreur = r.erreur;
        return f;
    }
    if (r.valeurs.size() != 4) {
        f.erreur = Codes::echec;
        return f;
    }
    // Starts at 1, so an error on the first attribute does not prevent the windows from being
    // read.
    for (int k = 1; k < 4; ++k) {
        const auto e = ValeursAX::erreurEnBande(r.valeurs[k]);
        if (e == Codes::impossible || e == Codes::desactive) {
            f.erreur = *e;
            return f;
        }
    }
    QList<ValeurAX> items;
    if (r.valeurs[1].genre == ValeurAX::Genre::liste)
        items = r.valeurs[1].liste;
    // The main and focused windows are added even when the window list is missing. Duplicates drop
    // out below: list A, B with main A and focused C gives A, B, C.
    items << r.valeurs[2] << r.valeurs[3];
    for (const ValeurAX& v : items) {
        if (v.genre != ValeurAX::Genre::element || f.elements.contains(v.element))
            continue;
        // Only a ninth distinct window sets coupee; a repeat of one already kept does not.
        if (f.elements.size() < FENETRES)
            f.elements << v.element;
        else
            f.coupee = true;
    }
    return f;
}

ArbreAX::Lecture ArbreAX::lire(const Cible& cible, const ApplicationLisible& application, Parcours& p) {
    if (finir(p))
        return RaisonAveugle::delaiDepasse;
    // Only lus is cleared here, so the caller must hand over a Parcours whose chemin is empty and
    // whose tronque is false.
    p.lus.clear();
    const Fenetres f = fenetresBornees(cible);
    if (f.erreur != Codes::succes)
        return f.erreur == Codes::desactive ? RaisonAveugle::nonAutorise : RaisonAveugle::sansReponse;

    // With a rules key, the windows themselves are the roots; without one, the page has to be
    // found first.
    if (application.regles) {
        const QString cle = *application.regles;
        if (f.coupee)
            return ArbreApplication{cle, {}, true};
        ArbreApplication arbre{cle, {}, false};
        ax_.precharger(f.elements, ValeursAX::attributsDeNoeud());
        for (const ElementAX& fenetre : f.elements) {
            // A window that comes back as Saute is left out and the next one is read.
            const Suite s = noeud(fenetre, 1, cle, p);
            if (const auto* r = std::get_if<RaisonAveugle>(&s))
                return *r;
            if (const auto* lu = std::get_if<Lu>(&s)) {
                arbre.fenetres.push_back(lu->noeud);
                if (p.tronque)
                    return ArbreApplication{cle, {}, true};
            }
        }
        return arbre;
    }

    const Zone z = zoneWeb(f.elements, application.moteur, p);
    if (const auto* r = std::get_if<RaisonAveugle>(&z))
        return *r;
    if (const auto* a = std::get_if<Aucune>(&z)) {
        // A cut search comes first, since the meeting may lie in the part that was not examined.
        // Otherwise, no web area at all means the content is not exposed, while web areas without
        // a known meeting mean its window is absent.
        if (f.coupee || a->tronquee)
            return RaisonAveugle::parcoursTronque;
        return a->zones == 0 ? RaisonAveugle::contenuNonExpose : RaisonAveugle::fenetreAbsente;
    }
    const auto& t = std::get<Trouvee>(z);
    // Must be set before noeud runs, which compares the web areas nested in the page with it.
    p.visio = t.visio;
    const Suite s = noeud(t.element, 1, t.cle, p);
    if (const auto* r = std::get_if<RaisonAveugle>(&s))
        return *r;
    if (const auto* lu = std::get_if<Lu>(&s)) {
        if (p.tronque)
            return ArbreApplication{t.cle, {}, true};
        return ArbreApplication{t.cle, {lu->noeud}, false};
    }
    return RaisonAveugle::fenetreAbsente;
}

ArbreAX::Zone ArbreAX::zoneWeb(const QList<ElementAX>& fenetres, MoteurLisible moteur, Parcours& p) {
    Aucune aucune;
    std::set<std::pair<QString, QString>> vus;
    for (const ElementAX& fenetre : fenetres) {
        std::vector<std::pair<ElementAX, int>> pile{{fenetre, 1}};
        while (!pile.empty()) {
            const auto [e, niveau] = pile.back();
            pile.pop_back();
            if (!premiereVisite(vus, e))
                continue;
            // vus spans all the windows and already includes the current element, so the 1001st
            // distinct one ends the search.
            if (std::ssize(vus) > NOEUDS_DECOUVERTE) {
                aucune.tronquee = true;
                return aucune;
            }
            if (finir(p))
                return RaisonAveugle::delaiDepasse;
            const auto r = ax_.attributs(e, ValeursAX::attributsDeDecouverte());
            if (const auto a = arretDAppel(r.erreur))
                return *a;
            // An ordinary failure costs only this element and what lies below it.
            if (r.erreur != Codes::succes)
                continue;
            if (const auto a = arretEnBande(r.valeurs))
                return *a;
            const auto lu = ValeursAX::noeud(ValeursAX::attributsDeDecouverte(), r.valeurs);
            if (!lu)
                continue;
            if (lu->noeud.role == Texte("AXWebArea")) {
                ++aucune.zones;
                const auto v = lu->hote ? ApplicationsLisibles::visio(*lu->hote) : std::nullopt;
                // A web area that is not a known meeting is counted but its children are not
                // searched.
                if (!v)
                    continue;
                return Trouvee{e, v->famille + u'-' + texteDe(moteur), *v};
            }
            if (niveau <= NIVEAU_DECOUVERTE) {
                const auto enfants = elementsDe(lu->enfants);
                ax_.precharger(enfants.mid(0, PAR_LOT), ValeursAX::attributsDeDecouverte());
                // Pushed in reverse so that the stack gives them back in order: A, B, C go in as
                // C, B, A and A is examined first.
                for (auto it = enfants.crbegin(); it != enfants.crend(); ++it)
                    pile.emplace_back(*it, niveau + 1);
            }
        }
    }
    return aucune;
}

// Has three outcomes: a reason that stops everything, Perdu when the element no longer exists, or
// a host that may be unknown. noeud drops the frame in the last two cases unless the host matches
// the page's meeting.
ArbreAX::Cadre ArbreAX::hoteDuCadre(const ElementAX& e, Parcours& p) {
    if (finir(p))
        return RaisonAveugle::delaiDepasse;
    const auto r = ax_.attributs(e, ValeursAX::attributsDeCadre());
    if (const auto a = arretDAppel(r.erreur))
        return *a;
    if (r.erreur == Codes::elementInvalide)
        return Perdu{};
    if (r.erreur != Codes::succes)
        return std::optional<QString>{};
    if (const auto a = arretEnBande(r.valeurs))
        return *a;
    const auto lu = ValeursAX::noeud(ValeursAX::attributsDeCadre(), r.valeurs);
    return lu ? lu->hote : std::optional<QString>{};
}

ArbreAX::Suite ArbreAX::noeud(const ElementAX& e, int niveau, const QString& cle, Parcours& p) {
    if (finir(p))
        return RaisonAveugle::delaiDepasse;
    const auto r = ax_.attributs(e, ValeursAX::attributsDeNoeud());
    if (const auto a = arretDAppel(r.erreur))
        return *a;
    if (r.erreur == Codes::elementInvalide)
        return Saute{};
    // The node stays as an empty leaf, unlike an invalid element, which disappears from its
    // parent's children.
    if (r.erreur != Codes::succes)
        return Lu{};
    if (const auto a = arretEnBande(r.valeurs))
        return *a;
    const auto lu = ValeursAX::noeud(ValeursAX::attributsDeNoeud(), r.valeurs);
    if (!lu)
        return Lu{};
    NoeudAX n = lu->noeud;
    // An excluded node is kept without its children, and is tested before any of them is
    // requested.
    if (p.exclu && p.exclu(cle, n))
        return Lu{n};

    // The page being read is level 1 and escapes this test; a web area further down is read only
    // if it belongs to the same meeting service.
    if (niveau >= 2 && p.visio && n.role == Texte("AXWebArea")) {
        const Cadre c = hoteDuCadre(e, p);
        if (const auto* a = std::get_if<RaisonAveugle>(&c))
            return *a;
        if (std::holds_alternative<Perdu>(c))
            return Saute{};
        const auto& hote = std::get<std::optional<QString>>(c);
        const auto v = hote ? ApplicationsLisibles::visio(*hote) : std::nullopt;
        if (!v || *v != *p.visio)
            return Saute{};
    }

    const QList<ElementAX> enfants = elementsDe(lu->enfants);
    const Parcours::Etage* parent = p.chemin.empty() ? nullptr : &p.chemin.back();
    if (niveau == 1 && p.retenue && !p.retenue(cle, n))
        return Lu{n};
    // Stops at an element that lists itself as its own child, and just below at a node that
    // ValeursAX::jumeau matches with its parent; both stay as leaves.
    if (niveau >= 2 && parent && e == parent->source)
        return Lu{n};
    if (parent && ValeursAX::jumeau(n, parent->noeud))
        return Lu{n};
    if (enfants.isEmpty())
        return Lu{n};
    // Tested after the empty case, so a childless node at level 60 does not count as truncation.
    if (niveau > NIVEAU_OUVERT) {
        p.tronque = true;
        return Lu{n};
    }
    // Un élément déjà ouvert plus haut ou ailleurs dans l'arbre : une feuille.
    if (!premiereVisite(p.lus, e))
        return Lu{n};

    p.chemin.push_back({n, e});
    std::vector<NoeudAX> lus;
    // Early ends are stored here instead of returned at once, so that chemin is popped on every
    // way out of the loop.
    std::optional<Suite> fin;
    for (qsizetype i = 0; i < enfants.size(); ++i) {
        // Requests go out sixteen at a time, just before they are needed: 40 children give batches
        // of 16, 16 and 8, and an early stop spares the later ones.
        if (i % PAR_LOT == 0)
            ax_.precharger(enfants.mid(i, PAR_LOT), ValeursAX::attributsDeNoeud());
        Suite s = noeud(enfants[i], niveau + 1, cle, p);
        if (std::holds_alternative<Saute>(s))
            continue;
        if (std::holds_alternative<RaisonAveugle>(s)) {
            fin = std::move(s);
            break;
        }
        lus.push_back(std::move(std::get<Lu>(s).noeud));
        // The children gathered so far are dropped and each caller up the stack does the same,
        // since lire discards a truncated tree.
        if (p.tronque) {
            fin = Lu{n};
            break;
        }
    }
    p.chemin.pop_back();
    if (fin)
        return *fin;
    if (!lus.empty())
        n.enfants = std::move(lus);
    return Lu{n};
}

}  // namespace Lecteur
