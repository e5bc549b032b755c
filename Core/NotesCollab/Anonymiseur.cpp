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

// La clé d'un jeton reconnu, `ecrit` tel que le motif l'a trouvé. Ses
// deux-points sont les seuls : le libellé est entre l'ouverture et eux, ses
// blancs de bord laissés au motif ; les chiffres sont les 8 d'avant les blancs
// et la fermeture. Un libellé tout blanc : les captures du motif.
void poserCleDe(QString& cle, QStringView ecrit, const QRegularExpressionMatch& m) {
    const bool chevrons = ecrit.front() == QLatin1Char('<');
    const qsizetype bord = chevrons ? 1 : 2;
    const qsizetype deuxPoints = ecrit.indexOf(QLatin1Char(':'));
    qsizetype a = bord, b = deuxPoints;
    while (a < b && espace(ecrit[a]))
        ++a;
    while (b > a && espace(ecrit[b - 1]))
        --b;
    if (a == b) {
        const int libelle = chevrons ? 1 : 3;
        poserCle(cle, rogner(m.capturedView(libelle)), m.capturedView(libelle + 1));
        return;
    }
    qsizetype fin = ecrit.size() - bord;
    while (fin > deuxPoints && espace(ecrit[fin - 1]))
        --fin;
    poserCle(cle, rogner(ecrit.mid(a, b - a)), ecrit.mid(fin - 8, 8));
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
void poserCleDe(QString& cle, const JetonStrict& j) {
    const QStringView l = j.libelle;
    qsizetype a = 0, b = l.size();
    while (a < b && espace(l[a]))
        ++a;
    while (b > a && espace(l[b - 1]))
        --b;
    poserCle(cle, rogner(a < b ? l.mid(a, b - a) : l.last(1)), j.chiffres);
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
    // Les clés et les valeurs mises bout à bout, puis la correspondance sur
    // leurs vues : ni une allocation par rangée, ni une par recherche.
    struct Place {
        qsizetype cle, longueurCle, valeur, longueurValeur;
    };
    std::vector<Place> places;
    QString cles, valeursBrutes;
    QString cleLue;
    cleLue.reserve(64);
    pourChaqueLigne(table, [&](QStringView, const JetonStrict& j, const RangeeLue& rangee) {
        poserCleDe(cleLue, j);
        places.push_back({cles.size(), cleLue.size(), valeursBrutes.size(), rangee[1].size()});
        cles += cleLue;
        valeursBrutes += rangee[1];
    });
    QHash<QStringView, QStringView> valeurs;
    valeurs.reserve(qsizetype(places.size()));
    // Une même clé : la dernière rangée l'emporte.
    for (const Place& p : places)
        valeurs.insert(QStringView(cles).mid(p.cle, p.longueurCle),
                       QStringView(valeursBrutes).mid(p.valeur, p.longueurValeur));
    Restauration r;
    r.texte.reserve(texte.size());
    QSet<QStringView> vus;
    qsizetype copie = 0;
    auto it = motifTolerant().globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype debut = m.capturedStart();
        // La vue tient dans `texte`, qui dure autant que l'appel.
        const QStringView ecrit = QStringView(texte).mid(debut, m.capturedLength());
        r.texte += QStringView(texte).mid(copie, debut - copie);
        copie = debut + ecrit.size();
        poserCleDe(cleLue, ecrit, m);
        const auto v = valeurs.constFind(QStringView(cleLue));
        if (v != valeurs.cend()) {
            r.texte += *v;
            ++r.restaures;
        } else {
            r.texte += ecrit;
            if (!vus.contains(ecrit)) {
                vus.insert(ecrit);
                r.nonResolus.append(ecrit.toString());
            }
        }
    }
    r.texte += QStringView(texte).mid(copie);
    return r;
}
