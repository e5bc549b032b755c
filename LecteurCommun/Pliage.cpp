/*
 * Turns a text into folded scalars paired with source ranges, searches on the scalars, then cuts
 * the original string through the ranges. The Pliage constructor walks the text character by
 * character and sends what is not plain ASCII to plierCaractere. The functions of Plie fold their
 * markers the same way, so both sides compare scalar by scalar. Noms works on composed characters
 * instead, and nomAvantLaMarqueDeSoi joins the two: it finds the cut on folded text, then
 * normalises the original prefix. The folding cache is kept per thread, so it needs no lock.
 */
#include "Pliage.h"

#include <QtCore/QHash>
#include <QtCore/QTextBoundaryFinder>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace Lecteur {

namespace {

char32_t premierScalaire(QStringView s) {
    if (s.isEmpty())
        return 0;
    // A lone surrogate fails this test and is returned as its own value.
    if (s.size() >= 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

// These are replaced before any decomposition: U+00B4 would otherwise become a space plus a
// combining accent, and U+2019 would stay different from the ASCII apostrophe.
bool estApostrophe(char32_t c) {
    return c == 0x2018 || c == 0x2019 || c == 0x201B || c == 0x02BC || c == 0x2032 || c == 0x00B4;
}

QString pliageDeCasse(const QString& s) {
    // Full case folding can lengthen a text, up to three units for one, as with U+0390. The extra
    // 4 keeps the buffer non-empty for an empty text.
    std::vector<UChar> sortie(static_cast<std::size_t>(s.size()) * 3 + 4);
    UErrorCode erreur = U_ZERO_ERROR;
    const int32_t n =
        u_strFoldCase(sortie.data(), static_cast<int32_t>(sortie.size()), reinterpret_cast<const UChar*>(s.utf16()),
                      static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &erreur);
    if (U_FAILURE(erreur))
        return s.toCaseFolded();
    return QString(reinterpret_cast<const QChar*>(sortie.data()), n);
}

// Sous U+0300, ni marque qui s'attache ni écriture à syllabes : chaque unité
// est un caractère à elle seule, sauf « \r\n ».
bool sousLesMarques(const QString& texte) {
    for (QChar u : texte)
        if (u.unicode() >= 0x300)
            return false;
    return true;
}

// Calls f with half-open ranges of UTF-16 units, in order and without gaps, so callers can slice
// the text directly.
template <typename F>
void pourChaqueCaractere(const QString& texte, F&& f) {
    if (sousLesMarques(texte)) {
        const qsizetype n = texte.size();
        for (qsizetype debut = 0; debut < n;) {
            const qsizetype fin = texte[debut] == u'\r' && debut + 1 < n && texte[debut + 1] == u'\n' ? debut + 2 : debut + 1;
            f(debut, fin);
            debut = fin;
        }
        return;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype debut = 0;
    while (debut < texte.size()) {
        graphemes.setPosition(debut);
        qsizetype fin = graphemes.toNextBoundary();
        // With no boundary ahead, the rest of the text counts as one character; this also
        // guarantees that the loop advances.
        if (fin <= debut)
            fin = texte.size();
        f(debut, fin);
        debut = fin;
    }
}

std::u32string plier(const QString& t) {
    return Pliage(t).scalaires;
}

// A marker that folds to nothing stays in the list as an empty string. Callers must skip it, since
// an empty string is found at every position.
std::vector<std::u32string> plierTous(const QList<Texte>& marqueurs) {
    std::vector<std::u32string> plies;
    plies.reserve(static_cast<std::size_t>(marqueurs.size()));
    for (const auto& m : marqueurs)
        plies.push_back(plier(m));
    return plies;
}

QString depuisScalaires(const std::u32string& s) {
    return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

bool estMarque(char32_t c) {
    const auto t = u_charType(static_cast<UChar32>(c));
    return t == U_NON_SPACING_MARK || t == U_COMBINING_SPACING_MARK || t == U_ENCLOSING_MARK;
}

bool estEspaceBlanc(char32_t c) {
    // White_Space en Latin-1 : les contrôles de tabulation à retour chariot,
    // l'espace, NEL et l'espace insécable.
    if (c < 0x100)
        return c == U' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0;
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool estAlphabetique(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool estChiffreDecimal(char32_t c) {
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

QStringList caracteres(const QString& texte) {
    QStringList liste;
    pourChaqueCaractere(texte, [&](qsizetype i, qsizetype j) { liste << texte.mid(i, j - i); });
    return liste;
}

// É decomposes to E plus an accent, folds to e plus the accent, then loses the accent and gives
// "e"; ß gives "ss". The result is empty when the character holds nothing but marks.
std::u32string Pliage::plierCaractere(QStringView c) {
    if (c.size() == 1 && c[0].unicode() < 0x80) {
        char16_t u = c[0].unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u - u'A' + u'a');
        return std::u32string(1, u);
    }
    // Un caractère d'une seule unité se plie toujours de même : le pliage se
    // garde par fil, les normalisations ne se refont pas à chaque titre.
    thread_local QHash<char16_t, std::u32string> dejaPlies;
    // The key is a single unit, so longer characters, such as surrogate pairs or a letter followed
    // by its mark, are neither looked up nor stored.
    if (c.size() == 1)
        if (const auto it = dejaPlies.constFind(c[0].unicode()); it != dejaPlies.constEnd())
            return *it;
    const char32_t premier = premierScalaire(c);
    if (estApostrophe(premier) && c.size() == 1)
        return dejaPlies.insert(c[0].unicode(), U"'").value();
    // Décomposition de compatibilité (chasse), pliage de casse complet, puis
    // les diacritiques retirés.
    const QString decompose =
        pliageDeCasse(c.toString().normalized(QString::NormalizationForm_KD)).normalized(QString::NormalizationForm_KD);
    std::u32string sortie;
    for (char32_t s : decompose.toUcs4())
        if (!estMarque(s))
            sortie.push_back(s);
    if (c.size() == 1)
        dejaPlies.insert(c[0].unicode(), sortie);
    return sortie;
}

// The three vectors must keep the same length: scalar k comes from the units debuts[k] up to, but
// not including, fins[k].
Pliage::Pliage(const QString& texte) {
    // Un scalaire par unité le plus souvent : un seul tirage de mémoire par suite.
    const auto n = static_cast<std::size_t>(texte.size());
    scalaires.reserve(n);
    debuts.reserve(n);
    fins.reserve(n);
    const auto poser = [&](char32_t s, qsizetype i, qsizetype j) {
        scalaires.push_back(s);
        debuts.push_back(i);
        fins.push_back(j);
    };
    // Une suite d'espaces ne compte que pour une.
    const auto espace = [&](qsizetype i, qsizetype j) {
        // Leading blanks leave no scalar. Later ones stretch the space already there: in "A \t b"
        // the single folded space covers units 1 to 4.
        if (scalaires.empty())
            return;
        if (scalaires.back() != U' ')
            poser(U' ', i, j);
        else
            fins.back() = j;
    };
    pourChaqueCaractere(texte, [&](qsizetype i, qsizetype j) {
        // Un caractère ASCII seul : sa minuscule, sans passer par les tables.
        if (j - i == 1 && texte[i].unicode() < 0x80) {
            const char16_t u = texte[i].unicode();
            if (estEspaceBlanc(u))
                espace(i, j);
            else
                poser(u >= u'A' && u <= u'Z' ? u - u'A' + u'a' : u, i, j);
            return;
        }
        const QStringView c = QStringView(texte).mid(i, j - i);
        if (estEspaceBlanc(premierScalaire(c))) {
            espace(i, j);
            return;
        }
        const std::u32string plie = plierCaractere(c);
        // A character folded to nothing joins the range of the scalar before it, so that cutting
        // that scalar from the original takes it along. At the start of the text there is nothing
        // to join.
        if (plie.empty()) {
            if (!fins.empty())
                fins.back() = j;
            return;
        }
        // Scalars born of one character all share its range: both s of ß point to the same unit,
        // so a cut never splits a character.
        for (char32_t s : plie)
            poser(s, i, j);
    });
    if (!scalaires.empty() && scalaires.back() == U' ') {
        scalaires.pop_back();
        debuts.pop_back();
        fins.pop_back();
    }
}

QString Pliage::texte() const {
    return depuisScalaires(scalaires);
}

namespace Plie {

// Expects a text already folded, but folds the motifs itself. Every condition that is set must
// hold, each through at least one of its motifs: "salle 4" passes with contient "Salle" and finit
// "5" or "4". With no condition set the answer is false.
bool tient(const std::u32string& plie, const Motifs& contient, const Motifs& commence, const Motifs& finit,
           const Motifs& egale) {
    if (!contient && !commence && !finit && !egale)
        return false;
    const auto liste = [&](const Motifs& motifs, auto&& correspond) {
        // An absent condition is no constraint, whereas a list that is present but empty fails, as
        // nothing in it can match.
        if (!motifs)
            return true;
        for (const auto& m : *motifs) {
            const std::u32string f = plier(m);
            if (!f.empty() && correspond(f))
                return true;
        }
        return false;
    };
    return liste(contient, [&](const std::u32string& f) { return plie.find(f) != std::u32string::npos; }) &&
           liste(commence, [&](const std::u32string& f) { return plie.starts_with(f); }) &&
           liste(finit, [&](const std::u32string& f) { return plie.ends_with(f); }) &&
           liste(egale, [&](const std::u32string& f) { return plie == f; });
}

// The earliest match wins, and the longest among those starting together: in "en ligne", the
// markers "en" and "en ligne" give 0 and 8. These are scalar indexes, to be taken through debuts
// and fins before slicing the original.
std::optional<std::pair<qsizetype, qsizetype>> premiereOccurrence(const Pliage& plie, const QList<Texte>& marqueurs) {
    std::optional<std::pair<qsizetype, qsizetype>> meilleure;
    for (const auto& m : marqueurs) {
        const std::u32string f = plier(m);
        if (f.empty() || f.size() > plie.scalaires.size())
            continue;
        const auto o = plie.scalaires.find(f);
        if (o == std::u32string::npos)
            continue;
        const auto debut = static_cast<qsizetype>(o);
        const auto fin = debut + static_cast<qsizetype>(f.size());
        if (!meilleure || debut < meilleure->first || (debut == meilleure->first && fin > meilleure->second))
            meilleure = std::pair{debut, fin};
    }
    return meilleure;
}

QString retirer(const QString& texte, const QList<Texte>& marqueurs) {
    const Pliage p(texte);
    std::vector<std::u32string> plies;
    for (auto& f : plierTous(marqueurs))
        if (!f.empty())
            plies.push_back(std::move(f));
    if (plies.empty() || p.scalaires.empty())
        return texte;
    // One flag per unit of the original, because folded and original lengths differ.
    std::vector<bool> retire(static_cast<std::size_t>(texte.size()), false);
    bool marque = false;
    const std::size_t n = p.scalaires.size();
    for (std::size_t pos = 0; pos < n;) {
        std::size_t longueur = 0;
        // The longest marker at this position wins, whatever the order of the list.
        for (const auto& f : plies)
            if (f.size() > longueur && pos + f.size() <= n && p.scalaires.compare(pos, f.size(), f) == 0)
                longueur = f.size();
        if (longueur == 0) {
            ++pos;
            continue;
        }
        // From "Zoé (Moi)", the marker "(moi)" removes units 4 to 8 and leaves "Zoé " with its
        // trailing space: nothing is trimmed here.
        for (qsizetype k = p.debuts[pos]; k < p.fins[pos + longueur - 1]; ++k)
            retire[static_cast<std::size_t>(k)] = true;
        marque = true;
        pos += longueur;
    }
    if (!marque)
        return texte;
    QString sortie;
    sortie.reserve(texte.size());
    for (qsizetype k = 0; k < texte.size(); ++k)
        if (!retire[static_cast<std::size_t>(k)])
            sortie.append(texte[k]);
    return sortie;
}

// Folding trims the separator too: " - " becomes "-", so "Ana - Ben" gives "Ana " and " Ben",
// blanks included. A separator that folds to nothing returns the whole text as one piece.
QStringList decouper(const QString& texte, const QString& separateur) {
    const std::u32string s = plier(separateur);
    if (s.empty())
        return {texte};
    const Pliage p(texte);
    QStringList morceaux;
    qsizetype debut = 0;
    std::size_t pos = 0;
    for (;;) {
        const auto k = p.scalaires.find(s, pos);
        if (k == std::u32string::npos)
            break;
        const qsizetype a = p.debuts[k];
        // Two matches can fall inside one character, as when ß is split on "s". The test then
        // yields an empty piece instead of passing mid a negative length, and the max below keeps
        // debut from going back.
        morceaux << (a > debut ? texte.mid(debut, a - debut) : QString());
        debut = std::max(debut, p.fins[k + s.size() - 1]);
        pos = k + s.size();
    }
    morceaux << texte.mid(debut);
    return morceaux;
}

// Keeps the layout and hides the content: "Salle 12 (Ana)" becomes "aaaaa 99 (aaa)".
QString forme(const QString& texte) {
    std::u32string f = plier(texte);
    for (char32_t& c : f) {
        if (estAlphabetique(c))
            c = U'a';
        else if (estChiffreDecimal(c))
            c = U'9';
    }
    return depuisScalaires(f);
}

// With the marker "moi", "Zoé (Moi, hôte)" matches at scalar 5, inside the parenthesis opened at
// 4; the four units before it normalise to "Zoé". A marker outside parentheses gives nothing.
std::optional<QString> nomAvantLaMarqueDeSoi(const QString& texte, const QList<Texte>& marqueurs) {
    const Pliage p(texte);
    const std::u32string& s = p.scalaires;
    const std::size_t n = s.size();
    std::vector<qsizetype> ouverture(n, -1);
    qsizetype courante = -1;
    for (std::size_t k = 0; k < n; ++k) {
        // Stored before s[k] is read, so a parenthesis is not its own opening; the search below
        // handles markers that begin with one. Nesting is not tracked: a new opening replaces the
        // previous one, and any closing clears it.
        ouverture[k] = courante;
        if (s[k] == U'(')
            courante = static_cast<qsizetype>(k);
        else if (s[k] == U')')
            courante = -1;
    }
    if (marqueurs.isEmpty())
        return std::nullopt;
    qsizetype coupe = -1, derniere = -1;
    for (const auto& m : plierTous(marqueurs)) {
        if (m.empty())
            continue;
        const bool alnum = estAlphabetique(m[0]) || estChiffreDecimal(m[0]);
        for (auto o = s.find(m); o != std::u32string::npos; o = s.find(m, o + 1)) {
            const auto io = static_cast<qsizetype>(o);
            // Across all markers, the accepted match that starts last decides the cut.
            if (io <= derniere)
                continue;
            // A marker starting with a letter or digit must follow "(", "," or ";", spaces aside.
            // This rejects "moi" in "Ana (chez moi)", where z comes before it.
            if (alnum) {
                qsizetype k = io - 1;
                while (k >= 0 && s[static_cast<std::size_t>(k)] == U' ')
                    --k;
                if (k < 0)
                    continue;
                const char32_t avant = s[static_cast<std::size_t>(k)];
                if (avant != U'(' && avant != U',' && avant != U';')
                    continue;
            }
            const qsizetype ouv = s[o] == U'(' ? io : ouverture[o];
            if (ouv != -1) {
                coupe = ouv;
                derniere = io;
            }
        }
    }
    if (coupe == -1)
        return std::nullopt;
    const QString nom = Noms::normaliser(texte.left(p.debuts[static_cast<std::size_t>(coupe)]), 80);
    // A text such as "(Moi)" has no name before its mark.
    if (nom.isEmpty())
        return std::nullopt;
    return nom;
}

}  // namespace Plie

namespace Noms {

bool estControle(QStringView caractere) {
    if (caractere.isEmpty())
        return false;
    // Every scalar must be a control, which accepts "\r\n" as one character.
    for (char32_t c : caractere.toUcs4())
        if (u_charType(static_cast<UChar32>(c)) != U_CONTROL_CHAR)
            return false;
    return true;
}

QStringList couperLesBords(QStringList caracteres) {
    const auto bord = [](const QString& c) {
        return c.size() == 1 &&
               (c[0] == u' ' || c[0] == u',' || c[0] == u';' || c[0] == u':' || c[0] == QChar(0x00B7) || c[0] == u'-');
    };
    qsizetype debut = 0, fin = caracteres.size();
    while (debut < fin && bord(caracteres[debut]))
        ++debut;
    while (fin > debut && bord(caracteres[fin - 1]))
        --fin;
    return caracteres.mid(debut, fin - debut);
}

// Here max counts characters (graphemes) after composition, not UTF-16 units. Runs of blanks and
// controls become one space, and none is written at the start.
QString normaliser(const QString& texte, int max) {
    const QString compose = texte.normalized(QString::NormalizationForm_C);
    QStringList liste;
    bool finSurEspace = false;
    pourChaqueCaractere(compose, [&](qsizetype i, qsizetype j) {
        const QStringView c = QStringView(compose).mid(i, j - i);
        if (estEspaceBlanc(premierScalaire(c)) || estControle(c)) {
            if (!liste.isEmpty() && !finSurEspace) {
                liste << QStringLiteral(" ");
                finSurEspace = true;
            }
            return;
        }
        // Once joined, this mark would attach to the space just written, so it is dropped.
        if (finSurEspace && estMarque(premierScalaire(c)))
            return;
        liste << c.toString();
        finSurEspace = false;
    });
    liste = couperLesBords(std::move(liste));
    // Cutting can expose a new edge, hence the second trim: "Ana - Ben" limited to 5 leaves "Ana
    // -", then "Ana". A negative max counts as 0.
    if (liste.size() > max)
        liste = couperLesBords(liste.mid(0, std::max(max, 0)));
    return liste.join(QString());
}

}  // namespace Noms

}  // namespace Lecteur
