/*
 * Builds the keys by which interface texts are recognised. Text is decomposed, folded, then
 * stripped of its short numbers, along the same steps for the lexicon's entries in lexique and for
 * the texts compared with them in replis; a change to one path alone would make equal texts miss
 * each other. decoderLesMots supplies the words, lexique selects one set of them, and Atelier
 * turns that set into scalars for lookup.
 */
#include "MotsDInterface.h"

#include "LecteurCommun/MoteurDeLecture.h"
#include "LecteurCommun/Pliage.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace Lecteur {

QUOREL_JSON_CODEC(MotsDInterface)

Scalaires scalairesDe(const QString& t) {
    const QList<uint> u = t.toUcs4();
    return Scalaires(u.begin(), u.end());
}

QString texteDe(Tranche s) {
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

// One shared empty instance, built on first use, so the reference returned stays valid.
const Lexique& Lexique::vide() {
    static const Lexique v;
    return v;
}

namespace {

bool apostropheConnue(char32_t c) {
    return c == 0x2018 || c == 0x2019 || c == 0x201B || c == 0x02BC || c == 0x2032 || c == 0x00B4 || c == 0xFF07;
}

// Zero marks a character that canonical ordering never moves.
int classe(char32_t c) {
    return u_getCombiningClass(static_cast<UChar32>(c));
}

// La minuscule complète d'un scalaire (peut-être plusieurs scalaires).
void ajouterMinuscule(Scalaires& sortie, char32_t c) {
    const QString s = QString::fromUcs4(&c, 1);
    UChar tampon[16];
    UErrorCode e = U_ZERO_ERROR;
    // The empty locale selects ICU's root rules, so keys do not vary with the system language. One
    // scalar may give two: U+0130 becomes i followed by U+0307.
    const int32_t n =
        u_strToLower(tampon, 16, reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()), "", &e);
    // On failure the scalar is kept unchanged, not lost.
    if (U_FAILURE(e)) {
        sortie.push_back(c);
        return;
    }
    sortie += scalairesDe(QString(reinterpret_cast<const QChar*>(tampon), n));
}

}  // namespace

// No value means the text is already decomposed and the caller can use its own. Any combining mark
// forces the full path, as its order may need fixing; U+00E9 does too, and becomes e followed by
// U+0301. Verdicts are remembered per scalar.
std::optional<Scalaires> Decomposition::decomposer(Tranche s) {
    bool stable = true;
    for (char32_t c : s) {
        if (c < 0x80)
            continue;
        auto it = stables_.find(c);
        if (it == stables_.end()) {
            const bool st =
                classe(c) == 0 &&
                scalairesDe(QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D)) == Scalaires(1, c);
            it = stables_.emplace(c, st).first;
        }
        if (!it->second) {
            stable = false;
            break;
        }
    }
    if (stable)
        return std::nullopt;
    Scalaires d = scalairesDe(texteDe(s).normalized(QString::NormalizationForm_D));
    ordonner(d);
    return d;
}

// Sorts each run of combining marks by class, so classes 230, 220 become 220, 230. The sort must
// be stable: the order of marks of equal class carries meaning.
void Decomposition::ordonner(Scalaires& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (classe(s[i]) == 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && classe(s[j]) != 0)
            ++j;
        std::stable_sort(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(j),
                         [](char32_t a, char32_t b) { return classe(a) < classe(b); });
        i = j;
    }
}

// Only converts to scalars, without folding: the lexicon's texts must already be keys as lexique
// makes them.
Atelier::Atelier(const Lexique& l) {
    for (const auto& t : l.textes)
        textes.insert(scalairesDe(t));
    for (const auto& t : l.identifiants)
        identifiants.insert(scalairesDe(t));
    for (const auto& t : l.classes)
        classes.insert(scalairesDe(t));
    for (const auto& h : l.hotes)
        hotes.push_back(scalairesDe(h));
}

namespace MasqueDeReleve {

bool estBlanc(char32_t c) {
    if (c < 0x80)
        return (c >= 0x09 && c <= 0x0D) || c == 0x20;
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::optional<MotsDInterface> decoderLesMots(const QByteArray& donnees, qsizetype maxOctets) {
    if (donnees.size() > maxOctets || !MoteurDeLecture::estUnObjetUTF8(donnees) ||
        MoteurDeLecture::imbrication(donnees) > 6)
        return std::nullopt;
    try {
        auto mots = Json::decoder<MotsDInterface>(donnees);
        if (mots.version != 1)
            return std::nullopt;
        return mots;
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

Scalaires minuscules(Tranche s) {
    Scalaires sortie;
    sortie.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80)
            sortie.push_back(c >= U'A' && c <= U'Z' ? c + 32 : c);
        else
            ajouterMinuscule(sortie, c);
    }
    return sortie;
}

// Blanks are held back until the next character is written, which drops them at both ends and
// reduces runs to one: "  Mute   ALL " gives "mute all". aDesMarques is only ever raised, so the
// caller must set it to false first.
Scalaires replier(Tranche s, bool sansMarques, bool& aDesMarques) {
    Scalaires sortie;
    sortie.reserve(s.size());
    bool espace = false;
    const auto ecrireEspace = [&] {
        if (espace)
            sortie.push_back(U' ');
        espace = false;
    };
    for (char32_t c : s) {
        if (estBlanc(c)) {
            if (!sortie.empty())
                espace = true;
        } else if (c < 0x80) {
            ecrireEspace();
            sortie.push_back(c >= U'A' && c <= U'Z' ? c + 32 : c);
        } else if (estMarque(c)) {
            aDesMarques = true;
            // Leaves a pending space pending, so dropping the mark does not lose the gap before
            // the next character.
            if (sansMarques)
                continue;
            ecrireEspace();
            sortie.push_back(c);
        } else {
            ecrireEspace();
            if (apostropheConnue(c))
                sortie.push_back(U'\'');
            else if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_LOWERCASED))
                ajouterMinuscule(sortie, c);
            else
                sortie.push_back(c);
        }
    }
    return sortie;
}

// Runs of one to three digits become a single # and are counted; longer ones stay. "room 12 of
// 2024" gives "room # of 2024" with a count of 1.
Chiffre chiffrer(Scalaires s) {
    if (std::none_of(s.begin(), s.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; }))
        return {std::move(s), 0};
    Chiffre r;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!(s[i] >= U'0' && s[i] <= U'9')) {
            r.cle.push_back(s[i++]);
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] >= U'0' && s[j] <= U'9')
            ++j;
        if (j - i <= 3) {
            r.cle.push_back(U'#');
            ++r.nombre;
        } else {
            r.cle.append(s, i, j - i);
        }
        i = j;
    }
    return r;
}

Repli replis(Tranche s, Decomposition& d) {
    const auto decompose = d.decomposer(s);
    const Tranche t = decompose ? Tranche(*decompose) : s;
    bool marques = false;
    Scalaires p = replier(t, false, marques);
    Repli r;
    bool ignore = false;
    // pli loses its marks but keeps its digits, while cle keeps its marks. The second folding is
    // needed only if marks were seen, and p must be copied here before it is moved below.
    r.pli = marques ? replier(t, true, ignore) : p;
    auto c = chiffrer(std::move(p));
    r.cle = std::move(c.cle);
    r.nombre = c.nombre;
    return r;
}

// Without words the lexicon is empty; with an unknown set it holds the hosts alone.
Lexique lexique(const std::optional<MotsDInterface>& mots, const QString& jeu) {
    if (!mots)
        return Lexique::vide();
    Lexique l;
    for (const auto& h : mots->hotes)
        l.hotes << texteDe(minuscules(scalairesDe(h)));
    const auto it = mots->jeux.constFind(jeu);
    if (it == mots->jeux.cend())
        return l;
    for (const auto& t : it->textes) {
        Decomposition d;
        const Scalaires s = scalairesDe(t);
        const auto dec = d.decomposer(s);
        bool marques = false;
        const auto cle = chiffrer(replier(dec ? Tranche(*dec) : Tranche(s), false, marques)).cle;
        // An entry that folds to nothing is dropped, or blank text would count as an interface
        // word.
        if (!cle.empty())
            l.textes.insert(texteDe(cle));
    }
    // Identifiers and classes are kept exactly as written, so they are compared with their case.
    l.identifiants = std::set<QString>(it->identifiants.begin(), it->identifiants.end());
    l.classes = std::set<QString>(it->classes.begin(), it->classes.end());
    return l;
}

}  // namespace MasqueDeReleve

}  // namespace Lecteur
