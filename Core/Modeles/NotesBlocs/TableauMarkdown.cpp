/*
 * Reads Markdown pipe tables into a grid of trimmed, unescaped cells and writes such a grid back
 * as text. Both move functions go through that round trip, so a successful move also evens out the
 * spacing and drops the lines that do not start with a bar. The dash row is not kept in the grid
 * but written anew after row 0, so index 1 is the first body row.
 */
#include "Core/Modeles/NotesBlocs/TableauMarkdown.h"

#include "Core/Modeles/Texte/Caracteres.h"

using Caracteres::sansBlancs;

namespace {

// At most one colon is taken off each end, and the emptiness checks in between keep front, back
// and chop away from an empty view. ":-:" is reduced to "-" and passes; ":" and "::" are reduced
// to nothing and fail.
bool morceauDeTirets(QStringView m) {
    m = sansBlancs(m);
    if (m.isEmpty())
        return false;
    if (m.front() == u':')
        m = m.mid(1);
    if (m.isEmpty())
        return false;
    if (m.back() == u':')
        m.chop(1);
    if (m.isEmpty())
        return false;
    for (QChar u : m)
        if (u != u'-')
            return false;
    return true;
}

}  // namespace

bool estLigneDeTirets(QStringView ligne) {
    QStringView t = sansBlancs(ligne);
    if (!t.startsWith(u'|'))
        return false;
    t = t.mid(1);
    if (t.endsWith(u'|'))
        t.chop(1);
    // Chaque morceau entre deux barres, sans liste intermédiaire.
    for (qsizetype debut = 0;;) {
        // With "--- | :-:" the first pass tests "--- "; the second finds no further bar, tests the
        // rest and ends the loop.
        const qsizetype barre = t.indexOf(u'|', debut);
        if (!morceauDeTirets(t.sliced(debut, (barre < 0 ? t.size() : barre) - debut)))
            return false;
        if (barre < 0)
            return true;
        debut = barre + 1;
    }
}

QStringList decouperCellules(QStringView ligne) {
    if (ligne.startsWith(u'|'))
        ligne = ligne.mid(1);
    if (ligne.endsWith(u'|'))
        ligne.chop(1);
    QStringList cellules;
    QString courante;
    for (qsizetype k = 0; k < ligne.size(); ++k) {
        const QChar u = ligne[k];
        // An escaped bar stays in the cell with its backslash, and the extra ++k keeps it from
        // being read as a separator on the next pass: "a \| b | c" gives "a \| b " and " c".
        if (u == u'\\' && k + 1 < ligne.size() && ligne[k + 1] == u'|') {
            courante += u"\\|";
            ++k;
        } else if (u == u'|') {
            cellules.append(courante);
            courante.clear();
        } else {
            courante += u;
        }
    }
    // No separator follows the last cell, so it is added here; an empty line therefore gives one
    // empty cell.
    cellules.append(courante);
    return cellules;
}

LignesDeTableau parserTableau(QStringView markdown) {
    LignesDeTableau grille;
    for (QStringView brute : markdown.split(u'\n')) {
        const QStringView ligne = sansBlancs(brute);
        if (!ligne.startsWith(u'|') || estLigneDeTirets(ligne))
            continue;
        QStringList rang;
        // Unescaping has to wait until the line is split, otherwise a literal bar would cut its
        // cell in two.
        for (const QString& c : decouperCellules(ligne))
            rang.append(sansBlancs(c).toString().replace(u"\\|"_qs, u"|"_qs));
        grille.append(rang);
    }
    // The result has at least one row, even when the text holds no table.
    if (grille.isEmpty())
        grille.append(QStringList{QString()});
    return grille;
}

QString serialiserTableau(const LignesDeTableau& grille) {
    // The widest row sets the column count and shorter rows are filled with empty cells: rows of 2
    // and 1 cells are both written with 2.
    qsizetype n = 1;
    for (const auto& rang : grille)
        n = std::max(n, rang.size());
    const auto ecrire = [n](const QStringList& rang) {
        QStringList cellules;
        for (qsizetype k = 0; k < n; ++k) {
            QString c = k < rang.size() ? rang[k] : QString();
            c.replace(u'|', u"\\|"_qs);
            cellules.append(sansBlancs(c).toString());
        }
        return u"| "_qs + cellules.join(u" | "_qs) + u" |"_qs;
    };
    QStringList lignes;
    lignes.append(ecrire(grille.isEmpty() ? QStringList{QString()} : grille[0]));
    QStringList tirets;
    for (qsizetype k = 0; k < n; ++k)
        tirets.append(u"---"_qs);
    lignes.append(u"| "_qs + tirets.join(u" | "_qs) + u" |"_qs);
    for (qsizetype r = 1; r < grille.size(); ++r)
        lignes.append(ecrire(grille[r]));
    return lignes.join(u'\n');
}

QString deplacerLigneTableau(const QString& markdown, qsizetype de, qsizetype vers) {
    LignesDeTableau g = parserTableau(markdown);
    // Row 0, the header, can be neither moved nor displaced.
    if (de == vers || de <= 0 || vers <= 0 || de >= g.size() || vers >= g.size())
        return markdown;
    g.move(de, vers);
    return serialiserTableau(g);
}

QString deplacerColonneTableau(const QString& markdown, qsizetype de, qsizetype vers) {
    LignesDeTableau g = parserTableau(markdown);
    if (de == vers || g.isEmpty())
        return markdown;
    const qsizetype n = g[0].size();
    if (de < 0 || vers < 0 || de >= n || vers >= n)
        return markdown;
    for (auto& rang : g) {
        // QList::move needs both indexes inside the list, and they were checked against the
        // header's width only, so shorter rows are padded first.
        while (rang.size() < n)
            rang.append(QString());
        rang.move(de, vers);
    }
    return serialiserTableau(g);
}
