/*
 * Builds a note's Markdown source from its title and body, takes the body back out, and swaps the
 * title heading. The source always starts with "# title", and the two reading functions look for
 * that heading on the first non-blank line alone. They drop it only when it matches a known title,
 * so any other heading stays part of the body. The remaining functions turn a save state, a date,
 * a folder path, an icon or a duration into display values.
 */
#include "Core/Modeles/Notes/SourceDeNote.h"

#include "Core/Apparence/Format.h"
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>

#include <unicode/uchar.h>

#include <cmath>

namespace {

using Caracteres::equivalents;
using Caracteres::estBlancOuFinDeLigne;

QString rognerS(QStringView t) {
    return Caracteres::sansBlancs(t).toString();
}
QString rognerN(QStringView t) {
    return Caracteres::sansBlancsNiFinsDeLigne(t).toString();
}
// Also strips U+FEFF, mixed in any order with blanks and line ends, at both ends.
QString rognerNB(QStringView t) {
    qsizetype a = 0, b = t.size();
    const auto dans = [](QChar u) { return u == QChar(0xFEFF) || estBlancOuFinDeLigne(u.unicode()); };
    while (a < b && dans(t[a]))
        ++a;
    while (b > a && dans(t[b - 1]))
        --b;
    return t.mid(a, b - a).toString();
}

QString versTexte(qint64 n) {
    return QString::number(n);
}

}  // namespace

QString sourceDeNote(const QString& titre, const QString& corps) {
    QString t = rognerS(titre);
    if (t.isEmpty())
        t = u"Sans titre"_qs;
    // Works on a view, so trimming copies nothing. Leading spaces are kept because they can carry
    // Markdown indentation; only line feeds go. At the end, "a\r\n\n" loses its last line feed and
    // stops at "a\r\n".
    QStringView b = corps;
    // "\r\n" est un seul caractère : il n'est retiré à aucun bout.
    while (!b.isEmpty() && b.front() == u'\n')
        b = b.mid(1);
    while (!b.isEmpty()) {
        const QChar u = b.back();
        if (u == u'\n' && b.size() >= 2 && b[b.size() - 2] == u'\r')
            break;
        if (u != u'\n' && u != u' ' && u != u'\t')
            break;
        b.chop(1);
    }
    if (b.isEmpty())
        return u"# "_qs + t + u'\n';
    // Une seule allocation : le corps d'une note peut peser plusieurs mégaoctets.
    QString source;
    // The 5 extra units are "# " (2), the blank line (2) and the final line feed (1).
    source.reserve(t.size() + b.size() + 5);
    source.append(u"# ").append(t).append(u"\n\n").append(b).append(u'\n');
    return source;
}

// With the title "Plan", "# Plan\n\nTexte" gives "Texte". With another title the heading is the
// user's own text, and the whole source comes back trimmed.
QString corpsDeNote(const QString& source, const QString& titre) {
    const QStringList lignes = source.split(u'\n');
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString l = rognerS(lignes[i]);
        if (l.isEmpty())
            continue;
        if (l.startsWith(u"# "_qs) || l.startsWith(u"#\t"_qs)) {
            if (equivalents(rognerS(QStringView(l).mid(1)), rognerS(titre)))
                return rognerN(lignes.mid(i + 1).join(u'\n'));
        }
        break;
    }
    return rognerN(source);
}

// Drops the heading if it carries the new or the old title, then rebuilds the source. From "#
// A\n\nx", new title B and old title A give "# B\n\nx\n". Accepting the new title too means a
// repeated call does not stack a second heading.
QString retitrerSource(const QString& source, const QString& titre, const QString& ancien) {
    const QStringList lignes = source.split(u'\n');
    // A source with nothing but blank lines keeps this value, so the body is empty and the heading
    // stands alone.
    qsizetype debut = lignes.size();
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString l = rognerNB(lignes[i]);
        if (l.isEmpty())
            continue;
        debut = i;
        if (l.size() >= 2 && l[0] == u'#' && (l[1].isSpace() || l[1] == QChar(0xFEFF))) {
            const QString h = rognerNB(QStringView(l).mid(1));
            if (equivalents(h, rognerNB(titre)) || equivalents(h, rognerNB(ancien)))
                debut = i + 1;
        }
        break;
    }
    return sourceDeNote(titre, rognerNB(lignes.mid(debut).join(u'\n')));
}

// "Sans titre", which sourceDeNote writes for an empty title, counts as no title here, whatever
// its case.
bool estSansTitre(const QString& titre) {
    const QString t = rognerS(titre).toLower();
    return t.isEmpty() || t == u"nouvelle note" || t == u"sans titre";
}

QString detailEtatNote(EtatNote etat, const std::optional<QString>& quand) {
    switch (etat) {
        case EtatNote::modifie:
            return u"Modifications non enregistrées · elles partent dans un instant"_qs;
        case EtatNote::enregistrement:
            return u"Enregistrement en cours…"_qs;
        case EtatNote::echec:
            return u"Échec de l'enregistrement · un nouvel essai part de lui-même"_qs;
        case EtatNote::propre:
        case EtatNote::enregistre:
            break;
    }
    // Reached by the two saved states only. A missing or unreadable date leaves the short text.
    const QString date = dateLongueNote(quand);
    return date.isEmpty() ? u"Enregistré"_qs : u"Enregistré · dernière modification le "_qs + date;
}

QString dateLongueNote(const std::optional<QString>& texte) {
    const auto d = Format::date(texte);
    if (!d)
        return {};
    // Ten characters made only of numbers and hyphens are a day without a time, so no hour is
    // shown. The walk goes character by character, since one may take several UTF-16 units.
    bool jour = Caracteres::nombreDeCaracteres(*texte) == 10;
    for (qsizetype p = 0; jour && p < texte->size(); p = Caracteres::finDuCaractere(*texte, p))
        jour = texte->at(p) == u'-' || Caracteres::estNombre(*texte, p);
    const QLocale fr(QLocale::French, QLocale::France);
    return fr.toString(d->toLocalTime(), jour ? u"d MMMM yyyy"_qs : u"d MMMM yyyy 'à' HH:mm"_qs);
}

QString etiquetteDossier(const std::optional<QString>& chemin) {
    const QString t = rognerN(chemin.value_or(QString()));
    return t.isEmpty() ? u"Sans dossier"_qs : t;
}

std::optional<QString> iconeNoteValidee(const std::optional<QString>& texte) {
    if (!texte)
        return std::nullopt;
    const QString t = rognerN(*texte);
    if (t.isEmpty() || t.size() > 16 || Caracteres::nombreDeCaracteres(t) != 1)
        return std::nullopt;
    const QList<uint> scalaires = t.toUcs4();
    bool presentation = false;
    for (uint s : scalaires)
        presentation = presentation || u_hasBinaryProperty(static_cast<UChar32>(s), UCHAR_EMOJI_PRESENTATION);
    // Keycaps: U+0031 U+FE0F U+20E3 is accepted although the digit alone has no emoji
    // presentation.
    if (scalaires.size() == 3 && scalaires[1] == 0xFE0F) {
        if (presentation || scalaires[2] == 0x20E3)
            return t;
        return std::nullopt;
    }
    const auto regional = [](uint s) { return s >= 0x1F1E6 && s <= 0x1F1FF; };
    // Two regional indicators make one flag, as U+1F1EB U+1F1F7 for France.
    if (scalaires.size() == 2 && regional(scalaires[0]) && regional(scalaires[1]))
        return t;
    if (presentation)
        return t;
    return std::nullopt;
}

// Rounds to seconds first, then to minutes, and splits hours last, so "60 min" cannot appear: 3599
// s rounds to 60 minutes and gives "1 h". 59.6 gives "1 min", 3900 gives "1 h 05", and a negative
// duration gives "0 s".
QString dureeLisible(double secondes) {
    const qint64 s = std::max<qint64>(static_cast<qint64>(std::round(secondes)), 0);
    if (s < 60)
        return versTexte(s) + u" s"_qs;
    const qint64 m = static_cast<qint64>(std::round(static_cast<double>(s) / 60.0));
    if (m <= 59)
        return versTexte(m) + u" min"_qs;
    const qint64 h = m / 60, r = m % 60;
    if (r == 0)
        return versTexte(h) + u" h"_qs;
    return versTexte(h) + u" h "_qs + QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
}
