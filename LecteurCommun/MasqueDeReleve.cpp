/*
 * Replaces the unrecognised texts, identifiers and classes of window trees with numbered marks,
 * and computes fingerprints of raw or masked trees. masquerLesFenetres walks each window through
 * masquerLeNoeud, which hands each text to masquerUnTexte; one Atelier and one Jetons are shared
 * throughout, so a repeated value keeps its number. signature works on the masked result, while
 * empreinteBrute, formeBrute and formeDesTextes read the raw tree. They differ in what they
 * ignore, from nothing but the layout of memory to the order, the repeats or the wording.
 */
#include "MasqueDeReleve.h"

#include "LecteurCommun/MoteurDeLecture.h"

#include <algorithm>

namespace Lecteur::MasqueDeReleve {

namespace {

// Windows are level 1, and the children of a node at level 60 are left out by masking, formeBrute
// and formeDesTextes. compter and empreinteBrute go all the way down.
constexpr int PROFONDEUR = 60;
const Tranche ADRESSE = U"\u27e8adresse\u27e9";
const Tranche DEBUT_HOTE = U"\u27e8adresse ";
// Common start of both address marks, with or without a host, so that formeDUnTexte recognises
// either.
const Tranche DEBUT_MARQUE = U"\u27e8adresse";
const Tranche SCHEMA = U"://";
const Tranche JETON = U"\u27e8texte ";
const Tranche REPERE_ID = U"\u27e8id ";
const Tranche REPERE_CLASSE = U"\u27e8classe ";
constexpr char32_t FERME = U'\u27e9';

// These characters cut a text wherever they stand, while those of isole cut only when set apart by
// spaces.
bool franc(char32_t c) {
    switch (c) {
        case U',':
        case U';':
        case U':':
        case U'(':
        case U')':
        case U'[':
        case U']':
        case U'{':
        case U'}':
        case U'\u00ab':
        case U'\u00bb':
        case U'"':
        case U'\u201c':
        case U'\u201d':
            return true;
        default:
            return false;
    }
}

bool isole(char32_t c) {
    return c == U'-' || c == U'\u2013' || c == U'\u2014' || c == U'\u00b7' || c == U'\u2022' || c == U'|';
}

bool chiffre(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// One to three digits: "7" and "120" pass, "2024" does not.
bool petitNombre(Tranche s) {
    return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), chiffre);
}

std::optional<std::size_t> position(Tranche de, Tranche dans) {
    // An empty search text counts as not found, whereas find would report position 0.
    if (de.empty() || de.size() > dans.size())
        return std::nullopt;
    const auto p = dans.find(de);
    if (p == Tranche::npos)
        return std::nullopt;
    return p;
}

Scalaires identifiantMasque(const Scalaires& s, const std::set<Scalaires>& listes, std::map<Scalaires, int>& jetons,
                            const char* nom) {
    // Listed values stay readable; another one becomes a mark such as "⟨id 1⟩", numbered through
    // jetons.
    if (s.empty() || listes.count(s))
        return s;
    return repere(nom, numero(jetons, s));
}

// 64-bit FNV-1a, fed one byte at a time. The multiplication is meant to wrap, and the order of the
// bytes matters, so each change in what is fed changes the stored or compared results.
struct Empreinte64 {
    std::uint64_t valeur = 14695981039346656037ull;
    void octet(unsigned char b) { valeur = (valeur ^ b) * 1099511628211ull; }
    void octets(const std::string& s) {
        for (char c : s)
            octet(static_cast<unsigned char>(c));
    }
    // Writes no end marker. Callers that chain texts add the byte 255, which UTF-8 does not use,
    // so that "ab" then "c" differs from "a" then "bc".
    void texte(const QString& t) { octets(Json::versUtf8(t)); }
    // Absent gives the byte 0 and empty gives 1 then 255, which keeps the two apart.
    void optionnel(const std::optional<Texte>& t) {
        if (!t) {
            octet(0);
            return;
        }
        octet(1);
        texte(*t);
        octet(255);
    }
    void mot64(std::uint64_t v) {
        // The most significant byte goes first, so the result does not depend on the byte order of
        // the machine.
        for (int k = 7; k >= 0; --k)
            octet(static_cast<unsigned char>(v >> (8 * k)));
    }
};

QString hacher(const QString& t) {
    Empreinte64 e;
    e.texte(t);
    return hexadecimal(e.valeur);
}

// L'ordre croissant des textes : celui de leurs scalaires, en forme composée.
void trierTextes(QStringList& l) {
    // Code points and UTF-16 units sort differently beyond U+FFFF, hence the conversion. The sort
    // is stable: texts with equal composed forms keep their input order.
    std::stable_sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
        return scalairesDe(a.normalized(QString::NormalizationForm_C)) <
               scalairesDe(b.normalized(QString::NormalizationForm_C));
    });
}

// Drops the number of a mark, so "⟨id 3⟩" and "⟨id 7⟩" count as the same in a fingerprint. An
// absent identifier has its own sign.
QString masquerIdentifiant(const std::optional<QString>& id, Tranche debut) {
    if (!id)
        return QStringLiteral("\u2205");
    return estUnRepere(scalairesDe(*id), debut) ? QStringLiteral("\u27e8\u27e9") : *id;
}

}  // namespace

// Leading and trailing blanks go and inner runs become one space: "  a   b " gives "a b".
// marquerLesAdresses relies on this to split words on single spaces.
Scalaires reduire(Tranche s) {
    Scalaires r;
    bool espace = false;
    for (char32_t c : s) {
        if (estBlanc(c)) {
            // Stays false while nothing has been written, which is what drops the leading blanks.
            espace = !r.empty();
            continue;
        }
        if (espace)
            r.push_back(U' ');
        espace = false;
        r.push_back(c);
    }
    return r;
}

std::optional<Scalaires> hoteConnu(Tranche mot, std::size_t p, const std::vector<Scalaires>& hotes) {
    const std::size_t debut = p + SCHEMA.size();
    std::size_t fin = debut;
    while (fin < mot.size() && mot[fin] != U'#' && mot[fin] != U'/' && mot[fin] != U'?')
        ++fin;
    const Tranche autorite = mot.substr(std::min(debut, mot.size()), fin - std::min(debut, fin));
    // With a user part or a bracketed numeric address no host is recognised, and the caller writes
    // the mark without a host.
    if (autorite.find(U'@') != Tranche::npos || autorite.find(U'[') != Tranche::npos)
        return std::nullopt;
    const Scalaires hote = minuscules(autorite.substr(0, autorite.find(U':')));
    if (hote.empty() || !std::all_of(hote.begin(), hote.end(), [](char32_t c) {
            return (c >= U'a' && c <= U'z') || chiffre(c) || c == U'-' || c == U'.';
        }))
        return std::nullopt;
    for (const Scalaires& h : hotes) {
        // The dot before the suffix is required: "monexemple.fr" does not match "exemple.fr".
        if (hote == h || (hote.size() > h.size() && hote.ends_with(h) && hote[hote.size() - h.size() - 1] == U'.'))
            return h;
    }
    return std::nullopt;
}

Scalaires marquerLesAdresses(Tranche s, const std::vector<Scalaires>& hotes) {
    if (s.find(U'@') == Tranche::npos && !position(SCHEMA, s))
        return Scalaires(s);
    Scalaires r;
    std::size_t debut = 0;
    for (;;) {
        // For the last word find returns npos, brought back here to the end of the text.
        const std::size_t fin = std::min(s.find(U' ', debut), s.size());
        const Tranche mot = s.substr(debut, fin - debut);
        if (const auto p = position(SCHEMA, mot)) {
            if (const auto h = hoteConnu(mot, *p, hotes)) {
                r += DEBUT_HOTE;
                r += *h;
                r += FERME;
            } else {
                r += ADRESSE;
            }
        } else if (mot.find(U'@') != Tranche::npos) {
            r += ADRESSE;
        } else {
            r += mot;
        }
        if (fin >= s.size())
            break;
        r.push_back(U' ');
        debut = fin + 1;
    }
    return r;
}

// Cuts a text into pieces that, with their separators, cover it entirely, so that it can be
// rebuilt. "Zoom - 3" gives the piece 0 to 5 with core 0 to 4 and separator "-", then the piece 6
// to 8 with core 7 to 8 and no separator.
std::vector<Morceau> decouper(Tranche s) {
    std::vector<Morceau> morceaux;
    const std::size_t n = s.size();
    std::size_t debut = 0;
    const auto couper = [&](std::size_t fin, std::optional<char32_t> sep) {
        Morceau m{debut, fin, sep, debut, fin};
        while (m.debutCoeur < m.finCoeur && s[m.debutCoeur] == U' ')
            ++m.debutCoeur;
        while (m.finCoeur > m.debutCoeur && s[m.finCoeur - 1] == U' ')
            --m.finCoeur;
        morceaux.push_back(m);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = s[i];
        bool coupe = franc(c);
        if (!coupe && isole(c)) {
            // A one-character text is handled first, because the next case reads s[1].
            if (n == 1)
                coupe = true;
            else if (i == 0)
                coupe = s[1] == U' ';
            else if (i == n - 1)
                coupe = s[i - 1] == U' ';
            else
                coupe = s[i - 1] == U' ' && s[i + 1] == U' ';
        }
        if (coupe) {
            couper(i, c);
            debut = i + 1;
        }
    }
    // The last piece is added even when empty: an empty text gives one piece, and "a," gives two.
    couper(n, std::nullopt);
    return morceaux;
}

// A text merely shaped like an address mark is not enough: the host inside must be one of the
// listed ones.
bool estUneMarque(Tranche coeur, const std::vector<Scalaires>& hotes) {
    if (coeur == ADRESSE)
        return true;
    if (!coeur.starts_with(DEBUT_HOTE) || coeur.back() != FERME || coeur.size() <= DEBUT_HOTE.size() + 1)
        return false;
    const Tranche milieu = coeur.substr(DEBUT_HOTE.size(), coeur.size() - DEBUT_HOTE.size() - 1);
    return std::find(hotes.begin(), hotes.end(), milieu) != hotes.end();
}

int numero(std::map<Scalaires, int>& jetons, const Scalaires& s) {
    const auto it = jetons.find(s);
    if (it != jetons.end())
        return it->second;
    // Numbers start at 1 in order of first appearance. They stay unique because entries are added
    // and not removed.
    const int n = static_cast<int>(jetons.size()) + 1;
    jetons.emplace(s, n);
    return n;
}

Scalaires repere(const char* nom, int n) {
    Scalaires r(1, U'\u27e8');
    // Characters are widened one by one, so nom must be plain ASCII.
    for (const char* c = nom; *c; ++c)
        r.push_back(static_cast<char32_t>(*c));
    r.push_back(U' ');
    for (char c : std::to_string(n))
        r.push_back(static_cast<char32_t>(c));
    r.push_back(FERME);
    return r;
}

QString masquerLeRole(const QString& role) {
    if (role.isEmpty())
        return role;
    const Scalaires s = scalairesDe(role);
    // Keeps "AX" followed by 1 to 60 ASCII letters: "AXButton" stays, "AXHeading2" becomes
    // "⟨role⟩".
    const bool ax = s.size() >= 3 && s.size() <= 62 && s[0] == U'A' && s[1] == U'X' &&
                    std::all_of(s.begin() + 2, s.end(),
                                [](char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); });
    return ax ? role : QStringLiteral("\u27e8role\u27e9");
}

// Judges the text piece by piece, in three passes: classify each core, limit the numbers carried
// by the labels, then settle the lone small numbers. Recognised pieces are kept and unknown ones
// become numbered marks.
QString masquerUnTexte(const QString& texte, Atelier& atelier, Jetons& jetons) {
    if (texte.isEmpty())
        return texte;
    const Scalaires a = marquerLesAdresses(reduire(scalairesDe(texte)), atelier.hotes);
    const Tranche ta(a);
    const std::vector<Morceau> morceaux = decouper(ta);
    enum class Classe { vide, marque, candidat, libelle, inconnu, nombre };
    struct Juge {
        Classe classe = Classe::vide;
        int nombres = 0;
        // Key under which the piece is numbered if it ends up unknown; without one, its own core
        // serves.
        std::optional<Scalaires> cle;
    };
    std::vector<Juge> juges(morceaux.size());
    int marques = 0;
    for (std::size_t k = 0; k < morceaux.size(); ++k) {
        const Tranche coeur = ta.substr(morceaux[k].debutCoeur, morceaux[k].finCoeur - morceaux[k].debutCoeur);
        Juge& j = juges[k];
        if (coeur.empty()) {
            j.classe = Classe::vide;
        } else if (estUneMarque(coeur, atelier.hotes)) {
            j.classe = Classe::marque;
            ++marques;
        } else if (petitNombre(coeur)) {
            // A small number cannot be settled yet, as that depends on the labels of the whole
            // text, later ones included.
            j.classe = Classe::candidat;
        } else {
            auto r = replis(coeur, atelier.decomposition);
            if (atelier.textes.count(r.cle)) {
                j.classe = Classe::libelle;
                // A label that carries numbers may still be refused in the next pass, so its key
                // is kept ready.
                if (r.nombre > 0) {
                    j.nombres = r.nombre;
                    j.cle = std::move(r.pli);
                }
            } else {
                j.classe = Classe::inconnu;
                j.cle = std::move(r.pli);
            }
        }
    }
    int total = 0, libelles = 0;
    for (Juge& j : juges) {
        if (j.classe != Classe::libelle)
            continue;
        // The labels kept may carry at most two numbers in all. With labels carrying 2, 1 and 0,
        // the second is refused since 2 + 1 reaches 3, and the third is kept because a refused
        // label adds nothing to the total.
        if (total + j.nombres >= 3) {
            j.classe = Classe::inconnu;
        } else {
            ++libelles;
            total += j.nombres;
        }
    }
    int inconnus = 0;
    for (Juge& j : juges) {
        if (j.classe == Classe::candidat) {
            // A lone number needs a kept label beside it and a total of at most 1. After a label
            // without numbers, "3, 4, 5" keeps 3 and 4, which bring the total to 2, and masks 5.
            if (libelles == 0 || total > 1) {
                j.classe = Classe::inconnu;
            } else {
                j.classe = Classe::nombre;
                ++total;
            }
        }
        if (j.classe == Classe::inconnu)
            ++inconnus;
    }
    // Even with nothing to mask, the result is the text with blanks reduced and addresses marked,
    // not the input as received.
    if (inconnus == 0)
        return texteDe(a);
    if (libelles > 0 || marques > 0) {
        Scalaires r;
        for (std::size_t k = 0; k < morceaux.size(); ++k) {
            const Morceau& m = morceaux[k];
            if (juges[k].classe == Classe::inconnu) {
                // Only the core is replaced; the spaces around it and the separator are copied, so
                // the layout of the text survives.
                r += ta.substr(m.debut, m.debutCoeur - m.debut);
                const Scalaires cle =
                    juges[k].cle.value_or(Scalaires(ta.substr(m.debutCoeur, m.finCoeur - m.debutCoeur)));
                r += repere("texte", numero(jetons.textes, cle));
                r += ta.substr(m.finCoeur, m.fin - m.finCoeur);
            } else {
                r += ta.substr(m.debut, m.fin - m.debut);
            }
            if (m.separateur)
                r.push_back(*m.separateur);
        }
        return texteDe(r);
    }
    // With no label or address recognised, one mark replaces the whole text, so its number of
    // pieces does not show either.
    return texteDe(repere("texte", numero(jetons.textes, replis(ta, atelier.decomposition).pli)));
}

NoeudExpurge masquerLeNoeud(const NoeudAX& n, int niveau, Atelier& atelier, Jetons& jetons) {
    NoeudExpurge e;
    e.role = masquerLeRole(n.role);
    if (n.sousRole)
        e.sousRole = masquerLeRole(*n.sousRole);
    const auto texte = [&](const std::optional<Texte>& t) -> std::optional<QString> {
        if (!t)
            return std::nullopt;
        return masquerUnTexte(*t, atelier, jetons);
    };
    // The order of these calls, and parents before children, decides which number an unknown text
    // receives.
    e.titre = texte(n.titre);
    e.description = texte(n.description);
    e.valeur = texte(n.valeur);
    if (n.identifiant)
        e.identifiant =
            texteDe(identifiantMasque(scalairesDe(*n.identifiant), atelier.identifiants, jetons.identifiants, "id"));
    // Uses the same table as the identifier above, so a value present in both fields gets the same
    // number.
    if (n.dom)
        e.dom = texteDe(identifiantMasque(scalairesDe(*n.dom), atelier.identifiants, jetons.identifiants, "id"));
    if (n.classes) {
        QStringList classes;
        for (const auto& c : *n.classes)
            classes << texteDe(identifiantMasque(scalairesDe(c), atelier.classes, jetons.classes, "classe"));
        e.classes = classes;
    }
    // At the depth limit e.enfants stays absent, as for a node that had no children.
    if (n.enfants && niveau < PROFONDEUR) {
        std::vector<NoeudExpurge> enfants;
        enfants.reserve(n.enfants->size());
        for (const auto& c : *n.enfants)
            enfants.push_back(masquerLeNoeud(c, niveau + 1, atelier, jetons));
        e.enfants = std::move(enfants);
    }
    return e;
}

std::vector<NoeudExpurge> masquerLesFenetres(const std::vector<NoeudAX>& fenetres, const Lexique& lexique) {
    Atelier atelier(lexique);
    Jetons jetons;
    std::vector<NoeudExpurge> r;
    for (const auto& f : fenetres)
        r.push_back(masquerLeNoeud(f, 1, atelier, jetons));
    return r;
}

// Keeps each window, but its children only if it satisfies the window condition of the rules. With
// a null regles or no such condition, all the windows lose their children.
std::vector<NoeudAX> elaguer(const ArbreApplication& arbre, const ReglesApplication* regles) {
    std::vector<NoeudAX> r;
    for (const NoeudAX& f : arbre.fenetres) {
        NoeudAX copie = f;
        if (!(regles && regles->fenetres && MoteurDeLecture::tient(*regles->fenetres, f)))
            copie.enfants.reset();
        r.push_back(std::move(copie));
    }
    return r;
}

std::int64_t compter(const std::vector<NoeudAX>& fenetres) {
    std::int64_t n = 0;
    // An explicit stack avoids deep recursion. It holds pointers into the tree, which must not
    // change during the walk.
    std::vector<const NoeudAX*> pile;
    for (const auto& f : fenetres)
        pile.push_back(&f);
    while (!pile.empty()) {
        const NoeudAX* x = pile.back();
        pile.pop_back();
        ++n;
        if (x->enfants)
            for (const auto& c : *x->enfants)
                pile.push_back(&c);
    }
    return n;
}

QString hexadecimal(std::uint64_t v) {
    // Padded with zeros to 16 digits: 255 gives "00000000000000FF".
    return QStringLiteral("%1").arg(v, 16, 16, QLatin1Char('0')).toUpper();
}

bool estUnRepere(Tranche coeur, Tranche debut) {
    // The two extra characters are a digit and the closing sign; without this minimum, "⟨id ⟩"
    // would pass, as all_of accepts an empty range.
    if (coeur.size() < debut.size() + 2 || coeur.back() != FERME || !coeur.starts_with(debut))
        return false;
    const Tranche milieu = coeur.substr(debut.size(), coeur.size() - debut.size() - 1);
    return std::all_of(milieu.begin(), milieu.end(), chiffre);
}

// Reduces a masked text to its shape: "§" for a readable piece, "⟨⟩" for a run of masked ones.
// "⟨texte 1⟩, ⟨texte 2⟩: Zoom" gives "⟨⟩:§". The wording and the number of neighbouring masked
// pieces therefore do not count.
QString formeDUnTexte(const std::optional<QString>& texte) {
    if (!texte)
        return QStringLiteral("\u2205");
    const Scalaires s = scalairesDe(*texte);
    const Tranche t(s);
    Scalaires r;
    std::vector<std::optional<char32_t>> attente;
    bool cache = false;
    // Writes out the waiting run. If it held a masked piece, only its last separator remains; if
    // it held only empty pieces, each separator is written.
    const auto vider = [&] {
        if (cache) {
            r += U"\u27e8\u27e9";
            if (!attente.empty() && attente.back())
                r.push_back(*attente.back());
        } else {
            for (const auto& sep : attente)
                if (sep)
                    r.push_back(*sep);
        }
        attente.clear();
    };
    for (const Morceau& m : decouper(t)) {
        const Tranche coeur = t.substr(m.debutCoeur, m.finCoeur - m.debutCoeur);
        // A small number counts as masked, so a counter going from 3 to 12 leaves the shape
        // unchanged.
        const bool masque = estUnRepere(coeur, JETON) || petitNombre(coeur) ||
                            (coeur.size() >= 8 && coeur.starts_with(DEBUT_MARQUE) && coeur.back() == FERME);
        if (masque) {
            attente.push_back(m.separateur);
            cache = true;
        } else if (coeur.empty()) {
            attente.push_back(m.separateur);
        } else {
            vider();
            r.push_back(U'\u00a7');
            if (m.separateur)
                r.push_back(*m.separateur);
            cache = false;
        }
    }
    // A run that ends the text has no readable piece after it to trigger its writing.
    vider();
    return texteDe(r);
}

// Fingerprint of a masked node and its descendants, from its role, identifiers, classes, text
// shapes and children.
QString empreinte(const NoeudExpurge& n) {
    QStringList champs;
    champs << n.role << n.sousRole.value_or(QStringLiteral("\u2205"));
    champs << masquerIdentifiant(n.identifiant, REPERE_ID) << masquerIdentifiant(n.dom, REPERE_ID);
    if (!n.classes) {
        champs << QStringLiteral("\u2205");
    } else {
        QStringList classes;
        for (const auto& c : *n.classes)
            classes << (estUnRepere(scalairesDe(c), REPERE_CLASSE) ? QStringLiteral("\u27e8\u27e9") : c);
        // Sorted so that the order in which the classes were listed has no effect.
        trierTextes(classes);
        champs << classes.join(u',');
    }
    champs << formeDUnTexte(n.titre) << formeDUnTexte(n.description) << formeDUnTexte(n.valeur);
    QStringList enfants;
    if (n.enfants)
        for (const auto& c : *n.enfants)
            enfants << empreinte(c);
    // Sorting and removing repeats make a list of ten identical rows equal to a list of one, in
    // whatever order the children come. Absent and empty children both give "{}".
    enfants.sort();
    enfants.removeDuplicates();
    champs << u'{' + enfants.join(u',') + u'}';
    return hacher(champs.join(QChar(0x1f)));
}

QString signature(const std::vector<NoeudExpurge>& fenetres) {
    QStringList l;
    for (const auto& f : fenetres)
        l << empreinte(f);
    // As for children, neither the order of the windows nor identical ones change the result.
    l.sort();
    l.removeDuplicates();
    return hacher(l.join(u','));
}

// Covers each field of the tree exactly, order and repeats included. The bytes 253, 254 and 255
// close children, classes and texts; UTF-8 uses none of them, so a text cannot imitate a boundary.
std::uint64_t empreinteBrute(const ArbreApplication& arbre) {
    Empreinte64 e;
    e.octet(1);
    e.texte(arbre.application);
    e.octet(255);
    e.octet(arbre.tronque ? 1 : 0);
    std::vector<const NoeudAX*> pile;  // nullptr : la fin des enfants
    // Pushed in reverse so that the first window is popped first; children are handled the same
    // way.
    for (auto it = arbre.fenetres.rbegin(); it != arbre.fenetres.rend(); ++it)
        pile.push_back(&*it);
    while (!pile.empty()) {
        const NoeudAX* n = pile.back();
        pile.pop_back();
        if (!n) {
            e.octet(253);
            continue;
        }
        e.octet(1);
        e.texte(n->role);
        e.octet(255);
        for (const auto* t : {&n->sousRole, &n->titre, &n->description, &n->valeur, &n->identifiant, &n->dom})
            e.optionnel(*t);
        if (!n->classes) {
            e.octet(0);
        } else {
            e.octet(1);
            for (const auto& c : *n->classes) {
                e.octet(1);
                e.texte(c);
                e.octet(255);
            }
            e.octet(254);
        }
        if (!n->enfants) {
            e.octet(0);
        } else {
            e.octet(1);
            // Pushed before the children, hence popped after them and all their descendants, where
            // it writes the closing byte.
            pile.push_back(nullptr);
            for (auto it = n->enfants->rbegin(); it != n->enfants->rend(); ++it)
                pile.push_back(&*it);
        }
    }
    return e.valeur;
}

// Keeps role, sub-role and classes as they are, but of the other fields only whether they are
// absent, empty or filled (0, 1, 2). Changing a title from "Ana" to "Luc" has no effect; emptying
// it does.
std::uint64_t formeBruteDUnNoeud(const NoeudAX& n, int niveau) {
    Empreinte64 e;
    e.octet(1);
    e.texte(n.role);
    e.octet(255);
    e.optionnel(n.sousRole);
    for (const auto* t : {&n.titre, &n.description, &n.valeur, &n.identifiant, &n.dom})
        e.octet(!*t ? 0 : ((*t)->isEmpty() ? 1 : 2));
    if (!n.classes) {
        e.octet(0);
    } else {
        e.octet(1);
        QStringList classes(n.classes->begin(), n.classes->end());
        trierTextes(classes);
        for (const auto& c : classes) {
            e.octet(1);
            e.texte(c);
            e.octet(255);
        }
        e.octet(254);
    }
    if (n.enfants && niveau < PROFONDEUR) {
        e.octet(1);
        std::vector<std::uint64_t> formes;
        for (const auto& c : *n.enfants)
            formes.push_back(formeBruteDUnNoeud(c, niveau + 1));
        // unique removes only neighbouring equals, so the sort must come first. Order and repeats
        // of the children then no longer count.
        std::sort(formes.begin(), formes.end());
        formes.erase(std::unique(formes.begin(), formes.end()), formes.end());
        for (auto f : formes)
            e.mot64(f);
        e.octet(253);
    } else {
        e.octet(0);
    }
    return e.valeur;
}

QString formeBrute(const ArbreApplication& arbre) {
    std::vector<std::uint64_t> formes;
    for (const auto& f : arbre.fenetres)
        formes.push_back(formeBruteDUnNoeud(f, 1));
    std::sort(formes.begin(), formes.end());
    formes.erase(std::unique(formes.begin(), formes.end()), formes.end());
    Empreinte64 e;
    for (auto f : formes)
        e.mot64(f);
    return hexadecimal(e.valeur);
}

// Fingerprint of the set of titles, descriptions and values, wherever they stand in the tree. Each
// run of digits counts as one "#", so "12 messages" and "7 messages" are equal.
QString formeDesTextes(const ArbreApplication& arbre) {
    std::set<std::uint64_t> valeurs;
    std::vector<std::pair<const NoeudAX*, int>> pile;
    for (const auto& f : arbre.fenetres)
        pile.emplace_back(&f, 1);
    while (!pile.empty()) {
        // Copied rather than bound by reference, since pop_back destroys the element.
        const auto [n, niveau] = pile.back();
        pile.pop_back();
        unsigned char numeroDeChamp = 0;
        for (const auto* t : {&n->titre, &n->description, &n->valeur}) {
            // Advanced before the test for absence, so each field keeps its number and the same
            // text as title or as description gives two values.
            ++numeroDeChamp;
            if (!*t)
                continue;
            Empreinte64 e;
            e.octet(numeroDeChamp);
            bool dansChiffres = false;
            for (char c : Json::versUtf8(**t)) {
                if (c >= '0' && c <= '9') {
                    if (!dansChiffres)
                        e.octet('#');
                    dansChiffres = true;
                } else {
                    e.octet(static_cast<unsigned char>(c));
                    dansChiffres = false;
                }
            }
            valeurs.insert(e.valeur);
        }
        if (n->enfants && niveau < PROFONDEUR)
            for (const auto& c : *n->enfants)
                pile.emplace_back(&c, niveau + 1);
    }
    Empreinte64 e;
    // The set iterates in increasing order without repeats, so the order of the walk does not
    // matter.
    for (auto v : valeurs)
        e.mot64(v);
    return hexadecimal(e.valeur);
}

}  // namespace Lecteur::MasqueDeReleve
