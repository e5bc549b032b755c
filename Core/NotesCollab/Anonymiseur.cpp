#include "Core/NotesCollab/Anonymiseur.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <optional>
#include <vector>

namespace {

bool blanc(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView rogner(QStringView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && blanc(s[a]))
        ++a;
    while (b > a && blanc(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// Un blanc au sens du motif tolérant (\s selon les propriétés Unicode).
bool espace(QChar c) {
    return c.isSpace() || c.unicode() == 0x180E;
}

// La clé d'un jeton dans `cle` : son libellé et ses chiffres, en minuscules.
void poserCle(QString& cle, QStringView libelle, QStringView chiffres) {
    cle.resize(0);
    cle.append(libelle).append(QLatin1Char(':')).append(chiffres);
    bool ascii = true;
    for (QChar& c : cle) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 0x20));
    }
    if (!ascii)
        cle = std::move(cle).toLower();
}

QString cle(QStringView libelle, QStringView chiffres) {
    QString c;
    c.reserve(libelle.size() + 1 + chiffres.size());
    poserCle(c, libelle, chiffres);
    return c;
}

// La clé d'un jeton reconnu dans `texte` : son libellé rogné et ses chiffres.
void poserCleDe(QString& cle, QStringView texte, const QRegularExpressionMatch& m) {
    const bool chevrons = texte[m.capturedStart()] == QLatin1Char('<');
    const int libelle = chevrons ? 1 : 3;
    poserCle(cle, rogner(texte.mid(m.capturedStart(libelle), m.capturedLength(libelle))),
             texte.mid(m.capturedStart(libelle + 1), 8));
}

struct JetonStrict {
    QStringView libelle;
    QStringView chiffres;
};

// Un jeton bien formé : « <libellé:chiffres> » ou « [[libellé:chiffres]] », le
// libellé de 1 à 30 caractères, 8 chiffres hexadécimaux en minuscules ; un
// saut de ligne final est admis.
std::optional<JetonStrict> jetonStrict(QStringView s) {
    if (s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    const bool chevrons = s.startsWith(QLatin1Char('<'));
    if (!chevrons && !s.startsWith(QLatin1String("[[")))
        return std::nullopt;
    const qsizetype ouverture = chevrons ? 1 : 2;
    const QLatin1String fin = chevrons ? QLatin1String(">") : QLatin1String("]]");
    if (s.size() < ouverture + 1 + 1 + 8 + fin.size() || !s.endsWith(fin))
        return std::nullopt;
    const qsizetype deuxPoints = s.size() - fin.size() - 9;
    if (s[deuxPoints] != QLatin1Char(':'))
        return std::nullopt;
    const QStringView chiffres = s.mid(deuxPoints + 1, 8);
    for (const QChar c : chiffres)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return std::nullopt;
    const QStringView libelle = s.mid(ouverture, deuxPoints - ouverture);
    const QChar ouvrant = chevrons ? QLatin1Char('<') : QLatin1Char('[');
    const QChar fermant = chevrons ? QLatin1Char('>') : QLatin1Char(']');
    qsizetype caracteres = 0;
    for (qsizetype i = 0; i < libelle.size(); ++i) {
        const QChar c = libelle[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char(':') || c == ouvrant || c == fermant)
            return std::nullopt;
        if (!(c.isLowSurrogate() && i > 0 && libelle[i - 1].isHighSurrogate()))
            ++caracteres;
    }
    if (caracteres < 1 || caracteres > 30)
        return std::nullopt;
    return JetonStrict{libelle, chiffres};
}

// La clé d'un jeton bien formé, celle que le motif tolérant lui donnerait :
// ses blancs de bord vont au motif (tous blancs : le dernier reste au libellé).
QString cleDe(const JetonStrict& j) {
    const QStringView l = j.libelle;
    qsizetype a = 0, b = l.size();
    while (a < b && espace(l[a]))
        ++a;
    while (b > a && espace(l[b - 1]))
        --b;
    return cle(rogner(a < b ? l.mid(a, b - a) : l.last(1)), j.chiffres);
}

// Une rangée lue : ses cellules, valables le temps de l'appel.
struct RangeeLue {
    const QString* cellules;
    qsizetype nombre;
    const QString& operator[](qsizetype i) const { return cellules[i]; }
};

// Les rangées du CSV une à une. Les cellules gardent leur place d'une rangée à
// l'autre : une cellule que l'appelé ne garde pas ne coûte pas d'allocation.
template <typename F>
void pourChaqueRangee(const QString& csv, F&& rangeeLue) {
    std::vector<QString> cellules(1);
    qsizetype nombre = 0;  // les cellules finies de la rangée
    auto finirCellule = [&] {
        ++nombre;
        if (qsizetype(cellules.size()) <= nombre)
            cellules.emplace_back();
        cellules[nombre].resize(0);
    };
    auto finirRangee = [&] {
        finirCellule();
        if (!(nombre == 1 && cellules[0].isEmpty()))
            rangeeLue(RangeeLue{cellules.data(), nombre});
        nombre = 0;
        cellules[0].resize(0);
    };
    bool guillemets = false;
    const QStringView tout(csv);
    const qsizetype n = tout.size();
    auto special = [&guillemets](QChar c) {
        if (guillemets)
            return c == QLatin1Char('"');
        return c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    };
    for (qsizetype i = 0; i < n; ++i) {
        QString& cellule = cellules[nombre];
        // Les caractères ordinaires vont à la cellule d'un bloc.
        qsizetype j = i;
        while (j < n && !special(tout[j]))
            ++j;
        if (j > i) {
            cellule.append(tout.mid(i, j - i));
            i = j;
            if (i == n)
                break;
        }
        const QChar c = tout[i];
        if (guillemets) {
            if (i + 1 < n && tout[i + 1] == QLatin1Char('"')) {
                cellule += QLatin1Char('"');
                ++i;
            } else {
                guillemets = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (cellule.isEmpty())
                guillemets = true;
            else
                cellule += c;
        } else if (c == QLatin1Char(',')) {
            finirCellule();
        } else if (c == QLatin1Char('\n')) {
            finirRangee();
        }
    }
    if (!cellules[nombre].isEmpty() || nombre > 0)
        finirRangee();
}

// Les rangées utilisables : leur jeton rogné, bien formé, et la rangée.
template <typename F>
void pourChaqueLigne(const QString& csv, F&& ligneLue) {
    pourChaqueRangee(csv, [&](const RangeeLue& rangee) {
        if (rangee.nombre < 2)
            return;
        const QStringView jeton = rogner(rangee[0]);
        if (jeton.isEmpty() || (jeton.size() == 5 && jeton.compare(QLatin1String("jeton"), Qt::CaseInsensitive) == 0))
            return;
        if (const auto j = jetonStrict(jeton))
            ligneLue(jeton, *j, rangee);
    });
}

}  // namespace

const QRegularExpression& Anonymiseur::motifTolerant() {
    static const QRegularExpression motif(
        QStringLiteral(
            R"((?:<\s*([^<>:\n]{1,30}?)\s*:\s*([0-9a-fA-F]{8})\s*>|\[\[\s*([^\[\]:\n]{1,30}?)\s*:\s*([0-9a-fA-F]{8})\s*\]\]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return motif;
}

QList<QStringList> Anonymiseur::csvLignes(const QString& csv) {
    QList<QStringList> lignes;
    pourChaqueRangee(csv, [&](const RangeeLue& rangee) {
        QStringList l;
        l.reserve(rangee.nombre);
        for (qsizetype i = 0; i < rangee.nombre; ++i)
            l.append(rangee[i]);
        lignes.append(l);
    });
    return lignes;
}

QList<Anonymiseur::Ligne> Anonymiseur::lignesDeTable(const QString& csv) {
    QList<Ligne> r;
    pourChaqueLigne(csv, [&](QStringView jeton, const JetonStrict&, const RangeeLue& rangee) {
        r.append({jeton.toString(), rangee[1], rangee.nombre > 2 ? rangee[2] : QString()});
    });
    return r;
}

Anonymiseur::Restauration Anonymiseur::restaurer(const QString& texte, const QString& table) {
    QHash<QString, QString> valeurs;
    valeurs.reserve(table.count(QLatin1Char('\n')) + 1);
    pourChaqueLigne(table, [&](QStringView, const JetonStrict& j, const RangeeLue& rangee) {
        valeurs.insert(cleDe(j), rangee[1]);
    });
    Restauration r;
    r.texte.reserve(texte.size());
    QSet<QStringView> vus;
    QString cleLue;
    cleLue.reserve(64);
    qsizetype copie = 0;
    auto it = motifTolerant().globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        r.texte += QStringView(texte).mid(copie, m.capturedStart() - copie);
        poserCleDe(cleLue, texte, m);
        const auto v = valeurs.constFind(cleLue);
        if (v != valeurs.cend()) {
            r.texte += *v;
            ++r.restaures;
        } else {
            // La vue tient dans `texte`, qui dure autant que l'appel.
            const QStringView ecrit = QStringView(texte).mid(m.capturedStart(), m.capturedLength());
            r.texte += ecrit;
            if (!vus.contains(ecrit)) {
                vus.insert(ecrit);
                r.nonResolus.append(ecrit.toString());
            }
        }
        copie = m.capturedEnd();
    }
    r.texte += QStringView(texte).mid(copie);
    return r;
}
