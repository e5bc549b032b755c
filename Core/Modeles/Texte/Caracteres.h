#pragma once
// Les ensembles de caractères des règles de texte des notes.
//
// Les blancs : les séparateurs d'espace Unicode (Zs) et la tabulation.
// Le blanc ECMAScript : les unités UTF-16 WhiteSpace et LineTerminator.
// Un « caractère » est un graphème (ce que l'utilisateur voit comme un
// caractère) ; `limite` dit si une position tombe entre deux graphèmes.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace Caracteres {

bool estBlancHorsAscii(QChar u);
// Séparateur d'espace (Zs) ou tabulation ; en ASCII, le seul Zs est l'espace.
inline bool estBlanc(QChar u) {
    return u.unicode() < 0x80 ? u == u' ' || u == u'\t' : estBlancHorsAscii(u);
}
// Espace ou tabulation, exactement.
inline bool estEspaceOuTab(QChar u) {
    return u == u' ' || u == u'\t';
}
// Blanc ou fin de ligne ECMAScript (une unité UTF-16).
inline bool estBlancJS(QChar u) {
    const char16_t c = u.unicode();
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}
// Blanc, espace ou fin de ligne au sens large (White_Space et sauts de ligne).
bool estBlancOuFinDeLigne(char32_t c);

inline bool estMinusculeOuChiffre(QChar u) {
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}
inline bool estLettreASCII(QChar u) {
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
// Lettre, marque ou chiffre de toute écriture (catégories L, M et N).
bool estAlphanumerique(char32_t c);
inline bool estAlnumASCII(QChar u) {
    return estLettreASCII(u) || (u >= u'0' && u <= u'9');
}

// La position de la première unité a ou b de s à partir de depuis, ou s.size().
qsizetype premiereDe(QStringView s, qsizetype depuis, char16_t a, char16_t b);

// Une limite sûre sans table : avant, puis apres sous U+0300 (qui ne prolonge
// aucun graphème), hors "\r\n", hors substitution, préfixe (Prepend) ou
// liant (ZWJ) en avant.
inline bool limiteSure(char16_t avant, char16_t apres) {
    if (apres >= 0x300 || avant == u'\r')
        return false;
    if (avant < 0x600)
        return true;
    return !(avant <= 0x605 || avant == 0x6DD || avant == 0x70F || avant == 0x890 || avant == 0x891 ||
             avant == 0x8E2 || avant == 0xD4E || avant == 0x200D || (avant >= 0xD800 && avant <= 0xDFFF));
}

bool limiteSelonLesGraphemes(QStringView s, qsizetype p);
// Vrai quand la position p de s est une limite de graphème (début et fin compris).
inline bool limite(QStringView s, qsizetype p) {
    if (p > 0 && p < s.size() && limiteSure(s[p - 1].unicode(), s[p].unicode()))
        return true;
    return limiteSelonLesGraphemes(s, p);
}
// La fin du graphème qui commence en p.
qsizetype finDuCaractere(QStringView s, qsizetype p);
// Le nombre de graphèmes de s.
qsizetype nombreDeCaracteres(QStringView s);

// Les n premiers graphèmes de s.
QString premiersCaracteres(const QString& s, qsizetype n);

// Le graphème en p a la propriété Nombre (catégorie générale N du premier point de code).
bool estNombre(QStringView s, qsizetype p);

// s privé des blancs à ses deux bouts.
QStringView sansBlancs(QStringView s);
// s privé des espaces et tabulations à ses deux bouts.
QStringView sansEspaces(QStringView s);
// s privé des blancs, espaces et fins de ligne à ses deux bouts.
QStringView sansBlancsNiFinsDeLigne(QStringView s);

// s commence par le préfixe, et le préfixe finit sur une limite de caractère.
// Égalité à l'équivalence canonique près (formes NFC comparées).
bool equivalents(QStringView a, QStringView b);
inline bool equivalents(const QString& a, const QString& b) {
    return equivalents(QStringView(a), QStringView(b));
}
// Deux absents sont égaux ; un absent n'égale aucun texte.
bool equivalents(const std::optional<QString>& a, const std::optional<QString>& b);
// Pour chercher sans accents ni casse : NFD, marques combinantes (Mn, Mc, Me)
// retirées, puis minuscules.
QString replier(QStringView s);

bool commencePar(QStringView s, QStringView prefixe);
bool finitPar(QStringView s, QStringView suffixe);

}  // namespace Caracteres
