/*
 * Finds the inline formatting tags of a block's text and either turns them into ranges or removes
 * them. The small match functions test one form at a given position and return its length or
 * nothing, without moving the caller. uneBaliseEnLigne combines them for plagesEnLigne, which
 * pairs openings with closings through one stack per tag; sansMiseEnForme calls them directly and
 * copies what they don't match. The palette functions are separate: they turn a colour name into a
 * hex value and an opacity for the light or dark theme.
 */
#include "Core/Modeles/NotesCouleurs/PlageEnLigne.h"

#include "Core/Modeles/NotesAttributs/AttributsDeBloc.h"
#include "Core/Modeles/NotesCouleurs/Teintes.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <variant>

namespace {

// The range from tab to carriage return includes the line feed, so an opening tag may spread over
// several lines.
bool estBlancEnLigne(QChar u) {
    return (u >= u'\t' && u <= u'\r') || u == u' ';
}
bool lettreDeCouleur(QChar u) {
    return (u >= u'a' && u <= u'z') || u == u'-';
}
bool lettreDeValeur(QChar u) {
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-';
}
bool a(QStringView t, qsizetype p, QStringView s) {
    // mid gives an empty view past the end, so callers can probe p plus an offset without testing
    // the size first.
    return p >= 0 && t.mid(p).startsWith(s);
}

// Le genre d'une balise trouvée.
struct GenreBalise {
    // The colour is kept as written in the tag; plagesEnLigne decides whether it is a known one.
    struct ouvreCouleur {
        QString tag;
        QString couleur;
    };
    struct ferme {
        QString tag;
    };
    struct marqueur {
        QString interieur;
    };
    struct ouvreSouligne {};
    // Exactly one case at a time; ouvreSouligne carries no data because underlining has no colour
    // and a single tag name.
    std::variant<ouvreCouleur, ferme, marqueur, ouvreSouligne> cas;
};

struct BaliseTrouvee {
    // Half-open bounds: fin is the position just after ">", where scanning resumes.
    qsizetype debut;
    qsizetype fin;
    GenreBalise genre;
};

struct Ouverture {
    qsizetype longueur;
    QString couleur;
};

std::optional<Ouverture> matchOuvertureCouleur(QStringView t, qsizetype p, QStringView nom) {
    // Only the form is checked, not whether the colour exists. At least one blank must follow the
    // name, data-couleur must be the sole attribute, and blanks are allowed before ">".
    qsizetype q = p;
    if (!a(t, q, u"<") || !a(t, q + 1, nom))
        return std::nullopt;
    q += 1 + nom.size();
    if (q >= t.size() || !estBlancEnLigne(t[q]))
        return std::nullopt;
    while (q < t.size() && estBlancEnLigne(t[q]))
        ++q;
    if (!a(t, q, u"data-couleur=\""))
        return std::nullopt;
    // 14 is the length of the attribute name with its equals sign and opening quote. For a span
    // coloured "bleu" at p = 0, the value runs from 20 to 24 and the returned length is 26.
    q += 14;
    const qsizetype debut = q;
    while (q < t.size() && lettreDeCouleur(t[q]))
        ++q;
    if (q == debut || q >= t.size() || t[q] != u'"')
        return std::nullopt;
    const QString couleur = t.mid(debut, q - debut).toString();
    ++q;
    while (q < t.size() && estBlancEnLigne(t[q]))
        ++q;
    if (q >= t.size() || t[q] != u'>')
        return std::nullopt;
    return Ouverture{q + 1 - p, couleur};
}

struct MarqueurTrouve {
    qsizetype longueur;
    QString interieur;
};

std::optional<MarqueurTrouve> matchMarqueurAttributs(QStringView t, qsizetype p) {
    if (!a(t, p, u"<!--"))
        return std::nullopt;
    qsizetype q = p + 4;
    while (true) {
        // Each turn reads one key:value pair. The keys may come in any order, but at least one
        // pair is needed and an unknown key rejects the whole marker.
        bool cle = false;
        for (QStringView c : CLES_MARQUEUR)
            if (a(t, q, c) && a(t, q + c.size(), u":")) {
                q += c.size() + 1;
                cle = true;
                break;
            }
        if (!cle)
            return std::nullopt;
        const qsizetype debut = q;
        while (q < t.size() && lettreDeValeur(t[q]))
            ++q;
        if (q == debut)
            return std::nullopt;
        // A space is accepted only when another known key and its colon follow directly, so two
        // spaces or a space before "-->" make the match fail.
        if (q < t.size() && t[q] == u' ') {
            bool suivante = false;
            for (QStringView c : CLES_MARQUEUR)
                if (a(t, q + 1, c) && a(t, q + 1 + c.size(), u":"))
                    suivante = true;
            if (suivante) {
                ++q;
                continue;
            }
            return std::nullopt;
        }
        // La suite de valeur a pris les deux tirets de "-->" : on les rend.
        if (q < t.size() && t[q] == u'>' && q - debut >= 3 && t[q - 1] == u'-' && t[q - 2] == u'-')
            return MarqueurTrouve{q + 1 - p, t.mid(p + 4, q - 2 - (p + 4)).toString()};
        return std::nullopt;
    }
}

std::optional<qsizetype> matchMarqueurAttributsAvecBlancs(QStringView t, qsizetype p) {
    // The returned length covers the spaces and tabs before the marker, so they vanish along with
    // it.
    qsizetype q = p;
    while (q < t.size() && (t[q] == u' ' || t[q] == u'\t'))
        ++q;
    const auto m = matchMarqueurAttributs(t, q);
    if (!m)
        return std::nullopt;
    return q + m->longueur - p;
}

std::optional<qsizetype> matchDataId(QStringView t, qsizetype p) {
    if (!a(t, p, u" data-id=\""))
        return std::nullopt;
    // 10 is the length of the attribute up to its opening quote. The returned length includes the
    // leading space: a 6-character identifier gives 17.
    qsizetype q = p + 10;
    const qsizetype debut = q;
    while (q < t.size() && ((t[q] >= u'a' && t[q] <= u'z') || (t[q] >= u'0' && t[q] <= u'9')))
        ++q;
    const qsizetype n = q - debut;
    if (n < 6 || n > 16 || q >= t.size() || t[q] != u'"')
        return std::nullopt;
    return q + 1 - p;
}

std::optional<BaliseTrouvee> uneBaliseEnLigne(QStringView t, qsizetype p) {
    // p must be inside the text, since t[p] is read without a test. The forms tried below exclude
    // one another, so at most one can match.
    if (t[p] != u'<')
        return std::nullopt;
    for (QStringView nom : {QStringView(u"span"), QStringView(u"mark")})
        if (const auto o = matchOuvertureCouleur(t, p, nom))
            return BaliseTrouvee{p, p + o->longueur, {GenreBalise::ouvreCouleur{nom.toString(), o->couleur}}};
    for (QStringView nom : {QStringView(u"span"), QStringView(u"mark")})
        if (a(t, p, u"</") && a(t, p + 2, nom) && a(t, p + 2 + nom.size(), u">"))
            return BaliseTrouvee{p, p + 3 + nom.size(), {GenreBalise::ferme{nom.toString()}}};
    if (a(t, p, u"</u>"))
        return BaliseTrouvee{p, p + 4, {GenreBalise::ferme{u"u"_qs}}};
    if (a(t, p, u"<u>"))
        return BaliseTrouvee{p, p + 3, {GenreBalise::ouvreSouligne{}}};
    if (const auto m = matchMarqueurAttributs(t, p))
        return BaliseTrouvee{p, p + m->longueur, {GenreBalise::marqueur{m->interieur}}};
    return std::nullopt;
}

}  // namespace

const QHash<QString, NuancesTeinte>& PALETTE() {
    // Built once, on the first call, then shared by reference. In each pair the light shade comes
    // first, then the dark one. A name needs an entry both here and in TEINTES for teinteCouleur
    // to accept it.
    static const QHash<QString, NuancesTeinte> p = {
        {u"gris"_qs, {u"#787774"_qs, u"#9B9B9B"_qs}},   {u"marron"_qs, {u"#9F6B53"_qs, u"#BA856F"_qs}},
        {u"orange"_qs, {u"#D9730D"_qs, u"#C77D48"_qs}}, {u"jaune"_qs, {u"#CB912F"_qs, u"#CA9849"_qs}},
        {u"vert"_qs, {u"#448361"_qs, u"#529E72"_qs}},   {u"bleu"_qs, {u"#337EA9"_qs, u"#379AD3"_qs}},
        {u"violet"_qs, {u"#9065B0"_qs, u"#9D68D3"_qs}}, {u"rose"_qs, {u"#C14C8A"_qs, u"#D15796"_qs}},
        {u"rouge"_qs, {u"#D44C47"_qs, u"#DF5452"_qs}},
    };
    return p;
}

std::optional<CouleurAPeindre> teinteCouleur(QStringView valeur, bool sombre) {
    const bool fond = valeur.startsWith(u"fond-");
    const QStringView nom = fond ? valeur.mid(5) : valeur;
    if (!estTeinte(nom))
        return std::nullopt;
    const auto it = PALETTE().constFind(nom.toString());
    if (it == PALETTE().cend())
        return std::nullopt;
    // A text colour is opaque, while a background is the same shade made faint: "fond-bleu" in
    // dark mode gives #379AD3 at 0.25, and #337EA9 at 0.15 in light mode.
    return CouleurAPeindre{sombre ? it->sombre : it->clair, fond ? (sombre ? 0.25 : 0.15) : 1.0};
}

std::optional<PlageEnLigne::Nature> natureDePlage(QStringView brut) {
    if (brut == u"couleur")
        return PlageEnLigne::Nature::couleur;
    if (brut == u"souligne")
        return PlageEnLigne::Nature::souligne;
    if (brut == u"marqueur")
        return PlageEnLigne::Nature::marqueur;
    return std::nullopt;
}

QList<PlageEnLigne> plagesEnLigne(QStringView t) {
    struct Ouverte {
        QString couleur;
        qsizetype o1;
        qsizetype o2;
    };
    // Une pile par balise : une fermante referme la dernière ouverte de son
    // nom, en temps constant, même sans ouverte.
    QList<PlageEnLigne> plages;
    // Separate stacks let tags of different names overlap without disturbing each other. Openings
    // still stacked at the end of the text produce no range.
    QList<Ouverte> span, mark, souligne;
    auto pileDe = [&](QStringView tag) -> QList<Ouverte>& {
        return tag == u"span" ? span : tag == u"mark" ? mark : souligne;
    };
    qsizetype p = 0;
    while (p < t.size()) {
        const auto b = uneBaliseEnLigne(t, p);
        if (!b) {
            ++p;
            continue;
        }
        if (const auto* o = std::get_if<GenreBalise::ouvreCouleur>(&b->genre.cas)) {
            // An opening with an unknown colour isn't stacked, though scanning still jumps over
            // the tag.
            if (estCouleurDeBloc(o->couleur))
                pileDe(o->tag).append({o->couleur, b->debut, b->fin});
        } else if (std::holds_alternative<GenreBalise::ouvreSouligne>(b->genre.cas)) {
            souligne.append({QString(), b->debut, b->fin});
        } else if (const auto* f = std::get_if<GenreBalise::ferme>(&b->genre.cas)) {
            auto& pile = pileDe(f->tag);
            if (!pile.isEmpty()) {
                const Ouverte o = pile.takeLast();
                // debut and fin bound the text between the tags, while balises holds the bounds of
                // both tags. "<u>ab</u>" gives 3 and 5, with balises 0, 3, 5, 9.
                plages.append({f->tag == u"u" ? PlageEnLigne::Nature::souligne : PlageEnLigne::Nature::couleur,
                               o.couleur,
                               o.o2,
                               b->debut,
                               {o.o1, o.o2, b->debut, b->fin}});
            }
        } else if (const auto* m = std::get_if<GenreBalise::marqueur>(&b->genre.cas)) {
            // A marker has no content to surround: the range is the tag itself and balises holds
            // just its two bounds. One whose attributes can't be read gives no range.
            if (const auto attributs = lireAttributs(m->interieur))
                plages.append(
                    {PlageEnLigne::Nature::marqueur, attributs->couleur, b->debut, b->fin, {b->debut, b->fin}});
        }
        p = b->fin;
    }
    // Pairs are added when they close, so an inner range comes before the one around it. Sorting
    // on the start of the opening tag puts the outer one first.
    std::stable_sort(plages.begin(), plages.end(), [](const PlageEnLigne& x, const PlageEnLigne& y) {
        return (x.balises.isEmpty() ? 0 : x.balises[0]) < (y.balises.isEmpty() ? 0 : y.balises[0]);
    });
    return plages;
}

QString sansMiseEnForme(const QString& texte) {
    // Must accept the same keys as CLES_MARQUEUR: these patterns decide whether the marker
    // branches run at all, so a key added only to the array would leave its markers in the text.
    static const QRegularExpression marqueur(
        u"<!--(?:couleur|entete|id):[a-z0-9-]+(?: (?:couleur|entete|id):[a-z0-9-]+)*-->"_qs);
    static const QRegularExpression depliable(u"<details\\b[^>]*\\sdata-id=\"[a-z0-9]{6,16}\""_qs);
    const bool avecMarqueur = texte.contains(marqueur);
    const bool avecDepliable = texte.contains(depliable);
    // Text with none of these signs is returned as it is, without the character-by-character copy.
    if (!texte.contains(u"data-couleur"_qs) && !texte.contains(u"<u>"_qs) && !avecMarqueur && !avecDepliable)
        return texte;
    const QStringView t = texte;
    QString r;
    r.reserve(t.size());
    qsizetype p = 0;
    while (p < t.size()) {
        if (avecMarqueur) {
            // A marker alone on its line goes with its line feed, so no empty line stays behind:
            // "a\n<!--id:abc123-->\nb" becomes "a\nb". The line start is judged on the source
            // text, so several such lines in a row all disappear.
            if (p == 0 || t[p - 1] == u'\n') {
                qsizetype q = p;
                while (q < t.size() && (t[q] == u' ' || t[q] == u'\t'))
                    ++q;
                if (const auto m = matchMarqueurAttributs(t, q)) {
                    qsizetype fin = q + m->longueur;
                    while (fin < t.size() && (t[fin] == u' ' || t[fin] == u'\t'))
                        ++fin;
                    if (fin < t.size() && t[fin] == u'\n') {
                        p = fin + 1;
                        continue;
                    }
                }
            }
            // Any other marker, including one on a last line without a line feed, is removed with
            // the blanks before it: "Titre <!--id:abc123-->" becomes "Titre".
            if (const auto n = matchMarqueurAttributsAvecBlancs(t, p)) {
                p += *n;
                continue;
            }
        }
        // Only the tags are dropped and the text between them is kept. Closing tags aren't paired
        // with openings here, and a colour tag goes whatever its colour name.
        if (t[p] == u'<') {
            std::optional<qsizetype> n;
            if (const auto o = matchOuvertureCouleur(t, p, u"span"))
                n = o->longueur;
            else if (const auto o2 = matchOuvertureCouleur(t, p, u"mark"))
                n = o2->longueur;
            else
                for (QStringView f :
                     {QStringView(u"</span>"), QStringView(u"</mark>"), QStringView(u"<u>"), QStringView(u"</u>")})
                    if (a(t, p, f)) {
                        n = f.size();
                        break;
                    }
            if (n) {
                p += *n;
                continue;
            }
        }
        // The leading space goes too, so a details tag with just an identifier becomes
        // "<details>".
        if (avecDepliable)
            if (const auto n = matchDataId(t, p)) {
                p += *n;
                continue;
            }
        r += t[p];
        ++p;
    }
    return r;
}
