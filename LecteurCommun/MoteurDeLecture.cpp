/*
 * Turns a window tree and an application's rules into a list of participants, in stages. lire
 * keeps the matching windows, flattens them through parcourir into tiles and visible nodes, then
 * feeds the names from tiles and announcements into one table before marking self from list rows.
 * The stages share pointers into the input tree and indices into the visible nodes, so the tree
 * must stay alive and unchanged for the whole reading. Tree walks drop an excluded node with its
 * entire subtree. decoder stands apart: it admits or refuses the rules before any reading takes
 * place.
 */
#include "MoteurDeLecture.h"

#include "LecteurCommun/Pliage.h"

#include <QtCore/QHash>

#include <algorithm>

namespace Lecteur::MoteurDeLecture {

namespace {

// A 51st distinct key makes the whole reading blind; a shortened list is not returned.
constexpr int MAX_PARTICIPANTS = 50;
constexpr int PROFONDEUR_DU_PARCOURS = 60;

// An absent text fails, even against a test that sets no criterion. The node's text is folded
// here, while the test's values are passed on as they stand.
bool tientTexte(const std::optional<Texte>& texte, const TestDeTexte& t) {
    return texte && Plie::tient(Pliage(*texte).scalaires, t.contient, t.commence, t.finit, t.egale);
}

// An empty list gives false: an empty "un" therefore rejects the node, while an empty "non"
// rejects nothing.
template <typename L, typename F>
bool unDe(const L& liste, F&& f) {
    return std::any_of(liste.begin(), liste.end(), f);
}

// parent is an index into the visible nodes and rang a position among that parent's children; both
// are -1 when the tile is the window itself.
struct TuileTrouvee {
    const NoeudAX* noeud;
    qsizetype parent;
    qsizetype rang;
};

// Un parcours d'une fenêtre ; faux quand il atteint la profondeur 61.
bool parcourir(const NoeudAX& fenetre, const ReglesApplication& regles, const Exclusions& exclusions,
               std::vector<TuileTrouvee>& tuiles, std::vector<const NoeudAX*>& visibles) {
    struct Entree {
        const NoeudAX* noeud;
        int niveau;
        // True for everything below a tile, so that a tile nested in another one is not counted as
        // a second participant.
        bool sousTuile;
        qsizetype parent;
        qsizetype rang;
    };
    std::vector<Entree> pile{{&fenetre, 1, false, -1, -1}};
    while (!pile.empty()) {
        const Entree e = pile.back();
        pile.pop_back();
        // The window is level 1, so level 60 is still read. The depth is tested before the
        // exclusions: an excluded node at level 61 also ends the walk.
        if (e.niveau > PROFONDEUR_DU_PARCOURS)
            return false;
        // Skipping here keeps the node out of the visible nodes and its children off the stack.
        if (exclu(*e.noeud, exclusions))
            continue;
        bool tuile = false;
        if (!e.sousTuile && unDe(regles.tuiles, [&](const TestDeNoeud& t) { return tient(t, *e.noeud); })) {
            tuiles.push_back({e.noeud, e.parent, e.rang});
            tuile = true;
        }
        // Taken before the insertion, so it is this node's own future index, which its children
        // then carry as their parent.
        const auto indice = static_cast<qsizetype>(visibles.size());
        visibles.push_back(e.noeud);
        if (e.noeud->enfants) {
            const auto& enfants = *e.noeud->enfants;
            // Children go on the stack last to first so that they come off in tree order; the
            // participants' order of first appearance rests on it. k counts excluded siblings too,
            // which keeps it comparable with the ranks from deuxPremiers.
            for (auto k = static_cast<qsizetype>(enfants.size()) - 1; k >= 0; --k)
                pile.push_back({&enfants[static_cast<std::size_t>(k)], e.niveau + 1, e.sousTuile || tuile, indice, k});
        }
    }
    return true;
}

// The first window whose candidate passes every filter gives the title; a rejected candidate only
// moves the search on to the next window.
std::optional<Texte> titreDe(const std::vector<const NoeudAX*>& fenetres, const ReglesApplication& regles,
                             const Exclusions& exclusions) {
    if (!regles.titre || fenetres.empty())
        return std::nullopt;
    const TitreDeReunion& t = *regles.titre;
    std::vector<std::u32string> ecartes;
    // Values that fold to nothing are dropped, otherwise they would discard any candidate that
    // also folds to nothing.
    for (const auto& e : t.ecarter.value_or(Textes{}))
        if (auto f = Pliage(e).scalaires; !f.empty())
            ecartes.push_back(std::move(f));
    for (const NoeudAX* f : fenetres) {
        if (t.si && !tient(*t.si, *f))
            continue;
        const QString candidat = extraire(*f, t.extraction, exclusions, 120);
        if (candidat.isEmpty())
            continue;
        const auto plie = Pliage(candidat).scalaires;
        if (std::find(ecartes.begin(), ecartes.end(), plie) != ecartes.end())
            continue;
        if (t.formes && t.formes->contains(Texte(Plie::forme(candidat))))
            continue;
        return Texte(candidat);
    }
    return std::nullopt;
}

// La table des participants, par clé pliée, dans l'ordre de première apparition.
class Participants {
public:
    // Faux quand la table est pleine et la clé nouvelle.
    bool ajouter(const QString& cle, const QString& nom, bool parle, bool soi, bool vedette) {
        // A known key only gains flags, it never loses one, and the first spelling of the name
        // stays. This comes before the size test, so with 50 entries a repeated key is still
        // accepted.
        if (const auto it = indices_.constFind(cle); it != indices_.cend()) {
            PresentVisio& p = liste_[*it];
            p.parle = p.parle || parle;
            p.soi = p.soi || soi;
            p.vedette = p.vedette || vedette;
            return true;
        }
        if (liste_.size() >= MAX_PARTICIPANTS)
            return false;
        // The size before the insertion is the position the new entry is about to take; swapping
        // these two lines would shift each index by one.
        indices_.insert(cle, liste_.size());
        liste_.push_back({Texte(nom), parle, soi, vedette});
        return true;
    }
    // The pointer aims into the list and must not be kept across a call to ajouter, which may move
    // the entries.
    PresentVisio* trouver(const QString& cle) {
        const auto it = indices_.constFind(cle);
        return it == indices_.cend() ? nullptr : &liste_[*it];
    }
    const QList<PresentVisio>& liste() const { return liste_; }

private:
    QHash<QString, qsizetype> indices_;
    QList<PresentVisio> liste_;
};

// Two spellings with the same folded form count as one participant.
QString cleDe(const QString& nom) {
    return Pliage(nom).texte();
}

}  // namespace

}  // namespace Lecteur::MoteurDeLecture

namespace Lecteur {

// The pointer returned aims into the parent's vector, which the next garder for that parent may
// reallocate; the caller copies the pair first.
const std::pair<qsizetype, qsizetype>* FreresJuges::trouver(qsizetype parent, const TestDeNoeud& test) const {
    const auto it = rangs_.find(parent);
    if (it == rangs_.end())
        return nullptr;
    for (const auto& [t, rangs] : it->second)
        if (t == test)
            return &rangs;
    return nullptr;
}

// Appends without looking for an equal test, so trouver has to come first; with two equal entries,
// the older one would be found.
void FreresJuges::garder(qsizetype parent, const TestDeNoeud& test, std::pair<qsizetype, qsizetype> rangs) {
    rangs_[parent].emplace_back(test, rangs);
}

}  // namespace Lecteur

namespace Lecteur::MoteurDeLecture {

// Returns a reference into the node, valid as long as the node is. Anything other than valeur or
// titre leads to the description.
const std::optional<Texte>& champ(const NoeudAX& noeud, ChampDeNoeud c) {
    switch (c) {
        case ChampDeNoeud::valeur:
            return noeud.valeur;
        case ChampDeNoeud::titre:
            return noeud.titre;
        case ChampDeNoeud::description:
            break;
    }
    return noeud.description;
}

// The criteria present must all hold and an absent one is ignored, so a test without criteria
// holds for every node.
bool tient(const TestDeNoeud& test, const NoeudAX& noeud) {
    if (test.role && !test.role->contains(noeud.role))
        return false;
    if (test.sousRole && !(noeud.sousRole && test.sousRole->contains(*noeud.sousRole)))
        return false;
    // One class in common is enough; a node without classes fails.
    if (test.classe &&
        !(noeud.classes && unDe(*test.classe, [&](const Texte& c) { return noeud.classes->contains(c); })))
        return false;
    if (test.identifiant &&
        !(tientTexte(noeud.identifiant, *test.identifiant) || tientTexte(noeud.dom, *test.identifiant)))
        return false;
    if (test.texte) {
        const TestDeTexteDansChamps& t = *test.texte;
        // The criteria of the text test must hold together within a single field; they cannot be
        // satisfied by the title for one part and the description for another.
        const bool un = unDe(t.dans, [&](ChampDeNoeud c) {
            const auto& v = champ(noeud, c);
            return v && Plie::tient(Pliage(*v).scalaires, t.contient, t.commence, t.finit, t.egale);
        });
        if (!un)
            return false;
    }
    if (test.un && !unDe(*test.un, [&](const TestDeNoeud& t) { return tient(t, noeud); }))
        return false;
    if (test.non && unDe(*test.non, [&](const TestDeNoeud& t) { return tient(t, noeud); }))
        return false;
    return true;
}

bool exclu(const NoeudAX& noeud, const Exclusions& exclusions) {
    return unDe(exclusions, [&](const TestDeNoeud& t) { return tient(t, noeud); });
}

// Depth-first search in tree order that never tests the starting node. Its children are level 1:
// with a limit of 2, grandchildren are still examined and their children are not.
const NoeudAX* premierDescendant(const NoeudAX& de, const std::optional<std::int64_t>& profondeur,
                                 const Exclusions& exclusions, const TestDeNoeud& test) {
    const int limite = profondeurLue(profondeur);
    if (limite < 1 || !de.enfants || de.enfants->empty())
        return nullptr;
    std::vector<std::pair<const NoeudAX*, int>> pile;
    const auto empiler = [&](const NoeudAX& n, int niveau) {
        for (auto it = n.enfants->rbegin(); it != n.enfants->rend(); ++it)
            pile.emplace_back(&*it, niveau);
    };
    empiler(de, 1);
    while (!pile.empty()) {
        // Copied, not referenced, because pop_back and the later empiler invalidate references
        // into the stack.
        const auto [n, niveau] = pile.back();
        pile.pop_back();
        if (exclu(*n, exclusions))
            continue;
        if (tient(test, *n))
            return n;
        if (niveau < limite && n->enfants)
            empiler(*n, niveau + 1);
    }
    return nullptr;
}

// Stops at the second match, since two are enough to tell whether a sibling other than the tile
// exists. For children excluded, matching, failing, matching, the result is {1, 3}; a missing rank
// is -1.
std::pair<qsizetype, qsizetype> deuxPremiers(const TestDeNoeud& test, const std::vector<NoeudAX>& parmi,
                                             const Exclusions& exclusions) {
    qsizetype premier = -1, second = -1;
    for (std::size_t k = 0; k < parmi.size() && second < 0; ++k) {
        if (exclu(parmi[k], exclusions) || !tient(test, parmi[k]))
            continue;
        (premier < 0 ? premier : second) = static_cast<qsizetype>(k);
    }
    return {premier, second};
}

// All the clauses present must hold, and nested conditions are judged on the same node at the same
// place.
bool tient(const ConditionDeTuile& c, const NoeudAX& noeud, const Place& place, const Exclusions& exclusions) {
    if (c.ici && !tient(*c.ici, noeud))
        return false;
    if (c.descendant && !premierDescendant(noeud, c.profondeur, exclusions, *c.descendant))
        return false;
    // A window has no parent here, so this clause fails for it.
    if (c.parent && !(place.parent && tient(*c.parent, *place.parent)))
        return false;
    if (c.frere) {
        if (!place.parent || !place.parent->enfants)
            return false;
        // Tiles under the same parent share this search. The stored ranks depend on the exclusions
        // as well, which are not part of the key, so one FreresJuges must serve a single set of
        // exclusions.
        const auto* connu = place.freres ? place.freres->trouver(place.rangDuParent, *c.frere) : nullptr;
        const auto deux = connu ? *connu : deuxPremiers(*c.frere, *place.parent->enfants, exclusions);
        if (place.freres && !connu)
            place.freres->garder(place.rangDuParent, *c.frere, deux);
        // A tile is not its own sibling. For rank 2, {2, -1} fails as only the tile matches, while
        // {2, 5} and {0, 2} both hold.
        if (deux.first < 0 || (deux.first == place.rang && deux.second < 0))
            return false;
    }
    const auto ok = [&](const ConditionDeTuile& s) { return tient(s, noeud, place, exclusions); };
    if (c.tous && !std::all_of(c.tous->begin(), c.tous->end(), ok))
        return false;
    if (c.un && !unDe(*c.un, ok))
        return false;
    if (c.non && unDe(*c.non, ok))
        return false;
    return true;
}

// The extractions are tried in order, and one that lacks its descendant, field or marker, or ends
// up empty, gives way to the next. An empty result means that none gave a name.
QString extraire(const NoeudAX& noeud, const QList<ExtractionDeNom>& extractions, const Exclusions& exclusions,
                 int max) {
    for (const ExtractionDeNom& x : extractions) {
        const NoeudAX* source = &noeud;
        if (x.descendant) {
            source = premierDescendant(noeud, x.profondeur, exclusions, *x.descendant);
            if (!source)
                continue;
        }
        const auto& champLu = champ(*source, x.champ);
        if (!champLu)
            continue;
        QString texte = *champLu;
        if (x.apres) {
            const Pliage p(texte);
            const auto o = Plie::premiereOccurrence(p, *x.apres);
            if (!o)
                continue;
            // The match is found in the folded text, whose positions may differ from the
            // original's, so fins carries its end back. second lies just past the match: for
            // folded positions 3 to 5 it is 6, and fins[5] is read.
            texte = texte.mid(p.fins[static_cast<std::size_t>(o->second - 1)]);
        }
        // Folds the text again on each call, because an earlier step may have shortened it and old
        // positions would no longer fit. Without a marker the text stays whole.
        const auto avant = [&](const QList<Texte>& marqueurs) {
            const Pliage p(texte);
            if (const auto o = Plie::premiereOccurrence(p, marqueurs))
                texte = texte.left(p.debuts[static_cast<std::size_t>(o->first)]);
        };
        if (x.avant)
            avant(*x.avant);
        if (x.retirer)
            texte = Plie::retirer(texte, *x.retirer);
        // Runs last, on what the previous cuts and removals have left.
        if (x.separateur)
            avant({*x.separateur});
        const QString nom = Noms::normaliser(texte, max);
        if (!nom.isEmpty())
            return nom;
    }
    return {};
}

// The order of the stages matters: tiles fix the first entries and their spelling, announcements
// may add more, and self by list only marks those already there.
ObservationVisio lire(const ArbreApplication& arbre, const ReglesApplication& regles) {
    const Texte& app = arbre.application;
    if (arbre.tronque)
        return aveugle(RaisonAveugle::parcoursTronque, app);
    const Exclusions exclusions = regles.exclure.value_or(Exclusions{});

    std::vector<const NoeudAX*> retenues;
    // Without a window rule, every window is kept.
    for (const NoeudAX& f : arbre.fenetres)
        if (!regles.fenetres || tient(*regles.fenetres, f))
            retenues.push_back(&f);
    if (retenues.empty())
        return aveugle(RaisonAveugle::fenetreAbsente, app);

    // Only the empty-list result and the complete reading carry the title; the other blind results
    // leave it out.
    const std::optional<Texte> titre = titreDe(retenues, regles, exclusions);

    // Both vectors run across all the windows kept, so a tile's parent index stays valid whichever
    // window it came from.
    std::vector<TuileTrouvee> tuiles;
    std::vector<const NoeudAX*> visibles;
    for (const NoeudAX* f : retenues)
        if (!parcourir(*f, regles, exclusions, tuiles, visibles))
            return aveugle(RaisonAveugle::parcoursTronque, app);

    Participants participants;
    bool debordement = false, tuileNommee = false;
    FreresJuges freres;
    for (const TuileTrouvee& t : tuiles) {
        const QString nom = extraire(*t.noeud, regles.nom, exclusions, 80);
        if (nom.isEmpty())
            continue;
        // Used at the end to choose the default view key.
        tuileNommee = true;
        const Place place{t.parent >= 0 ? visibles[static_cast<std::size_t>(t.parent)] : nullptr, t.parent, t.rang,
                          &freres};
        // A condition absent from the rules gives false.
        const auto juger = [&](const std::optional<ConditionDeTuile>& c) {
            return c && tient(*c, *t.noeud, place, exclusions);
        };
        const bool parle = juger(regles.parle);
        const bool soi = juger(regles.soi);
        const bool vedette = juger(regles.vedette);
        const QString cle = cleDe(nom);
        if (cle.isEmpty())
            continue;
        if (!participants.ajouter(cle, nom, parle, soi, vedette))
            debordement = true;
    }

    // A name already known from a tile just gains the speaking flag; an unknown one joins as a new
    // participant.
    if (regles.annonces && !visibles.empty()) {
        for (const AnnonceDeParole& a : *regles.annonces) {
            for (const NoeudAX* n : visibles) {
                if (!tient(a.noeud, *n))
                    continue;
                std::optional<QString> annonce;
                for (ChampDeNoeud c : a.dans) {
                    const auto& v = champ(*n, c);
                    if (!v)
                        continue;
                    const Pliage p(*v);
                    // The first field that contains a marker settles the announcement, and the
                    // fields after it are not read.
                    if (const auto o = Plie::premiereOccurrence(p, a.apres)) {
                        annonce = v->mid(p.fins[static_cast<std::size_t>(o->second - 1)]);
                        break;
                    }
                }
                if (!annonce)
                    continue;
                const QStringList noms =
                    a.separateurDeNoms ? Plie::decouper(*annonce, *a.separateurDeNoms) : QStringList{*annonce};
                for (const QString& brut : noms) {
                    const QString nom = Noms::normaliser(brut, 80);
                    const QString cle = cleDe(nom);
                    if (nom.isEmpty() || cle.isEmpty())
                        continue;
                    // The two false values cannot erase flags set by a tile, because ajouter only
                    // combines them with "or".
                    if (!participants.ajouter(cle, nom, true, false, false))
                        debordement = true;
                }
            }
        }
    }
    // Checked once both sources are read, as either can overflow the table.
    if (debordement)
        return aveugle(RaisonAveugle::parcoursTronque, app);

    if (regles.soiParListe && !visibles.empty()) {
        const SoiParListe& s = *regles.soiParListe;
        const int limite = profondeurLue(s.profondeur);
        // A limit below 1 turns the loop into a pass over nothing.
        for (const NoeudAX* liste : limite < 1 ? std::vector<const NoeudAX*>{} : visibles) {
            if (!tient(s.liste, *liste) || !liste->enfants)
                continue;
            std::vector<std::pair<const NoeudAX*, int>> pile;
            const auto empiler = [&](const NoeudAX& n, int niveau) {
                for (auto it = n.enfants->rbegin(); it != n.enfants->rend(); ++it)
                    pile.emplace_back(&*it, niveau);
            };
            empiler(*liste, 1);
            while (!pile.empty()) {
                const auto [n, niveau] = pile.back();
                pile.pop_back();
                if (exclu(*n, exclusions))
                    continue;
                // Unlike premierDescendant, a match does not end the walk: further rows, even
                // below this one, are examined too.
                if (tient(s.ligne, *n)) {
                    for (ChampDeNoeud c : s.dans) {
                        const auto& v = champ(*n, c);
                        if (!v)
                            continue;
                        if (const auto nom = Plie::nomAvantLaMarqueDeSoi(*v, s.marqueurs)) {
                            // A name missing from the table is ignored, never added. The field
                            // search still ends there, since the marker was found.
                            if (PresentVisio* p = participants.trouver(cleDe(*nom)))
                                p->soi = true;
                            break;
                        }
                    }
                }
                if (niveau < limite && n->enfants)
                    empiler(*n, niveau + 1);
            }
        }
    }

    // An empty table is told apart by the controls: a visible one gives commandesSeules, none
    // gives listeVide.
    if (participants.liste().isEmpty()) {
        const bool commandes =
            regles.commandes && unDe(visibles, [&](const NoeudAX* n) { return tient(*regles.commandes, *n); });
        return aveugle(commandes ? RaisonAveugle::commandesSeules : RaisonAveugle::listeVide, app, titre);
    }

    std::optional<Texte> regime;
    for (const RegimeDeVue& r : regles.regimes.value_or(QList<RegimeDeVue>{})) {
        // Windows are judged with an empty Place, so a parent or sibling clause cannot hold here.
        // The first view that matches wins.
        if (unDe(retenues, [&](const NoeudAX* f) { return tient(r.si, *f, Place{}, exclusions); })) {
            regime = r.cle;
            break;
        }
    }
    return {app, regime.value_or(Texte(tuileNommee ? "tuiles" : "annonce")), participants.liste(), std::nullopt, titre};
}

// Looks only at the first non-blank byte and for a zero byte; the JSON syntax is left to the
// decoder. Empty or blank input gives false.
bool estUnObjetUTF8(const QByteArray& donnees) {
    qsizetype i = 0;
    while (i < donnees.size() && (donnees[i] == '\t' || donnees[i] == '\n' || donnees[i] == '\r' || donnees[i] == ' '))
        ++i;
    return i < donnees.size() && donnees[i] == '{' && !donnees.contains('\0');
}

// Counts the deepest nesting without parsing. Brackets inside strings are skipped, and an escaped
// quote does not end a string: {"a":[1,"]"]} gives 2. Surplus closing brackets do not push the
// count below zero.
int imbrication(const QByteArray& donnees) {
    int profondeur = 0, plus = 0;
    bool dansTexte = false, echappe = false;
    for (const char c : donnees) {
        if (dansTexte) {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                dansTexte = false;
        } else if (c == '"') {
            dansTexte = true;
        } else if (c == '{' || c == '[') {
            plus = std::max(plus, ++profondeur);
        } else if ((c == '}' || c == ']') && profondeur > 0) {
            --profondeur;
        }
    }
    return plus;
}

// Size, first byte and nesting are checked before parsing, so a document nested 33 deep never
// reaches the decoder.
std::optional<ReglesDeLecture> decoder(const QByteArray& donnees, qsizetype maxOctets) {
    if (donnees.size() > maxOctets || !estUnObjetUTF8(donnees) || imbrication(donnees) > 32)
        return std::nullopt;
    ReglesDeLecture regles;
    try {
        regles = Json::decoder<ReglesDeLecture>(donnees);
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
    if (regles.version != 1)
        return std::nullopt;
    // An application with neither tiles nor announcements could never name anyone; a single one
    // refuses the whole document.
    for (const ReglesApplication& a : regles.applications)
        if (a.tuiles.isEmpty() && (!a.annonces || a.annonces->isEmpty()))
            return std::nullopt;
    return regles;
}

}  // namespace Lecteur::MoteurDeLecture
