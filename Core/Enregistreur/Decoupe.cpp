// La découpe d'un texte en jetons français normalisés, les suites communes à
// deux listes de jetons et la réécriture sans certains jetons.

#include "Core/Enregistreur/Dedoublonneur.h"

#include <QtCore/QLocale>
#include <QtCore/QStringView>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace Enregistrement {

namespace {

const QLocale& localeFr() {
    static const QLocale locale(QStringLiteral("fr_FR"));
    return locale;
}

// Marks that open a group, such as « or (. sans ties them to the word after them; a mark not
// listed here, such as the straight quote, goes with the word before it.
const std::set<char32_t>& ouvrants() {
    static const std::set<char32_t> marques{0x00AB, 0x2039, 0x0028, 0x005B, 0x007B,
                                            0x201C, 0x2018, 0x201E, 0x00BF, 0x00A1};
    return marques;
}

bool estApostrophe(QStringView c) {
    return c == u"'" || c == u"\u2019" || c == u"\u02BC" || c == u"\u2018";
}

// Gives 0 for an empty view and joins a surrogate pair into one code point, so that letters
// outside the basic plane are classed correctly.
char32_t premier(QStringView c) {
    if (c.isEmpty())
        return 0;
    if (c.size() > 1 && QChar::isHighSurrogate(c[0].unicode()) && QChar::isLowSurrogate(c[1].unicode()))
        return QChar::surrogateToUcs4(c[0], c[1]);
    return c[0].unicode();
}

// Un caractère perçu est lettre, chiffre ou blanc d'après son premier point de code.
bool estLettreOuChiffre(QStringView c) {
    return QChar::isLetterOrNumber(premier(c));
}
bool estLettre(QStringView c) {
    return QChar::isLetter(premier(c));
}
bool estBlanc(QStringView c) {
    return QChar::isSpace(premier(c));
}

// Sans casse ni accents, en minuscules ; le pluriel final tombe à partir de
// quatre caractères.
QString normaliser(const QString& jeton) {
    // Form D splits é into e plus a combining mark, which the loop then drops; form C puts back
    // together whatever is left.
    const QString decompose = jeton.normalized(QString::NormalizationForm_D);
    QString sansMarques;
    sansMarques.reserve(decompose.size());
    for (QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing)
            sansMarques.append(c);
    QString plie = localeFr().toLower(sansMarques.normalized(QString::NormalizationForm_C));
    // The length is counted in perceived characters, not UTF-16 units, so the threshold of four
    // means the same for any script.
    int caracteres = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, plie);
    while (graphemes.toNextBoundary() != -1)
        ++caracteres;
    // "Étés" has become "etes", four characters, and ends as "ete"; "bus" has three and stays
    // whole. "temps" also loses its s, which does no harm because both voices are normalised the
    // same way before they are compared.
    if (caracteres >= 4 && (plie.endsWith(u's') || plie.endsWith(u'x')))
        plie.chop(1);
    return plie;
}

// Les caractères perçus d'un texte.
std::vector<QStringView> caracteres(const QString& texte) {
    // The views point into texte, which must stay alive and unchanged as long as they are used.
    std::vector<QStringView> resultat;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype debut = 0;
    while (true) {
        const qsizetype fin = graphemes.toNextBoundary();
        if (fin == -1)
            break;
        if (fin > debut)
            resultat.push_back(QStringView(texte).mid(debut, fin - debut));
        debut = fin;
    }
    return resultat;
}

}  // namespace

// One pass builds three levels: a word runs from blank to blank, a piece is a word or the part of
// it up to an elision, and a token is a run of letters or digits. "L'ami, oui" gives the pieces
// "L'", "ami," and "oui", the tokens l, ami and oui, and the words {0, 1} and {2}.
Dedoublonneur::Decoupe Dedoublonneur::decouper(const QString& texte) {
    Decoupe d;
    QString jeton;
    QString morceau;
    std::vector<int> jetonsDuMorceau;
    QString separateur;
    QString blancEnAttente;
    bool dansUnMot = false;

    auto finirJeton = [&] {
        // Callers may end a token at any point: with nothing collected this does nothing. A token
        // that is not empty implies an open word, so mots.back() exists.
        if (jeton.isEmpty())
            return;
        const int indice = static_cast<int>(d.jetons.size());
        jetonsDuMorceau.push_back(indice);
        d.mots.back().push_back(indice);
        d.motDeJeton.push_back(static_cast<int>(d.mots.size()) - 1);
        d.jetons.push_back(normaliser(jeton));
        jeton.clear();
    };
    auto fermerMorceau = [&](bool elide) {
        // The stored separator is the blank that came before the piece, not the one after it.
        d.morceaux.push_back(Morceau{morceau, separateur, jetonsDuMorceau, elide});
        morceau.clear();
        separateur.clear();
        jetonsDuMorceau.clear();
    };

    const auto cars = caracteres(texte);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const QStringView c = cars[i];
        if (estBlanc(c)) {
            // The token must end before its piece closes, or its index would be missing from that
            // piece and land in the next one.
            finirJeton();
            if (!morceau.isEmpty())
                fermerMorceau(false);
            // Blanks wait here until a piece claims them, so those at the very end of the text
            // belong to no piece and are lost on rewriting.
            blancEnAttente.append(c);
            dansUnMot = false;
            continue;
        }
        if (!dansUnMot) {
            d.mots.emplace_back();
            dansUnMot = true;
        }
        // Right after an elision no blank is waiting, so the separator is empty and "l'" and "ami"
        // are rewritten joined.
        if (morceau.isEmpty()) {
            separateur = blancEnAttente;
            blancEnAttente.clear();
        }
        morceau.append(c);
        if (estLettreOuChiffre(c)) {
            jeton.append(c);
            continue;
        }
        finirJeton();
        // Only an apostrophe with a letter right after it cuts the piece. One at the end of a word
        // stays in it as plain punctuation.
        if (estApostrophe(c) && i + 1 < cars.size() && estLettre(cars[i + 1]))
            fermerMorceau(true);
    }
    finirJeton();
    if (!morceau.isEmpty())
        fermerMorceau(false);
    return d;
}

// A word made only of punctuation has an empty token list and is not counted.
int Dedoublonneur::Decoupe::nombreDeMots() const {
    return static_cast<int>(std::count_if(mots.begin(), mots.end(), [](const auto& m) { return !m.empty(); }));
}

std::vector<int> Dedoublonneur::Decoupe::motsCouverts(int debut, int fin) const {
    std::vector<int> resultat;
    if (debut >= fin)
        return resultat;
    for (int i = debut; i < fin; ++i) {
        const int mot = motDeJeton[static_cast<std::size_t>(i)];
        // Tokens of one word follow each other, so comparing with the last word added is enough to
        // avoid duplicates.
        if (!resultat.empty() && resultat.back() == mot)
            continue;
        const auto& siens = mots[static_cast<std::size_t>(mot)];
        // For "l'ami dort", the range [1, 3) holds ami and dort but returns only the word "dort",
        // because the token l lies outside.
        if (!siens.empty() && siens.front() >= debut && siens.back() < fin)
            resultat.push_back(mot);
    }
    return resultat;
}

// Finds common runs by dynamic programming: each cell holds the length of the run ending at token
// i of one list and token j of the other. Only two rows are kept, and each row is fully rewritten,
// so stale values left by the swap are never read.
std::set<int> Dedoublonneur::suitesCommunes(const Decoupe& decoupe, const std::vector<QString>& autre, int auMoins) {
    std::set<int> resultat;
    const auto& a = decoupe.jetons;
    const std::size_t n = a.size();
    const std::size_t m = autre.size();
    if (auMoins <= 0 || n == 0 || m == 0)
        return resultat;
    std::vector<int> precedente(m + 1, 0);
    std::vector<int> courante(m + 1, 0);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            if (a[i - 1] != autre[j - 1]) {
                courante[j] = 0;
                continue;
            }
            const int longueur = precedente[j - 1] + 1;
            courante[j] = longueur;
            // A run is judged once, where it can no longer grow. The bounds are tested first,
            // which keeps a[i] and autre[j] within their lists.
            const bool finDeSuite = i == n || j == m || a[i] != autre[j];
            if (!finDeSuite)
                continue;
            // With je, pense, que, oui against pense, que, oui, the run ends at i = 4 with length
            // 3, so it starts at token 1.
            const int debut = static_cast<int>(i) - longueur;
            const auto motsDeLaSuite = decoupe.motsCouverts(debut, static_cast<int>(i));
            // The minimum counts whole words, not tokens: "l'ami dort" is three tokens but two
            // words. Words cut by the edge of the run are neither counted nor returned.
            if (static_cast<int>(motsDeLaSuite.size()) < auMoins)
                continue;
            for (int mot : motsDeLaSuite)
                for (int jeton : decoupe.mots[static_cast<std::size_t>(mot)])
                    resultat.insert(jeton);
        }
        std::swap(precedente, courante);
    }
    return resultat;
}

// The set is sorted, so one pass is enough: {1, 2, 5} gives (1, 3) and (5, 6).
std::vector<std::pair<int, int>> Dedoublonneur::suitesContigues(const std::set<int>& indices) {
    std::vector<std::pair<int, int>> suites;
    for (int i : indices) {
        if (!suites.empty() && suites.back().second == i)
            ++suites.back().second;
        else
            suites.emplace_back(i, i + 1);
    }
    return suites;
}

QString Dedoublonneur::Decoupe::sans(const std::set<int>& retires) const {
    const std::size_t n = morceaux.size();
    std::vector<bool> retire(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& jetonsDuMorceau = morceaux[k].jetons;
        // A piece goes only if all its tokens go; a hyphenated piece with one token left stays
        // whole. Pieces without tokens are settled further down.
        retire[k] = !jetonsDuMorceau.empty() && std::all_of(jetonsDuMorceau.begin(), jetonsDuMorceau.end(),
                                                            [&](int j) { return retires.count(j) > 0; });
    }
    // Une élision part avec le mot qui la suit, même à travers une chaîne.
    for (std::size_t k = n; k-- > 0;) {
        if (!morceaux[k].elide)
            continue;
        for (std::size_t s = k + 1; s < n; ++s) {
            if (morceaux[s].jetons.empty())
                continue;
            if (retire[s])
                retire[k] = true;
            break;
        }
    }
    // La ponctuation seule suit un voisin qui porte des jetons : le suivant pour
    // une marque ouvrante, le précédent sinon.
    auto voisin = [&](std::size_t k, bool versLAvant) -> std::optional<std::size_t> {
        if (versLAvant) {
            for (std::size_t s = k + 1; s < n; ++s)
                if (!morceaux[s].jetons.empty())
                    return s;
        } else {
            for (std::size_t s = k; s-- > 0;)
                if (!morceaux[s].jetons.empty())
                    return s;
        }
        return std::nullopt;
    };
    // Punctuation reads its neighbour's fate from retire and writes its own to etat, so the result
    // does not depend on the order of the loop.
    std::vector<bool> etat = retire;
    for (std::size_t k = 0; k < n; ++k) {
        if (!morceaux[k].jetons.empty())
            continue;
        const auto points = morceaux[k].texte.toUcs4();
        const bool ouvrant =
            std::all_of(points.begin(), points.end(), [](char32_t p) { return ouvrants().count(p) > 0; });
        // If that side has no piece with tokens, the other side decides; with none at all, the
        // mark stays. Removing oui from "« oui » non" takes both quotes with it and leaves "non".
        auto choisi = voisin(k, ouvrant);
        if (!choisi)
            choisi = voisin(k, !ouvrant);
        etat[k] = choisi ? retire[*choisi] : false;
    }

    QString resultat;
    bool premierGarde = true;
    // Le premier morceau de la suite retirée en cours ; n quand il n'y en a pas.
    std::size_t debutDesRetires = n;
    for (std::size_t k = 0; k < n; ++k) {
        if (etat[k]) {
            if (debutDesRetires == n)
                debutDesRetires = k;
            continue;
        }
        // The first piece kept drops its separator, so the result never starts with a blank left
        // by a removal.
        if (!premierGarde) {
            QString sep = morceaux[k].separateur;
            // A piece that followed an elision has no separator of its own. If "l'" alone is
            // removed from "dit l'ami", the blank before "l'" is reused, giving "dit ami" and not
            // "ditami".
            if (debutDesRetires != n && sep.isEmpty())
                sep = morceaux[debutDesRetires].separateur;
            resultat.append(sep);
        }
        resultat.append(morceaux[k].texte);
        premierGarde = false;
        debutDesRetires = n;
    }
    // Leftover punctuation alone counts as nothing, and callers read the empty string as a turn
    // removed whole.
    const auto points = resultat.toUcs4();
    if (std::none_of(points.begin(), points.end(), [](char32_t p) { return QChar::isLetterOrNumber(p); }))
        return {};
    return resultat;
}

}  // namespace Enregistrement
