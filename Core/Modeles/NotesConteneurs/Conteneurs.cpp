/*
 * Recognises "<details>" sections in text and works out how the blocks of a note nest inside them.
 * On the text side, lireOuvertureDeConteneur and fermeUnConteneur accept a strict form that fills
 * a line, while estDepliable, ouvranteDepliable and dataId read looser HTML and together feed
 * identifiantDuDepliable. LecteurDeDepliables pairs opening and closing tags with a stack for
 * finsDesDepliables and finsDesDepliablesParLigne. On the block side, profondeursEffectives turns
 * declared depths into real ones, which Conteneurs::caches and Conteneurs::couleursHeritees follow
 * in one pass over the blocks.
 */
#include "Core/Modeles/NotesConteneurs/Conteneurs.h"

#include "Core/Modeles/NotesBlocs/LignesMarkdown.h"
#include "Core/Modeles/NotesCouleurs/Teintes.h"
#include "Core/Modeles/Texte/Caracteres.h"

using Caracteres::estBlancJS;
using Caracteres::estEspaceOuTab;

namespace {

// The four characters JavaScript counts as line terminators; a split on "\n" alone leaves the
// other three inside a line.
bool finDeLigneDansTitre(QChar u) {
    return u == u'\n' || u == u'\r' || u == u'\u2028' || u == u'\u2029';
}

// "<details" ou "<summary>" imbriqué dans le titre.
bool baliseImbriquee(QStringView titre) {
    // Closing tags count too, and the name must be followed by a blank, "/" or ">", so
    // "<detailsx>" in a title is plain text.
    for (qsizetype k = 0; k < titre.size(); ++k) {
        if (titre[k] != u'<')
            continue;
        qsizetype p = k + 1;
        if (p < titre.size() && titre[p] == u'/')
            ++p;
        for (QStringView mot : {QStringView(u"details"), QStringView(u"summary")}) {
            if (!motA(titre, p, mot))
                continue;
            const qsizetype q = p + mot.size();
            if (q < titre.size() && (estBlancJS(titre[q]) || titre[q] == u'/' || titre[q] == u'>'))
                return true;
        }
    }
    return false;
}

// La position du premier "<" de l à partir de k, ou -1.
qsizetype chevronSuivant(QStringView l, qsizetype k) {
    const qsizetype p = Caracteres::premiereDe(l, k, u'<', u'<');
    return p < l.size() ? p : -1;
}

qsizetype sauteBlancsJS(QStringView u) {
    qsizetype p = 0;
    while (p < u.size() && estBlancJS(u[p]))
        ++p;
    return p;
}

}  // namespace

std::optional<AttributDOuverture> attributDOuverture(QStringView unites, qsizetype p, QStringView nom, bool tiretPermis,
                                                     qsizetype longueurMin, qsizetype longueurMax) {
    // Exactly one space, the name and an equals sign with its quote must stand at p. The length
    // bounds apply to the value alone, and the closing quote is required. suite is the position
    // just after that quote, where the caller goes on reading.
    if (!litteralA(unites, p, u" ") || !litteralA(unites, p + 1, nom) || !litteralA(unites, p + 1 + nom.size(), u"=\""))
        return std::nullopt;
    const qsizetype debut = p + 1 + nom.size() + 2;
    qsizetype q = debut;
    while (q < unites.size() && (Caracteres::estMinusculeOuChiffre(unites[q]) || (tiretPermis && unites[q] == u'-')))
        ++q;
    const qsizetype n = q - debut;
    if (n < longueurMin || n > longueurMax || q >= unites.size() || unites[q] != u'"')
        return std::nullopt;
    return AttributDOuverture{unites.mid(debut, n).toString(), q + 1};
}

std::optional<OuvertureDeConteneur> lireOuvertureDeConteneur(QStringView ligne) {
    if (ligne.isEmpty() || ligne[0] != u'<' || !ligne.startsWith(u"<details"))
        return std::nullopt;
    // 8 is the length of "<details". From here p only moves past an attribute that was read whole,
    // colour before identifier. A malformed, unknown or misplaced attribute leaves p in front of
    // it, and the "><summary>" test below then refuses the line.
    qsizetype p = 8;
    OuvertureDeConteneur o;
    if (const auto c = attributDOuverture(ligne, p, u"data-couleur", true, 1, std::numeric_limits<qsizetype>::max())) {
        o.couleur = c->valeur;
        p = c->suite;
    }
    if (litteralA(ligne, p, u" data-id=\"")) {
        const qsizetype debut = p + 10;
        qsizetype q = debut;
        while (q < ligne.size() && Caracteres::estMinusculeOuChiffre(ligne[q]))
            ++q;
        const qsizetype n = q - debut;
        // With data-couleur="bleu" then data-id="abc123", p is 28 after the colour, the value
        // starts at 38, its closing quote is at 44 and p becomes 45, so the title starts at 55.
        if (n >= 6 && n <= 16 && q < ligne.size() && ligne[q] == u'"') {
            o.identifiant = ligne.mid(debut, n).toString();
            p = q + 1;
        }
    }
    if (!litteralA(ligne, p, u"><summary>"))
        return std::nullopt;
    const qsizetype debutTitre = p + 10;
    qsizetype fin = ligne.size();
    while (fin > debutTitre && estEspaceOuTab(ligne[fin - 1]))
        --fin;
    // "</summary>" is 10 long. The first test keeps it from overlapping the opening part; fin - 10
    // equal to debutTitre is allowed and gives an empty title.
    if (fin - 10 < debutTitre || !litteralA(ligne, fin - 10, u"</summary>"))
        return std::nullopt;
    const QStringView titre = ligne.mid(debutTitre, fin - 10 - debutTitre);
    for (QChar u : titre)
        if (finDeLigneDansTitre(u))
            return std::nullopt;
    // No colour is fine, but one that is present must be known: the attribute reader accepts any
    // run of lowercase letters, digits and hyphens.
    if (!o.couleur.isEmpty() && !estCouleurDeBloc(o.couleur))
        return std::nullopt;
    if (baliseImbriquee(titre))
        return std::nullopt;
    o.titre = titre.toString();
    return o;
}

bool fermeUnConteneur(const QList<QStringView>& lignes, qsizetype i) {
    if (i <= 0 || i >= lignes.size())
        return false;
    if (!Caracteres::sansBlancs(lignes[i - 1]).isEmpty())
        return false;
    const QStringView l = lignes[i];
    if (!l.startsWith(u"</details>"))
        return false;
    for (QChar u : l.mid(10))
        if (!estEspaceOuTab(u))
            return false;
    return true;
}

bool estDepliable(QStringView texte) {
    const qsizetype p = sauteBlancsJS(texte);
    if (!litteralA(texte, p, u"<") || !motA(texte, p + 1, u"details"))
        return false;
    // The position just after "<details". Text that ends right there is refused, since a delimiter
    // must follow the name.
    const qsizetype q = p + 8;
    return q < texte.size() && (estBlancJS(texte[q]) || texte[q] == u'/' || texte[q] == u'>');
}

std::optional<BornesDOuvrante> ouvranteDepliable(QStringView unites) {
    const qsizetype p = sauteBlancsJS(unites);
    if (!litteralA(unites, p, u"<") || !motA(unites, p + 1, u"details"))
        return std::nullopt;
    // The character after the name isn't checked here; identifiantDuDepliable calls estDepliable
    // first for that. The first ">" from this point ends the tag, even inside a quoted value.
    const qsizetype fin = p + 8;
    if (fin >= unites.size())
        return std::nullopt;
    const qsizetype chevron = unites.indexOf(u'>', fin);
    if (chevron < 0)
        return std::nullopt;
    return BornesDOuvrante{fin, chevron};
}

std::optional<PositionDataId> dataId(QStringView unites) {
    for (qsizetype f = 0; f < unites.size(); ++f) {
        // The blank is at f, "data-id=" fills f + 1 to f + 8, the quote is at f + 9 and the value
        // starts at f + 10.
        if (!estBlancJS(unites[f]) || !motA(unites, f + 1, u"data-id=") || !litteralA(unites, f + 9, u"\""))
            continue;
        const qsizetype ferme = unites.indexOf(u'"', f + 10);
        if (ferme >= 0)
            return PositionDataId{f, ferme};
    }
    return std::nullopt;
}

QString identifiantDuDepliable(QStringView texte) {
    if (!estDepliable(texte))
        return {};
    const auto b = ouvranteDepliable(texte);
    if (!b)
        return {};
    // The slice stops before ">", so the offsets dataId returns count from finPrefixe, and the
    // closing quote has to come before the end of the tag.
    const QStringView balise = texte.mid(b->finPrefixe, b->chevron - b->finPrefixe);
    const auto d = dataId(balise);
    if (!d)
        return {};
    const QStringView valeur = balise.mid(d->blanc + 10, d->ferme - (d->blanc + 10));
    if (valeur.size() < 6 || valeur.size() > 16)
        return {};
    for (QChar u : valeur)
        if (!Caracteres::estMinusculeOuChiffre(u))
            return {};
    return valeur.toString();
}

namespace {

// Les balises "<details…>" et "</details…>" lues dans l'ordre du texte, et
// les fins des dépliables ouverts en premier sur leur ligne.
class LecteurDeDepliables {
public:
    // (ouverture, fermeture), dans l'ordre des fermetures : une ligne n'ouvre
    // en premier qu'une fois, chacune paraît au plus une fois.
    std::vector<std::pair<qsizetype, qsizetype>> fins;

    // Le "<" en k de la ligne n : la position de la ligne où chercher le suivant.
    qsizetype chevron(QStringView l, qsizetype n, qsizetype k) {
        // premiere belongs to the current line, so a new line number resets it. The caller must
        // therefore finish one line before passing "<" from the next.
        if (n != ligne) {
            ligne = n;
            premiere = true;
        }
        qsizetype p = k + 1;
        const bool fermante = p < l.size() && l[p] == u'/';
        if (fermante)
            ++p;
        qsizetype chevron = -1;
        if (motA(l, p, u"details")) {
            const qsizetype q = p + 7;
            if (q < l.size() && (estBlancJS(l[q]) || l[q] == u'/' || l[q] == u'>'))
                chevron = l.indexOf(u'>', q);
        }
        // Not a details tag, or one whose ">" isn't on this line: resume just after "<" and leave
        // the stack and premiere untouched.
        if (chevron < 0)
            return k + 1;
        if (!fermante) {
            pile.append({n, premiere});
        } else if (!pile.isEmpty()) {
            const Ouverte o = pile.takeLast();
            if (o.premiere)
                fins.emplace_back(o.ligne, n);
        }
        // A closing tag clears it as well, so in "</details><details>" the second tag isn't first
        // on its line.
        premiere = false;
        return chevron + 1;
    }

private:
    struct Ouverte {
        qsizetype ligne;
        bool premiere;
    };
    QList<Ouverte> pile;
    qsizetype ligne = -1;
    bool premiere = true;
};

}  // namespace

QHash<qsizetype, qsizetype> finsDesDepliables(const QList<QStringView>& lignes) {
    LecteurDeDepliables lecteur;
    for (qsizetype n = 0; n < lignes.size(); ++n) {
        const QStringView l = lignes[n];
        qsizetype k = chevronSuivant(l, 0);
        while (k >= 0)
            k = chevronSuivant(l, lecteur.chevron(l, n, k));
    }
    QHash<qsizetype, qsizetype> fins;
    fins.reserve(static_cast<qsizetype>(lecteur.fins.size()));
    for (const auto& [ouverture, fermeture] : lecteur.fins)
        fins.insert(ouverture, fermeture);
    return fins;
}

std::vector<qsizetype> finsDesDepliablesParLigne(QStringView texte, const QList<QStringView>& lignes) {
    // Un seul parcours du texte, de "<" en "<", la ligne suivie à mesure.
    LecteurDeDepliables lecteur;
    const QChar* const debut = texte.data();
    qsizetype n = 0;
    for (qsizetype k = Caracteres::premiereDe(texte, 0, u'<', u'<'); k < texte.size();) {
        const QChar* const c = debut + k;
        // The comparison is between addresses, which is why the lines must be views of the same
        // buffer as texte, in order. n only moves forward, so the walk stays linear.
        while (n < lignes.size() && c >= lignes[n].data() + lignes[n].size())
            ++n;
        if (n == lignes.size())
            break;
        const QStringView l = lignes[n];
        // A "<" that lies before line n belongs to no line and is skipped. Otherwise chevron
        // answers with a position in the line, which is shifted back to a position in the text.
        const qsizetype reprise = c < l.data() ? k + 1 : (l.data() - debut) + lecteur.chevron(l, n, c - l.data());
        k = Caracteres::premiereDe(texte, reprise, u'<', u'<');
    }
    std::vector<qsizetype> fins(static_cast<std::size_t>(lignes.size()), -1);
    for (const auto& [ouverture, fermeture] : lecteur.fins)
        fins[static_cast<std::size_t>(ouverture)] = fermeture;
    return fins;
}

QList<qint64> profondeursEffectives(const QList<BlocNote>& blocs) {
    // Declared depths of the containers still open, strictly increasing from bottom to top. The
    // effective depth is how many remain, not the declared number: containers at 0 and 5 followed
    // by a block at 9 give 0, 1 and 2.
    QList<qint64> pile;
    QList<qint64> effectives;
    effectives.reserve(blocs.size());
    for (const BlocNote& b : blocs) {
        const qint64 c = std::max<qint64>(b.profondeur, 0);
        while (!pile.isEmpty() && pile.last() >= c)
            pile.removeLast();
        const bool conteneur = b.nature == NatureBloc::depliable;
        // A container sits at depth 2 at most and its content at 3. Four containers declared at 0,
        // 1, 2 and 3 get 0, 1, 2 and 2: the fourth drops the third from the stack and becomes its
        // sibling.
        const qsizetype plafond = conteneur ? 2 : 3;
        while (pile.size() > plafond)
            pile.removeLast();
        effectives.append(pile.size());
        if (conteneur)
            pile.append(c);
    }
    return effectives;
}

namespace Conteneurs {

QList<bool> caches(const QList<BlocNote>& blocs, const QSet<QUuid>& replies,
                   const std::optional<QList<qint64>>& effectives) {
    QList<bool> drapeaux(blocs.size(), false);
    if (replies.isEmpty())
        return drapeaux;
    const QList<qint64> e = effectives ? *effectives : profondeursEffectives(blocs);
    // Effective depth of the folded container now hiding blocks, or -1. Depths 0 (folded), 1, 2, 0
    // give visible, hidden, hidden, visible.
    qint64 replie = -1;
    for (qsizetype k = 0; k < blocs.size(); ++k) {
        const qint64 pk = k < e.size() ? e[k] : 0;
        if (replie >= 0 && pk > replie) {
            drapeaux[k] = true;
            continue;
        }
        // Reached only by visible blocks. The first block no deeper than the folded container ends
        // the hiding, and may start a new one if it is folded itself.
        replie = (blocs[k].nature == NatureBloc::depliable && replies.contains(blocs[k].id)) ? pk : -1;
    }
    return drapeaux;
}

QStringList couleursHeritees(const QList<BlocNote>& blocs, const std::optional<QList<qint64>>& effectives) {
    const QList<qint64> e = effectives ? *effectives : profondeursEffectives(blocs);
    QStringList pile;
    QStringList couleurs;
    couleurs.reserve(blocs.size());
    for (qsizetype k = 0; k < blocs.size(); ++k) {
        const qint64 pk = k < e.size() ? e[k] : 0;
        // One entry per open container, so cutting the stack to pk entries leaves just the
        // ancestors of this block.
        while (pile.size() > pk)
            pile.removeLast();
        const QString heritee = pile.isEmpty() ? QString() : pile.last();
        couleurs.append(heritee);
        // A container without a colour pushes the one it inherits, so the stack keeps its depth
        // and the colour passes through: "bleu" at 0, no colour at 1 and a block at 2 inherit "",
        // "bleu" and "bleu".
        if (blocs[k].nature == NatureBloc::depliable)
            pile.append(blocs[k].couleur.isEmpty() ? heritee : blocs[k].couleur);
    }
    return couleurs;
}

}  // namespace Conteneurs
