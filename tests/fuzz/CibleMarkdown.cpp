// Le découpeur de Markdown : aucun caractère hors ASCII ne se perd, sauf ceux
// que ses règles ôtent. Ne disparaissent que les blancs (Zs) des rognages ; les
// chiffres non ASCII d'un numéro de liste (un ou deux par numéro, lus 0) ; et
// les blancs ECMAScript qui ne sont pas des blancs (U+FEFF, U+2028, U+2029),
// seulement sur une ligne de fichier ou de sous-page, dont ils sont la syntaxe,
// ou sur une balise de conteneur. Tout le reste se retrouve dans un champ.
#include "Core/Modeles/NotesAttributs/AttributsDeBloc.h"
#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/Modeles/NotesBlocs/LignesMarkdown.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace {

bool blancSansEtreBlanc(char32_t c) {
    return c == 0xFEFF || c == 0x2028 || c == 0x2029;
}

// Les caractères comptés : un par un, sauf un chiffre et ce qui s'y attache
// (un numéro compte ses chiffres en caractères perçus), gardés entiers.
struct Comptes {
    QHash<char32_t, qsizetype> unites;
    QHash<QString, qsizetype> chiffres;
};

// Un chiffre et ce qui s'y attache, lus depuis le chiffre seul : la
// segmentation de Qt garde l'état de certaines écritures de ce qui précède
// (un « 0 » suivi d'un signe y fait deux caractères après un ૨ ou un ਨ, un
// seul autrement), et le même texte ne se découperait pas de même selon qu'il
// ouvre un champ ou suit un numéro.
qsizetype finDuChiffre(const QList<uint>& cs, qsizetype i, QString* g) {
    *g = QStringView(QChar::fromUcs4(cs[i])).toString();
    for (++i; i < cs.size(); ++i) {
        QString avec = *g;
        avec += QStringView(QChar::fromUcs4(cs[i]));
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, avec);
        f.setPosition(g->size());
        if (f.isAtBoundary())
            break;
        *g = avec;
    }
    return i;
}

void compterLigne(Comptes& n, const QString& t, int signe) {
    const QList<uint> cs = t.toUcs4();
    for (qsizetype i = 0; i < cs.size();) {
        const char32_t c = cs[i];
        if (QChar::isNumber(c) && !QChar::isLetter(c)) {
            QString g;
            i = finDuChiffre(cs, i, &g);
            if (std::any_of(g.cbegin(), g.cend(), [](QChar u) { return u.unicode() >= 0x80; }))
                n.chiffres[g] += signe;
            continue;
        }
        if (c >= 0x80 && QChar::category(c) != QChar::Separator_Space)
            n.unites[c] += signe;
        ++i;
    }
}

// Ligne par ligne, comme le découpeur les lit.
void compter(Comptes& n, const QString& t, int signe) {
    for (const QString& ligne : t.split(QRegularExpression(u"\\r\\n|\\r|\\n"_qs)))
        compterLigne(n, ligne, signe);
}

// Les blancs ECMAScript que les règles peuvent ôter : ceux des lignes de
// fichier, de sous-page et de conteneur, lues comme le découpeur les lit.
QHash<char32_t, qsizetype> blancsOtables(QString t) {
    t.replace(u"\r\n"_qs, u"\n"_qs);
    t.replace(u'\r', u'\n');
    QHash<char32_t, qsizetype> n;
    for (const QString& l : t.split(u'\n')) {
        const QStringView T = Caracteres::sansEspaces(l);
        const QString texte = attributsEnFin(T).texte;
        const QStringView sansFin = sansBlancsDeFinJS(texte);
        const bool lien = lireSousPage(sansFin) || lireFichier(sansFin);
        if (!lien && !l.contains(u"<details"_qs, Qt::CaseInsensitive))
            continue;
        for (const char32_t c : l.toUcs4())
            if (blancSansEtreBlanc(c))
                ++n[c];
    }
    return n;
}

}  // namespace

void Fuzz::markdown(const QByteArray& octets) {
    const QString t = texte(octets);
    const QList<BlocNote> blocs = parserBlocs(t);
    Comptes n;
    compter(n, t, 1);
    qsizetype numeros = 0;
    for (const auto& b : blocs) {
        if (b.nature == NatureBloc::numero)
            ++numeros;
        for (const QString* champ :
             {&b.texte, &b.langue, &b.cible, &b.couleur, &b.identifiant, &b.variante, &b.legende})
            compter(n, *champ, -1);
    }
    const auto otables = blancsOtables(t);
    qsizetype chiffresPerdus = 0;
    for (auto it = n.unites.cbegin(); it != n.unites.cend(); ++it) {
        if (it.value() <= 0)
            continue;
        if (blancSansEtreBlanc(it.key()))
            exiger(it.value() <= otables.value(it.key()), "un blanc ECMAScript perdu hors d'une ligne de lien");
        else
            exiger(false, "un caractère de contenu perdu");
    }
    for (auto it = n.chiffres.cbegin(); it != n.chiffres.cend(); ++it)
        chiffresPerdus += std::max<qsizetype>(0, it.value());
    exiger(chiffresPerdus <= 2 * numeros, "un chiffre de contenu perdu hors d'un numéro de liste");
    exiger(memeMarkdown(t, t), "un texte différent de lui-même");
}
