/*
 * Turns a block's Markdown into a list of format ranges without changing a character. A working
 * table holds one entry per UTF-16 unit; successive passes write ink, background, weight and
 * underline into it, then neighbouring units that look alike are merged into ranges. Pass order
 * matters: links come first, then "**", "`" and "*", because an emphasis sign cannot open inside a
 * stretch an earlier pass has marked. Colours and "<br>" follow, ignore those marks and overwrite
 * the ink already there. Table cells go through these last two passes alone.
 */
#include "MiseEnFormeEnLigne.h"

#include "Core/Modeles/NotesCouleurs/PlageEnLigne.h"
#include "Core/Modeles/NotesCouleurs/Teintes.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>

#include <algorithm>
#include <vector>

namespace {

// A unit holds a single trait, so traits replace each other rather than combine: in "`a **b** c`"
// the code pass overwrites the bold of b.
enum class Trait : quint8 { aucun, gras, italique, code };

// Ce que porte chaque unité du texte ; les étapes suivantes l'emportent.
struct Habit {
    QColor encre;
    QColor fond;
    Trait trait = Trait::aucun;
    bool souligne = false;
    bool marque = false;
    // Leaves marque out: it guides the passes and is not drawn, so it must not split a range in
    // two.
    bool operator==(const Habit& o) const {
        return encre == o.encre && fond == o.fond && trait == o.trait && souligne == o.souligne;
    }
};

// The text is a borrowed view, so it must outlive this table. habits has the same length and
// shares its indexes.
struct Habillage {
    QStringView ns;
    std::vector<Habit> habits;
    QColor encre;
    QColor marques;

    Habillage(QStringView texte, const QColor& base)
        : ns(texte), habits(size_t(texte.size())), encre(base), marques(MiseEnFormeEnLigne::encreDesMarques(base)) {
        for (Habit& h : habits)
            h.encre = base;
    }
    qsizetype longueur() const { return ns.size(); }
    // No bounds check here or in marquer: callers must pass a stretch that lies inside the text.
    void encrer(qsizetype debut, qsizetype n, const QColor& c) {
        for (qsizetype k = debut; k < debut + n; ++k)
            habits[size_t(k)].encre = c;
    }
    void marquer(qsizetype debut, qsizetype n) {
        for (qsizetype k = debut; k < debut + n; ++k)
            habits[size_t(k)].marque = true;
    }
    bool marqueDans(qsizetype debut, qsizetype n) const {
        for (qsizetype k = debut; k < debut + n; ++k)
            if (habits[size_t(k)].marque)
                return true;
        return false;
    }
};

void marqueLiens(Habillage& h, const QColor& lien) {
    const QStringView ns = h.ns;
    const qsizetype L = ns.size();
    qsizetype a = 0;
    while (a < L) {
        // A "[" after a backslash opens nothing. Every failure below advances by one unit, so a
        // later "[" still gets its chance.
        if (ns[a] != u'[' || (a > 0 && ns[a - 1] == u'\\')) {
            ++a;
            continue;
        }
        // Le crochet fermant ; une contre-oblique cache le caractère qui la suit.
        qsizetype i = a + 1, ferme = -1;
        while (i < L) {
            if (ns[i] == u'\\') {
                if (i + 1 >= L)
                    break;
                i += 2;
                continue;
            }
            if (ns[i] == u']') {
                ferme = i;
                break;
            }
            ++i;
        }
        if (ferme < 0 || ferme + 1 >= L || ns[ferme + 1] != u'(') {
            ++a;
            continue;
        }
        // The address ends at the first ")" whatever precedes it. With "[a](u)", a = 0, ferme = 2
        // and j = 5: six units are marked, the label at 1 takes the link ink, the rest is paled,
        // and the search resumes at 6.
        const qsizetype j = ns.indexOf(u')', ferme + 2);
        if (j < 0) {
            ++a;
            continue;
        }
        i = ferme;
        h.marquer(a, j - a + 1);
        if (i - a - 1 > 0)
            h.encrer(a + 1, i - a - 1, lien);
        h.encrer(a, 1, h.marques);
        h.encrer(i, 2, h.marques);
        if (j - i - 2 > 0)
            h.encrer(i + 2, j - i - 2, h.marques);
        h.encrer(j, 1, h.marques);
        a = j + 1;
    }
}

void marque(Habillage& h, QStringView signe, Trait trait) {
    const QStringView ns = h.ns;
    const qsizetype m = signe.size(), L = ns.size();
    // Two signs and at least one unit between them are needed; the exit test at the end of the
    // loop applies the same minimum to what remains.
    if (L <= 2 * m)
        return;
    qsizetype i = 0;
    while (true) {
        qsizetype suite;
        // A lone "*" must not open on half of a "**", so both stars are stepped over together.
        if (ns.mid(i, m) != signe)
            suite = i + 1;
        else if (m == 1 && signe == u"*" && ns.mid(i, 2) == u"**")
            suite = i + 2;
        else if (h.marqueDans(i, m))
            suite = i + m;
        else {
            const qsizetype o = ns.indexOf(signe, i + m);
            // No closing sign, or an empty pair such as "``": step past this sign, and the second
            // one may then open a pair itself.
            if (o < 0 || o == i + m)
                suite = i + m;
            else {
                // Signs and content are marked together, so later passes open nothing inside: in
                // "**a `b` c**" the backticks stay plain bold text.
                h.marquer(i, o + m - i);
                for (qsizetype k = i + m; k < o; ++k) {
                    h.habits[size_t(k)].trait = trait;
                    // Code returns to the base ink, which also wipes link or paled inks left
                    // inside it by earlier passes.
                    if (trait == Trait::code)
                        h.habits[size_t(k)].encre = h.encre;
                }
                h.encrer(i, m, h.marques);
                h.encrer(o, m, h.marques);
                suite = o + m;
            }
        }
        if (suite + 2 * m >= L)
            break;
        i = suite;
    }
}

void peindreCouleurs(Habillage& h, Aspect aspect) {
    const qsizetype L = h.longueur();
    if (L == 0)
        return;
    const QList<PlageEnLigne> plages = plagesEnLigne(h.ns);
    // Clamps the range to the text before any write to the table; a range left empty or reversed
    // fails the debut < fin tests or runs no loop.
    auto borner = [L](qsizetype debut, qsizetype fin) {
        return std::pair{std::max<qsizetype>(0, std::min(L, debut)), std::min(L, fin)};
    };
    for (const PlageEnLigne& p : plages) {
        const auto [debut, fin] = borner(p.debut, p.fin);
        if (p.nature == PlageEnLigne::Nature::couleur) {
            const bool fond = p.couleur.startsWith(u"fond-");
            const QStringView base = fond ? QStringView(p.couleur).mid(5) : QStringView(p.couleur);
            // The tint is checked without its "fond-" prefix, but couleurNote gets the full name.
            // An unknown tint colours nothing, though its tags are still paled below.
            if (estTeinte(base) && debut < fin) {
                if (const auto c = couleurNote(p.couleur)) {
                    for (qsizetype k = debut; k < fin; ++k) {
                        if (fond)
                            h.habits[size_t(k)].fond = c->pour(aspect);
                        else
                            h.habits[size_t(k)].encre = c->pour(aspect);
                    }
                }
            }
        } else if (p.nature == PlageEnLigne::Nature::souligne) {
            for (qsizetype k = debut; k < fin; ++k)
                h.habits[size_t(k)].souligne = true;
        }
        // balises is a flat list of start and end positions taken two by two; a leftover odd entry
        // is ignored.
        for (qsizetype b = 0; b + 1 < p.balises.size(); b += 2) {
            const auto [d, f] = borner(p.balises[b], p.balises[b + 1]);
            if (d < f)
                h.encrer(d, f - d, h.marques);
        }
    }
}

void paleLesRetoursDeCase(Habillage& h) {
    const QStringView ns = h.ns;
    qsizetype i = 0;
    while (i + 4 <= ns.size()) {
        if (ns.mid(i, 4) == u"<br>") {
            h.encrer(i, 4, h.marques);
            i += 4;
        } else
            ++i;
    }
}

QFont policeMarquee(const QFont& police, Trait trait) {
    if (trait == Trait::code) {
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QFont r(f.families());
        // pixelSize() is -1 for a font sized in points, hence the two branches. At 15 pixels, 15 ×
        // 0.94 = 14.1 gives 14; the floor of 1 keeps the size valid.
        if (police.pixelSize() > 0)
            r.setPixelSize(std::max(1, int(std::lround(police.pixelSize() * 0.94))));
        else
            r.setPointSizeF(QFontInfo(police).pointSizeF() * 0.94);
        r.setWeight(QFont::Normal);
        r.setItalic(false);
        return r;
    }
    // Starts from a blank font with one property set. As enFormats copies specified properties
    // only, family and size stay those of the block.
    QFont r;
    if (trait == Trait::gras)
        r.setWeight(QFont::Bold);
    else if (trait == Trait::italique)
        r.setItalic(true);
    return r;
}

MiseEnFormeEnLigne::Formats enFormats(const Habillage& h, const QFont& police) {
    MiseEnFormeEnLigne::Formats formats;
    const qsizetype L = h.longueur();
    qsizetype debut = 0;
    // k goes up to L included so that the last run is closed too. "a**b**" gives four ranges,
    // starting at 0, 1, 3 and 4; an empty text gives none.
    for (qsizetype k = 1; k <= L; ++k) {
        if (k < L && h.habits[size_t(k)] == h.habits[size_t(debut)])
            continue;
        const Habit& x = h.habits[size_t(debut)];
        QTextCharFormat f;
        f.setForeground(x.encre);
        if (x.fond.isValid())
            f.setBackground(x.fond);
        if (x.souligne)
            f.setFontUnderline(true);
        if (x.trait != Trait::aucun)
            f.setFont(policeMarquee(police, x.trait), QTextCharFormat::FontPropertiesSpecifiedOnly);
        formats.append({int(debut), int(k - debut), f});
        debut = k;
    }
    return formats;
}

}  // namespace

QColor MiseEnFormeEnLigne::encreDesMarques(const QColor& encre) {
    QColor c = encre;
    // Replaces the alpha instead of multiplying it: an ink that is already translucent also ends
    // at 0.28.
    c.setAlphaF(0.28f);
    return c;
}

CouleurAdaptative MiseEnFormeEnLigne::encreDesLiens() {
    return couleurAdaptative(couleurDepuisHex(u"#8C40BF", 1), couleurDepuisHex(u"#CF76DB", 1));
}

MiseEnFormeEnLigne::Formats MiseEnFormeEnLigne::attribue(QStringView texte, const QFont& police, const QColor& encre,
                                                         Aspect aspect) {
    Habillage h(texte, encre);
    marqueLiens(h, encreDesLiens().pour(aspect));
    marque(h, u"**", Trait::gras);
    marque(h, u"`", Trait::code);
    marque(h, u"*", Trait::italique);
    peindreCouleurs(h, aspect);
    paleLesRetoursDeCase(h);
    return enFormats(h, police);
}

MiseEnFormeEnLigne::Formats MiseEnFormeEnLigne::attribueCellule(QStringView texte, const QFont& police,
                                                                const QColor& encre, Aspect aspect) {
    // Without the link and emphasis passes, "*", "`" and "[" in a cell keep the ink of the text
    // around them.
    Habillage h(texte, encre);
    peindreCouleurs(h, aspect);
    paleLesRetoursDeCase(h);
    return enFormats(h, police);
}

QColor couleurDepuisHex(QStringView hex, double opacite) {
    if (hex.startsWith(u'#'))
        hex = hex.mid(1);
    quint64 n = 0;
    for (QChar c : hex) {
        // isDigit() also accepts digits of other scripts, whose code minus '0' is not their value,
        // hence the ASCII bound.
        const int v = c.isDigit() && c.unicode() < 128             ? c.unicode() - '0'
                      : (c.unicode() >= 'a' && c.unicode() <= 'f') ? c.unicode() - 'a' + 10
                      : (c.unicode() >= 'A' && c.unicode() <= 'F') ? c.unicode() - 'A' + 10
                                                                   : -1;
        if (v < 0)
            break;
        n = (n << 4 | quint64(v)) & 0xFFFFFFFFFFFFull;
    }
    QColor c;
    // The low 24 bits make the colour: "#8C40BF" gives 140, 64, 191. Short forms are not expanded,
    // so "F00" reads as 0, 15, 0, and beyond six digits the last six count.
    c.setRgbF(float((n >> 16) & 0xFF) / 255.f, float((n >> 8) & 0xFF) / 255.f, float(n & 0xFF) / 255.f, float(opacite));
    return c;
}

CouleurAdaptative couleurAdaptative(const QColor& clair, const QColor& sombre) {
    return {clair, sombre};
}

std::optional<CouleurAdaptative> couleurNote(QStringView nom) {
    const auto clair = teinteCouleur(nom, false);
    const auto sombre = teinteCouleur(nom, true);
    // Both aspects must exist; each keeps its own opacity.
    if (!clair || !sombre)
        return std::nullopt;
    return couleurAdaptative(couleurDepuisHex(clair->hex, clair->opacite),
                             couleurDepuisHex(sombre->hex, sombre->opacite));
}
