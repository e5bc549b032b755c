/*
 * Searches, trims, compares and folds text, and finds grapheme limits without splitting what a
 * reader sees as one character. Positions and sizes are UTF-16 units throughout; only
 * `nombreDeCaracteres` and `premiersCaracteres` count graphemes. Limit tests try `limiteSure` on
 * the two neighbouring units first: true settles the matter, while false only means that
 * `QTextBoundaryFinder` has to decide. The functions keep no state between calls.
 */
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QTextBoundaryFinder>

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Caracteres {

// `depuis` must not be negative; at or past the end, the result is `s.size()`, the same as for no
// match.
qsizetype premiereDe(QStringView s, qsizetype depuis, char16_t a, char16_t b) {
    if (depuis >= s.size())
        return s.size();
    const char16_t* const debut = s.utf16();
    const char16_t* p = debut + depuis;
    const char16_t* const fin = debut + s.size();
#if defined(__SSE2__)
    // Huit unités à la fois.
    const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vb = _mm_set1_epi16(static_cast<short>(b));
    // Runs only while eight whole units remain, so it never reads past the end; the loop below
    // handles the last zero to seven.
    for (; fin - p >= 8; p += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i egaux = _mm_or_si128(_mm_cmpeq_epi16(x, va), _mm_cmpeq_epi16(x, vb));
        // The mask has two bits per unit. A first match at unit 3 sets bits 6 and 7, the count of
        // trailing zeros is 6, and half of it gives 3.
        if (const int m = _mm_movemask_epi8(egaux); m != 0)
            return p - debut + __builtin_ctz(static_cast<unsigned>(m)) / 2;
    }
#endif
    for (; p != fin; ++p)
        if (*p == a || *p == b)
            return p - debut;
    return s.size();
}

bool estBlancHorsAscii(QChar u) {
    return u.category() == QChar::Separator_Space;
}

bool estBlancOuFinDeLigne(char32_t c) {
    // White_Space d'Unicode : les Zs, les contrôles de fin de ligne et de tabulation, NEL, LS, PS.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029)
        return true;
    return QChar::category(c) == QChar::Separator_Space;
}

namespace {

// Needs 0 < p < s.size(), since it reads the units on both sides.
bool limiteEvidente(QStringView s, qsizetype p) {
    return limiteSure(s[p - 1].unicode(), s[p].unicode());
}

// Un début de s d'au moins n unités qui ne coupe pas de paire de substitution.
qsizetype sansCouper(QStringView s, qsizetype n) {
    return n < s.size() && s[n - 1].isHighSurrogate() && s[n].isLowSurrogate() ? n + 1 : n;
}

// Les graphèmes du début de s jusqu'à n (exclu), lus sur place : une limite
// s'y décide sur ce qui la précède et le caractère qui la suit.
template <typename F>
auto surLeDebut(QStringView s, qsizetype n, F&& f) {
    std::array<unsigned char, 256> attributs;
    // The finder needs one attribute more than there are units, so the stack buffer serves up to
    // 255 units; beyond that Qt allocates its own. The finder points into this local buffer and
    // must not escape `f`.
    const bool assez = n + 1 <= qsizetype(attributs.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s.data(), n, assez ? attributs.data() : nullptr,
                               assez ? qsizetype(attributs.size()) : 0);
    return f(finder);
}

}  // namespace

bool limiteSelonLesGraphemes(QStringView s, qsizetype p) {
    if (p <= 0 || p >= s.size())
        return p == 0 || p == s.size();
    if (limiteEvidente(s, p))
        return true;
    // Jamais au milieu d'une paire de substitution.
    if (s[p].isLowSurrogate() && s[p - 1].isHighSurrogate())
        return false;
    // The prefix has to include the whole character after p, hence p + 1 units, or p + 2 when that
    // character is a surrogate pair.
    return surLeDebut(s, sansCouper(s, p + 1), [p](QTextBoundaryFinder& f) {
        f.setPosition(p);
        return f.isAtBoundary();
    });
}

qsizetype finDuCaractere(QStringView s, qsizetype p) {
    if (p >= s.size())
        return s.size();
    if (p + 1 >= s.size() || limiteEvidente(s, p + 1))
        return p + 1;
    // Une fin trouvée avant le bout d'un début du texte est celle du texte entier.
    for (qsizetype n = sansCouper(s, std::min(s.size(), p + 16));; n = sansCouper(s, std::min(s.size(), 2 * n))) {
        const qsizetype fin = surLeDebut(s, n, [p](QTextBoundaryFinder& f) {
            f.setPosition(p);
            return f.toNextBoundary();
        });
        // An end equal to n may only be the edge of the prefix, with a combining mark just behind
        // it. It is trusted only below n; otherwise the prefix doubles, from 16 units past p,
        // until it covers the text.
        if (fin >= 0 && fin < n)
            return fin;
        if (n == s.size())
            return fin < 0 ? s.size() : fin;
    }
}

qsizetype nombreDeCaracteres(QStringView s) {
    bool ascii = true;
    // A carriage return leaves the fast path because "\r\n" is one grapheme: "a\r\n" has 3 units
    // but counts 2.
    for (QChar u : s)
        if (u.unicode() >= 0x80 || u == u'\r') {
            ascii = false;
            break;
        }
    if (ascii)
        return s.size();
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s.toString());
    qsizetype n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

QString premiersCaracteres(const QString& s, qsizetype n) {
    // A grapheme takes at least one unit, so a text of at most n units cannot exceed n graphemes
    // and needs no segmentation.
    if (s.size() <= n)
        return s;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    qsizetype fin = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype suivante = f.toNextBoundary();
        // The text ran out before n graphemes, so all of it is returned.
        if (suivante < 0)
            return s;
        fin = suivante;
    }
    return s.left(fin);
}

bool estNombre(QStringView s, qsizetype p) {
    if (p >= s.size())
        return false;
    char32_t c = s[p].unicode();
    // En ASCII, les seuls nombres sont les chiffres.
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    // A lone surrogate stays as it is; its category is not a number, so the answer is false.
    if (s[p].isHighSurrogate() && p + 1 < s.size() && s[p + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(s[p], s[p + 1]);
    const auto cat = QChar::category(c);
    return cat == QChar::Number_DecimalDigit || cat == QChar::Number_Letter || cat == QChar::Number_Other;
}

namespace {

// Units for which `garder` is true are removed from both ends. The result is a view on the same
// data, so it is valid only as long as the text behind s.
template <typename P>
QStringView rogner(QStringView s, P garder) {
    qsizetype a = 0, b = s.size();
    while (a < b && garder(s[a]))
        ++a;
    while (b > a && garder(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

}  // namespace

QStringView sansBlancs(QStringView s) {
    return rogner(s, [](QChar u) { return estBlanc(u); });
}
QStringView sansEspaces(QStringView s) {
    return rogner(s, estEspaceOuTab);
}
QStringView sansBlancsNiFinsDeLigne(QStringView s) {
    return rogner(s, [](QChar u) { return estBlancOuFinDeLigne(u.unicode()); });
}

bool equivalents(QStringView a, QStringView b) {
    if (a == b)
        return true;
    // NFC makes "é" as U+00E9 equal to "e" followed by U+0301; case still counts.
    return a.toString().normalized(QString::NormalizationForm_C) ==
           b.toString().normalized(QString::NormalizationForm_C);
}

bool equivalents(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b)
        return !a && !b;
    return equivalents(QStringView(*a), QStringView(*b));
}

bool estAlphanumerique(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

// Decomposing first is what separates the accents: "É" becomes "E" and U+0301, the mark is
// dropped, and "e" remains. The result may differ in length from s, so positions in one do not
// apply to the other.
QString replier(QStringView s) {
    const QString decompose = s.toString().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(decompose.size());
    for (qsizetype i = 0; i < decompose.size(); ++i) {
        char32_t c = decompose[i].unicode();
        qsizetype n = 1;
        if (decompose[i].isHighSurrogate() && i + 1 < decompose.size() && decompose[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(decompose[i], decompose[i + 1]);
            n = 2;
        }
        const auto categorie = QChar::category(c);
        if (categorie != QChar::Mark_NonSpacing && categorie != QChar::Mark_SpacingCombining &&
            categorie != QChar::Mark_Enclosing)
            r += decompose.mid(i, n);
        // With the loop's own step, this skips the low half of a pair already handled.
        i += n - 1;
    }
    return r.toLower();
}

bool commencePar(QStringView s, QStringView prefixe) {
    // The limit test refuses "e" as a prefix of "e" followed by U+0301, because position 1 falls
    // inside a grapheme. An empty prefix is accepted.
    return s.startsWith(prefixe) && limite(s, prefixe.size());
}

bool finitPar(QStringView s, QStringView suffixe) {
    // Likewise "\n" does not end "a\r\n": position 2 lies inside the "\r\n" grapheme.
    return s.endsWith(suffixe) && limite(s, s.size() - suffixe.size());
}

}  // namespace Caracteres
