// La restauration d'un texte anonymisé :
//   cmake --build <dossier Release> --target bench_restauration && <dossier>/bench/bench_restauration [tours]
// Un texte de 1 Mio portant 10 000 jetons (écritures exactes, reformatées,
// entre crochets, quelques inconnus) et une table de 5 000 rangées ; à côté,
// un seul passage de QRegularExpression::globalMatch du motif tolérant sur le
// même texte, dans le même tour. Médianes, et leur rapport (visé : au plus 2).

#include "Core/NotesCollab/Anonymiseur.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The benchmark builds one large text of tokens and one CSV table from plain index arithmetic, so
// each run works on the same input. Each round then times Anonymiseur::restaurer on that pair,
// followed at once by a bare scan of the same text with the tolerant pattern. The table and the
// text must agree on how an index becomes a type, digits and bracket style, otherwise tokens meant
// to be known would match no row. Medians of both series give the printed ratio.
constexpr int rangees = 5000;
constexpr int jetons = 10000;
constexpr qsizetype taille = 1024 * 1024;

// Unsigned multiplication wraps modulo 2^32 and the factor is odd, so distinct indexes give
// distinct digits: 0 gives 00000000, 1 gives 9e3779b1.
QString chiffres(int i) {
    return QStringLiteral("%1").arg(uint(i) * 2654435761u, 8, 16, QLatin1Char('0'));
}

QString genre(int i) {
    static const char* const genres[] = {"nom", "ville", "courriel", "telephone", "societe"};
    return QString::fromLatin1(genres[i % 5]);
}

QString table() {
    QString t = QStringLiteral("jeton,valeur,type\n");
    // Rows 0, 4, 8 and so on use double square brackets, the others angle brackets; jeton()
    // repeats this rule. The value holds a comma, hence its quotes.
    for (int i = 0; i < rangees; ++i) {
        const QString jeton = i % 4 ? u'<' + genre(i) + u':' + chiffres(i) + u'>'
                                    : u"[["_qs + genre(i) + u':' + chiffres(i) + u"]]"_qs;
        t += jeton + u",\"Valeur, n° "_qs + QString::number(i) + u"\","_qs + genre(i) + u'\n';
    }
    return t;
}

// Un jeton sur vingt est inconnu de la table (cinquante écritures qui reviennent).
QString jeton(int n) {
    if (n % 20 == 7) {
        const int k = n % 50;
        // The type age and indexes from 100000 up appear in no row, so these tokens stay
        // unresolved.
        return u"<age:"_qs + chiffres(100000 + k) + u'>';
    }
    // 7 shares no factor with 5000, so the rows come up scattered and repeat only after 5000
    // tokens. Token 5000 returns to row 0 but in form 2, where token 0 used form 0.
    const int i = (n * 7) % rangees;
    const QString g = genre(i), h = chiffres(i);
    const bool crochets = i % 4 == 0;
    switch (n % 3) {
    case 0:
        return crochets ? u"[["_qs + g + u':' + h + u"]]"_qs : u'<' + g + u':' + h + u'>';
    case 1:
        return crochets ? u"[[ "_qs + g.toUpper() + u" : "_qs + h.toUpper() + u" ]]"_qs
                        : u"< "_qs + g + u" : "_qs + h.toUpper() + u" >"_qs;
    default:
        return crochets ? u"[["_qs + g + u" :"_qs + h + u"]]"_qs : u'<' + g.toUpper() + u':' + h + u"\n>"_qs;
    }
}

QString texte() {
    const QString phrase = u"Le compte rendu de la réunion (ordre du jour : budget, <br> et suites) : "_qs;
    QString t;
    t.reserve(taille + 256);
    // Rounded up: (1048576 + 9999) / 10000 gives slots of 105 characters, hence 1,050,000 in all.
    const qsizetype entre = (taille + jetons - 1) / jetons;
    for (int n = 0; n < jetons; ++n) {
        const qsizetype fin = (n + 1) * entre;
        const QString j = jeton(n);
        // The filler stops where token and space end exactly on the slot boundary; left() cuts the
        // last phrase to fit.
        while (t.size() + j.size() + 1 < fin)
            t += phrase.left(fin - t.size() - j.size() - 1);
        t += j + u' ';
    }
    return t;
}

// Sorts its own copy. An even count yields the upper middle value, and the list must not be empty.
double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument reads as 0 and is raised to 1, so the medians have at least one
    // value.
    const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const QString t = texte();
    const QString csv = table();
    const QRegularExpression& motif = Anonymiseur::motifTolerant();

    std::vector<double> restaurations, passages;
    qint64 restaures = 0, nonResolus = 0, trouves = 0;
    for (int tour = 0; tour < tours; ++tour) {
        QElapsedTimer chrono;
        chrono.start();
        const Anonymiseur::Restauration r = Anonymiseur::restaurer(t, csv);
        restaurations.push_back(chrono.nsecsElapsed() / 1e6);
        restaures = r.restaures;
        nonResolus = r.nonResolus.size();

        chrono.restart();
        qint64 n = 0, somme = 0;
        auto it = motif.globalMatch(t);
        // Matches are produced as the iterator advances, so the loop belongs inside the timed
        // span.
        while (it.hasNext()) {
            const auto m = it.next();
            somme += m.capturedStart();
            ++n;
        }
        passages.push_back(chrono.nsecsElapsed() / 1e6);
        // The sum of positions is not negative, so this adds 0; it only keeps the loop's work in
        // use.
        trouves = n + (somme < 0);
    }
    const double a = mediane(restaurations), b = mediane(passages);
    std::printf("texte %lld caractères (%lld octets UTF-8), %d rangées, %lld jetons trouvés\n",
                static_cast<long long>(t.size()), static_cast<long long>(t.toUtf8().size()), rangees,
                static_cast<long long>(trouves));
    std::printf("restaurés %lld, non résolus %lld écritures\n", static_cast<long long>(restaures),
                static_cast<long long>(nonResolus));
    std::printf("restaurer %.2f ms, globalMatch %.2f ms, rapport %.2f (visé au plus 2), %d tours\n", a, b, a / b,
                tours);
    return 0;
}
