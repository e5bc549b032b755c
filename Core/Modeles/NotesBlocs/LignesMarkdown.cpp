/*
 * Classifies Markdown lines and strips their markers, working on views of the text. Callers first
 * separate indentation with creux, then hand the remainder to the apres... functions, which return
 * what follows a bullet, checkbox or number, or nullopt if the marker is absent. Most marker tests
 * also ask limite whether a character ends there, so a marker carrying a combining mark does not
 * count. List nesting depends on a stack of indents held by the caller, and numbering on the
 * blocks already produced.
 */
#include "Core/Modeles/NotesBlocs/LignesMarkdown.h"

#include "Core/Modeles/Texte/Caracteres.h"

using Caracteres::estEspaceOuTab;
using Caracteres::limite;

namespace {

bool estMarqueDePuce(QChar u) {
    return u == u'-' || u == u'*' || u == u'+';
}

// L'unité en p est le caractère ASCII c à elle seule.
bool caractere(QStringView s, qsizetype p, QChar c) {
    // The size test must come first, since it protects both the read and the limite call.
    return p < s.size() && s[p] == c && limite(s, p + 1);
}
bool espaceOuTab(QStringView s, qsizetype p) {
    return p < s.size() && estEspaceOuTab(s[p]) && limite(s, p + 1);
}

// Les caractères Nombre à partir de p : la position après eux.
qsizetype apresNombres(QStringView s, qsizetype p, qsizetype* compte) {
    qsizetype n = 0;
    while (p < s.size() && Caracteres::estNombre(s, p)) {
        p = Caracteres::finDuCaractere(s, p);
        ++n;
    }
    *compte = n;
    return p;
}

}  // namespace

Creux creux(QStringView ligne) {
    Creux c;
    qsizetype p = 0;
    while (espaceOuTab(ligne, p)) {
        // A tab counts as two columns and a space as one: a tab then a space give a width of 3.
        c.largeur += ligne[p] == u'\t' ? 2 : 1;
        ++p;
    }
    c.reste = ligne.mid(p);
    return c;
}

qint64 niveauDansLaListe(QList<qint64>& retraits, qint64 largeur) {
    // retraits holds the open indents in strictly increasing order, so lines must be submitted in
    // reading order with the same list. Widths 0, 4, 2 give levels 0, 1, 1: the 4 is removed
    // before 2 is added. The level returned is capped at 3, though the stack may grow deeper.
    while (!retraits.isEmpty() && retraits.last() > largeur)
        retraits.removeLast();
    if (retraits.isEmpty() || retraits.last() != largeur)
        retraits.append(largeur);
    return std::min<qint64>(retraits.size() - 1, 3);
}

bool estElementDeListe(QStringView reste) {
    if (reste.isEmpty())
        return false;
    if (estMarqueDePuce(reste[0]) && limite(reste, 1))
        return espaceOuTab(reste, 1);
    qsizetype n = 0;
    const qsizetype p = apresNombres(reste, 0, &n);
    // One or two digits at most, the same limit as apresNumero, so "123. a" is not an item here.
    if (n < 1 || n > 2)
        return false;
    return (caractere(reste, p, u'.') || caractere(reste, p, u')')) && espaceOuTab(reste, p + 1);
}

bool ouvreUneListe(QStringView ligne) {
    const QStringView reste = creux(ligne).reste;
    if (reste.isEmpty())
        return false;
    if (estMarqueDePuce(reste[0]) && limite(reste, 1))
        return espaceOuTab(reste, 1);
    qsizetype n = 0;
    const qsizetype p = apresNombres(reste, 0, &n);
    // Unlike estElementDeListe, this takes the whole line, indentation included, and sets no upper
    // limit on the digits: "123. a" does open a list.
    return n >= 1 && (caractere(reste, p, u'.') || caractere(reste, p, u')')) && espaceOuTab(reste, p + 1);
}

std::optional<qsizetype> sauteBlancs(QStringView texte, qsizetype p) {
    // At least one blank is required; nullopt therefore means that the marker is stuck to its
    // text.
    if (!espaceOuTab(texte, p))
        return std::nullopt;
    while (espaceOuTab(texte, p))
        ++p;
    return p;
}

std::optional<QStringView> apresPuce(QStringView reste) {
    if (reste.isEmpty() || !estMarqueDePuce(reste[0]) || !limite(reste, 1))
        return std::nullopt;
    const auto p = sauteBlancs(reste, 1);
    if (!p)
        return std::nullopt;
    // A bullet followed only by blanks gives an empty view, not nullopt.
    return reste.mid(*p);
}

// apresPuce also accepts such a line and would leave "[x] a" as its text, so a caller that wants
// the checkbox must try this one first.
std::optional<Case> apresCase(QStringView reste) {
    if (reste.isEmpty() || !estMarqueDePuce(reste[0]) || !limite(reste, 1))
        return std::nullopt;
    const auto p = sauteBlancs(reste, 1);
    if (!p)
        return std::nullopt;
    qsizetype q = *p;
    if (!caractere(reste, q, u'[') || q + 2 >= reste.size())
        return std::nullopt;
    const QChar marque = reste[q + 1];
    if ((marque != u' ' && marque != u'x' && marque != u'X') || !caractere(reste, q + 1, marque) ||
        !caractere(reste, q + 2, u']'))
        return std::nullopt;
    q += 3;
    // Only one blank is dropped after the box; further ones remain in the text. For "- [x] a", q
    // goes from 2 to 5, then 6, leaving "a".
    if (espaceOuTab(reste, q))
        ++q;
    return Case{marque != u' ', reste.mid(q)};
}

std::optional<Numero> apresNumero(QStringView reste) {
    qsizetype n = 0;
    const qsizetype p = apresNombres(reste, 0, &n);
    if (n < 1 || n > 2 || !(caractere(reste, p, u'.') || caractere(reste, p, u')')))
        return std::nullopt;
    const auto q = sauteBlancs(reste, p + 1);
    if (!q)
        return std::nullopt;
    qint64 numero = 0;
    for (QChar u : reste.left(p)) {
        // estNombre may admit characters other than ASCII digits. The line is still a numbered
        // item, but its number is then reported as 0.
        if (u < u'0' || u > u'9') {
            numero = 0;
            break;
        }
        numero = numero * 10 + (u.unicode() - u'0');
    }
    return Numero{numero, reste.mid(*q)};
}

// Returns the explicit start number of a list, or 0 when none is needed. Going backwards, more
// deeply indented list blocks of the same profondeur are skipped. If the next block met is a
// numbered sibling, the item continues it and gives 0; otherwise a number read as 3 is kept, while
// 1 gives 0.
qint64 departDeSuite(const QList<BlocNote>& blocs, qint64 indent, qint64 lu, qint64 profondeur) {
    for (qsizetype k = blocs.size() - 1; k >= 0; --k) {
        const BlocNote& b = blocs[k];
        if (b.profondeur == profondeur && estListe(b.nature) && b.indent > indent)
            continue;
        if (b.nature == NatureBloc::numero && b.indent == indent && b.profondeur == profondeur)
            return 0;
        break;
    }
    return lu >= 2 ? lu : 0;
}

std::optional<int> niveauTitre(QStringView t) {
    qsizetype n = 0;
    while (n < t.size() && t[n] == u'#')
        ++n;
    // One to three '#' followed by a blank: "####" is no heading, nor is "##" at the end of the
    // text.
    if (n < 1 || n > 3 || !limite(t, n) || !espaceOuTab(t, n))
        return std::nullopt;
    return static_cast<int>(n);
}

bool estSeparateur(QStringView t) {
    if (t.size() <= 2)
        return false;
    const QChar c = t[0];
    if (c != u'-' && c != u'*' && c != u'_')
        return false;
    // Blanks are not tolerated between the marks, so "- - -" is not a separator.
    for (QChar u : t)
        if (u != c)
            return false;
    return true;
}

std::optional<QString> estCloture(QStringView t) {
    if (t.isEmpty() || (t[0] != u'`' && t[0] != u'~'))
        return std::nullopt;
    const QChar c = t[0];
    qsizetype n = 0;
    while (n < t.size() && t[n] == c)
        ++n;
    // Le dernier de la suite ne doit pas porter de marque combinante.
    while (n > 0 && !limite(t, n))
        --n;
    if (n <= 2)
        return std::nullopt;
    // Returns the whole run without what follows it, so both the mark and its length are available
    // for comparison: four backticks then "cpp" give four backticks.
    return QString(n, c);
}

bool estBaliseEnLigne(QStringView s) {
    if (s.isEmpty() || s[0] != u'<')
        return false;
    qsizetype p = 1;
    if (p < s.size() && s[p] == u'/')
        ++p;
    if (p >= s.size())
        return false;
    // Seuls les noms de la même initiale (à la casse près) sont comparés.
    char16_t initiale = s[p].unicode();
    if (initiale >= u'A' && initiale <= u'Z')
        initiale = static_cast<char16_t>(initiale + 32);
    for (QStringView nom : BALISES_EN_LIGNE) {
        if (nom[0].unicode() != initiale || !motA(s, p, nom))
            continue;
        const qsizetype apres = p + nom.size();
        // The unit after the name must close it. A name that is only the beginning of a longer one
        // fails here and the loop goes on to the next; an unfinished tag at the end of the text is
        // refused.
        if (apres < s.size() && (s[apres] == u' ' || s[apres] == u'>' || s[apres] == u'/') && limite(s, apres + 1))
            return true;
    }
    return false;
}

bool estBrut(QStringView ligne) {
    // Quick exit on the first unit, which avoids trimming ordinary lines. A line starting with a
    // blank goes on, because its first useful character is not known yet.
    if (!ligne.isEmpty() && ligne[0] != u'<' && ligne[0] != u'|' && ligne[0] != u':' && !Caracteres::estBlanc(ligne[0]))
        return false;
    const QStringView t = Caracteres::sansBlancs(ligne);
    if (t.isEmpty() || (t[0] != u'<' && t[0] != u'|' && t[0] != u':'))
        return false;
    if (estBaliseEnLigne(t))
        return false;
    // '<' and '|' suffice alone, whereas ':' needs three in a row.
    if (t[0] != u':')
        return Caracteres::limite(t, 1);
    return Caracteres::commencePar(t, u":::");
}

QStringView sansBlancsDeFinJS(QStringView texte) {
    qsizetype n = texte.size();
    while (n > 0 && Caracteres::estBlancJS(texte[n - 1]))
        --n;
    return texte.left(n);
}

// Narrower than sansBlancsDeFinJS: it removes spaces and tabs, so a trailing line end stays and
// stops the trimming.
QStringView sansBlancsDeFinPourImage(QStringView texte) {
    qsizetype n = texte.size();
    while (n > 0 && estEspaceOuTab(texte[n - 1]))
        --n;
    return texte.left(n);
}

// Only the text is folded to lowercase, and only for ASCII letters, so mot must already be
// lowercase. The end of the word is not checked; that is left to the caller.
bool motA(QStringView unites, qsizetype p, QStringView mot) {
    if (p < 0 || p + mot.size() > unites.size())
        return false;
    for (qsizetype k = 0; k < mot.size(); ++k) {
        char16_t u = unites[p + k].unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + 32);
        if (u != mot[k].unicode())
            return false;
    }
    return true;
}

bool litteralA(QStringView unites, qsizetype p, QStringView litteral) {
    // An out-of-range position gives false, so callers may probe near the end of the text without
    // testing it first.
    if (p < 0 || p + litteral.size() > unites.size())
        return false;
    for (qsizetype k = 0; k < litteral.size(); ++k)
        if (unites[p + k] != litteral[k])
            return false;
    return true;
}
