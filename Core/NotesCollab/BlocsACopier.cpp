/*
 * Splits a Markdown answer into ordinary text and blocks to copy, the latter being fenced blocks
 * whose info string starts with "a-copier". decouper reads line by line, gathers ordinary lines
 * until a copyable fence appears, then collects that block's content up to its closing fence.
 * Other fenced blocks stay whole inside the ordinary text, so an "a-copier" fence quoted in one of
 * them is not extracted.
 */
#include "Core/NotesCollab/BlocsACopier.h"

#include <QtCore/QStringList>

namespace {

struct Ouverture {
    int retrait = 0;
    QChar car;
    qsizetype longueur = 0;
    QString info;
};

bool espaceOuTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool estBlanche(const QString& ligne) {
    return std::all_of(ligne.begin(), ligne.end(), espaceOuTab);
}

QString couper(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && espaceOuTab(s[a]))
        ++a;
    while (b > a && espaceOuTab(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// "  ````a-copier Lettre" gives retrait 2, longueur 4 and info "a-copier Lettre". Four leading
// spaces or a leading tab rule out a fence.
std::optional<Ouverture> ouverture(const QString& ligne) {
    qsizetype i = 0;
    while (i < ligne.size() && ligne[i] == QLatin1Char(' '))
        ++i;
    if (i >= ligne.size() || i > 3)
        return std::nullopt;
    const QChar c = ligne[i];
    if (c != QLatin1Char('`') && c != QLatin1Char('~'))
        return std::nullopt;
    qsizetype j = i;
    while (j < ligne.size() && ligne[j] == c)
        ++j;
    if (j - i < 3)
        return std::nullopt;
    return Ouverture{static_cast<int>(i), c, j - i, ligne.mid(j)};
}

bool fermeLeBloc(const QString& ligne, QChar car, qsizetype longueur) {
    qsizetype i = 0;
    while (i < ligne.size() && ligne[i] == QLatin1Char(' ') && i < 4)
        ++i;
    if (i > 3 || i >= ligne.size() || ligne[i] != car)
        return false;
    qsizetype j = i;
    while (j < ligne.size() && ligne[j] == car)
        ++j;
    // A block opened with four marks is not closed by three, which lets it contain shorter fences;
    // five would close it.
    if (j - i < std::max<qsizetype>(longueur, 3))
        return false;
    for (; j < ligne.size(); ++j)
        if (!espaceOuTab(ligne[j]))
            return false;
    return true;
}

QString retirerRetrait(const QString& ligne, int n) {
    qsizetype i = 0;
    // Removes at most the opening fence's indent: with n = 2, four leading spaces leave two and a
    // single one leaves none.
    while (i < n && i < ligne.size() && ligne[i] == QLatin1Char(' '))
        ++i;
    return ligne.mid(i);
}

}  // namespace

// Two levels of optional: the outer one is empty when the block is not copyable, the inner one
// when it has no title. "A-Copier  Lettre" gives "Lettre".
std::optional<std::optional<QString>> BlocsACopier::blocACopier(const QString& info) {
    const QString coupe = couper(info);
    qsizetype fin = 0;
    while (fin < coupe.size() && !espaceOuTab(coupe[fin]))
        ++fin;
    if (coupe.left(fin).toLower() != QLatin1String("a-copier"))
        return std::nullopt;
    const QString titre = couper(coupe.mid(fin));
    if (titre.isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(titre);
}

QList<SegmentDeReponse> BlocsACopier::decouper(const QString& markdown) {
    QString texte = markdown;
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    QList<SegmentDeReponse> segments;
    QStringList enAttente;
    auto vider = [&] {
        // Pending lines that are all blank yield no segment, so empty lines between two copyable
        // blocks disappear.
        if (!std::all_of(enAttente.begin(), enAttente.end(), estBlanche))
            segments.append(SegmentDeReponse::simple(enAttente.join(QLatin1Char('\n'))));
        enAttente.clear();
    };
    std::optional<std::pair<QChar, qsizetype>> etrangere;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString& ligne = lignes[i];
        if (etrangere) {
            enAttente.append(ligne);
            if (fermeLeBloc(ligne, etrangere->first, etrangere->second))
                etrangere.reset();
            continue;
        }
        const auto o = ouverture(ligne);
        // A backtick fence cannot have a backtick in its info: "```x```" on one line is inline
        // code and opens nothing.
        if (!o || (o->car == QLatin1Char('`') && o->info.contains(QLatin1Char('`')))) {
            enAttente.append(ligne);
            continue;
        }
        const auto copiable = blocACopier(o->info);
        if (!copiable) {
            enAttente.append(ligne);
            etrangere = std::pair{o->car, o->longueur};
            continue;
        }
        // Emits the text gathered so far first, to keep segments in document order.
        vider();
        QStringList contenu;
        ++i;
        // Stops on the closing fence, which the outer loop then steps over. An unclosed block runs
        // to the end of the text.
        for (; i < lignes.size() && !fermeLeBloc(lignes[i], o->car, o->longueur); ++i)
            contenu.append(retirerRetrait(lignes[i], o->retrait));
        segments.append(SegmentDeReponse::aCopier(*copiable, contenu.join(QLatin1Char('\n'))));
    }
    vider();
    return segments;
}
