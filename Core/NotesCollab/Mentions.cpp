/*
 * Finds mentions in comment text, both the one being typed and those of people already chosen. The
 * typed one is found by walking back from the cursor; the chosen ones by plages, which looks for
 * "@" plus the name and checks both neighbours. Editing, sending and display share plages, so they
 * agree on what counts as a mention.
 */
#include "Core/NotesCollab/Mentions.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

// Half-open range, from debut up to but excluding debut + longueur, measured in the text as given
// and not in its normalized form.
struct Plage {
    qsizetype debut = 0;
    qsizetype longueur = 0;
};

// Tells whether a character may stand just before the "@" of a finished mention: white space, an
// opening bracket or a quote. A letter may not, which keeps addresses such as "a@b" out.
bool ouvreUneMention(QChar c) {
    if (c.isSurrogate())
        return false;
    const char16_t u = c.unicode();
    if (u == u'\t' || (u >= 0x0A && u <= 0x0D) || u == 0x85)
        return true;
    switch (c.category()) {
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
    }
    return u == u'(' || u == u'[' || u == 0x00AB || u == u'"' || u == u'\'';
}

bool fermeUneMention(QChar c) {
    if (c.isSurrogate() || c == QLatin1Char('_'))
        return false;
    // Letters, marks, digits and the underscore prolong a name: "@Ana" is found in "@Ana, oui" but
    // not in "@Anaïs". Marks matter for decomposed text, where an accent follows its letter as a
    // separate character.
    return !(c.isLetter() || c.isMark() || c.isNumber());
}

// Les occurrences comptées de `aiguille` ("@" + nom) : des équivalents
// canoniques se reconnaissent, chaque bout doit être une frontière, et la
// recherche reprend après chaque trouvaille.
std::vector<Plage> plages(const QString& aiguille, const QString& texte) {
    std::vector<Plage> r;
    if (aiguille.isEmpty() || aiguille.size() > texte.size())
        return r;
    const QString cible = aiguille.normalized(QString::NormalizationForm_C);
    const QChar premier = aiguille.front();
    // Une forme équivalente tient au plus en quelques unités de plus.
    const qsizetype longueurMax = 3 * aiguille.size() + 4;
    qsizetype p = 0;
    while (p < texte.size()) {
        p = texte.indexOf(premier, p);
        if (p < 0)
            break;
        qsizetype n = 0;
        for (qsizetype q = p + 1; q <= texte.size() && q - p <= longueurMax; ++q) {
            // Candidates grow one unit at a time and are normalized separately, so n stays a
            // length in the original text. "@Zoé" with a precomposed é takes 4 units, yet matches
            // 5 units where the accent is a combining mark.
            if (QStringView(texte).mid(p, q - p).toString().normalized(QString::NormalizationForm_C) == cible) {
                n = q - p;
                break;
            }
        }
        if (n == 0) {
            ++p;
            continue;
        }
        const bool avant = p == 0 || ouvreUneMention(texte[p - 1]);
        const bool apres = p + n == texte.size() || fermeUneMention(texte[p + n]);
        if (avant && apres)
            r.push_back({p, n});
        // Skips the whole match even when its boundaries were refused, so the ranges returned for
        // one name do not overlap.
        p += std::max<qsizetype>(n, 1);
    }
    return r;
}

qsizetype caracteresPercus(const QString& texte) {
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (f.toNextBoundary() >= 0)
        ++n;
    return n;
}

bool ouvreUneFrappe(QChar c) {
    const char16_t u = c.unicode();
    // Narrower than ouvreUneMention, with no brackets or quotes: typing "(@ma" opens no search,
    // though "(@Marie)" counts once Marie is chosen.
    return u == u' ' || u == u'\t' || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x00A0 || u == 0x202F;
}

}  // namespace

std::optional<Mentions::Mention> Mentions::mention(const QString& texte, qint64 curseur) {
    if (curseur < 0 || curseur > texte.size())
        return std::nullopt;
    // The "@" nearest the cursor decides alone. In "Salut @ma" with the cursor at 9, it stands at
    // 6 after a space, giving debut 6, fin 9 and the query "ma". Spaces do not stop the walk, so a
    // full name can be typed; a query may be empty right after the "@".
    for (qint64 a = curseur - 1; a >= 0; --a) {
        const QChar c = texte[a];
        if (c == QLatin1Char('@')) {
            if (a == 0 || ouvreUneFrappe(texte[a - 1]))
                return Mention{a, curseur, texte.mid(a + 1, curseur - a - 1)};
            return std::nullopt;
        }
        if (c == QLatin1Char('\n'))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Mentions::Mention> CommentairesNote::mentionEnCours(const QString& texte,
                                                                  const QList<MentionDeCommentaire>& choisies) {
    const auto m = Mentions::mention(texte, texte.size());
    if (!m)
        return std::nullopt;
    for (const auto& choisie : choisies) {
        if (choisie.nom.isEmpty())
            continue;
        // Since queries may hold spaces, "@Marie Roy bonjour" would otherwise still count as being
        // typed and keep searching after the pick.
        for (const auto& p : plages(QLatin1Char('@') + choisie.nom, texte))
            if (p.debut == m->debut)
                return std::nullopt;
    }
    return m;
}

QString CommentairesNote::poserLaMention(const QString& texte, const Mentions::Mention& mention, const QString& nom) {
    if (mention.debut < 0 || mention.fin < mention.debut || mention.fin > texte.size())
        return texte;
    // "Salut @ma" with the name "Marie Roy" becomes "Salut @Marie Roy "; text after the cursor is
    // kept.
    return texte.left(mention.debut) + QLatin1Char('@') + nom + QLatin1Char(' ') + texte.mid(mention.fin);
}

QStringList CommentairesNote::mentionsAEnvoyer(const QString& texte, const QList<MentionDeCommentaire>& choisies) {
    QStringList cles;
    for (const auto& c : choisies) {
        if (c.cle.isEmpty() || c.nom.isEmpty() || cles.contains(c.cle))
            continue;
        if (plages(QLatin1Char('@') + c.nom, texte).empty())
            continue;
        // A key is added once, and refused entries do not count towards mentionsMax.
        cles.append(c.cle);
        if (cles.size() == mentionsMax)
            break;
    }
    return cles;
}

QList<SegmentDeCommentaire> CommentairesNote::segments(const QString& texte,
                                                       const QList<MentionDeCommentaire>& mentions) {
    QStringList noms;
    for (const auto& m : mentions)
        if (!m.nom.isEmpty() && !noms.contains(m.nom))
            noms.append(m.nom);
    // Longest names first, counted in perceived characters: "@Marie Roy" must claim its range
    // before "@Marie", which also matches there because a space closes it.
    std::stable_sort(noms.begin(), noms.end(),
                     [](const QString& a, const QString& b) { return caracteresPercus(a) > caracteresPercus(b); });
    std::vector<Plage> acceptees;
    for (const auto& nom : noms)
        for (const auto& p : plages(QLatin1Char('@') + nom, texte)) {
            const bool libre = std::none_of(acceptees.begin(), acceptees.end(), [&](const Plage& a) {
                // Overlap test on half-open ranges; two that merely touch are both kept.
                return p.debut < a.debut + a.longueur && a.debut < p.debut + p.longueur;
            });
            if (libre)
                acceptees.push_back(p);
        }
    if (acceptees.empty()) {
        if (texte.isEmpty())
            return {};
        return {SegmentDeCommentaire{texte, false}};
    }
    // Ranges were accepted by name length, while the cutting below needs them in text order.
    std::sort(acceptees.begin(), acceptees.end(), [](const Plage& a, const Plage& b) { return a.debut < b.debut; });
    QList<SegmentDeCommentaire> r;
    // Everything before emis has been output, so the pieces joined together give the text back:
    // "Oui @Ana !" yields "Oui ", the mention "@Ana", then " !".
    qsizetype emis = 0;
    for (const auto& a : acceptees) {
        if (a.debut > emis)
            r.append({texte.mid(emis, a.debut - emis), false});
        r.append({texte.mid(a.debut, a.longueur), true});
        emis = a.debut + a.longueur;
    }
    if (emis < texte.size())
        r.append({texte.mid(emis), false});
    return r;
}
