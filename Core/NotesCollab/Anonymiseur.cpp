#include "Core/NotesCollab/Anonymiseur.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace {

const QRegularExpression& motifStrict() {
    static const QRegularExpression motif(
        QStringLiteral(R"(^(?:<[^<>:\n]{1,30}:[0-9a-f]{8}>|\[\[[^\[\]:\n]{1,30}:[0-9a-f]{8}\]\])$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    return motif;
}

const QRegularExpression& motifTolerant() {
    static const QRegularExpression motif(
        QStringLiteral(
            R"((?:<\s*([^<>:\n]{1,30}?)\s*:\s*([0-9a-fA-F]{8})\s*>|\[\[\s*([^\[\]:\n]{1,30}?)\s*:\s*([0-9a-fA-F]{8})\s*\]\]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    return motif;
}

QString rogner(const QString& s) {
    qsizetype a = 0, b = s.size();
    auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (a < b && blanc(s[a]))
        ++a;
    while (b > a && blanc(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

QString cleDe(const QRegularExpressionMatch& m) {
    const QString libelle = m.hasCaptured(1) ? m.captured(1) : m.captured(3);
    const QString chiffres = m.hasCaptured(2) ? m.captured(2) : m.captured(4);
    return rogner(libelle).toLower() + QLatin1Char(':') + chiffres.toLower();
}

}  // namespace

QList<QStringList> Anonymiseur::csvLignes(const QString& csv) {
    QList<QStringList> lignes;
    QStringList rangee;
    QString cellule;
    bool guillemets = false;
    auto finirRangee = [&] {
        rangee.append(cellule);
        cellule.clear();
        if (!(rangee.size() == 1 && rangee.front().isEmpty()))
            lignes.append(rangee);
        rangee.clear();
    };
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (guillemets) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < csv.size() && csv[i + 1] == QLatin1Char('"')) {
                    cellule += QLatin1Char('"');
                    ++i;
                } else {
                    guillemets = false;
                }
            } else {
                cellule += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && cellule.isEmpty())
            guillemets = true;
        else if (c == QLatin1Char(',')) {
            rangee.append(cellule);
            cellule.clear();
        } else if (c == QLatin1Char('\n'))
            finirRangee();
        else if (c != QLatin1Char('\r'))
            cellule += c;
    }
    if (!cellule.isEmpty() || !rangee.isEmpty())
        finirRangee();
    return lignes;
}

QList<Anonymiseur::Ligne> Anonymiseur::lignesDeTable(const QString& csv) {
    QList<Ligne> r;
    for (const auto& rangee : csvLignes(csv)) {
        const QString jeton = rogner(rangee.value(0));
        if (jeton.isEmpty() || rangee.size() < 2 || jeton.toLower() == QLatin1String("jeton"))
            continue;
        if (!motifStrict().match(jeton).hasMatch())
            continue;
        r.append({jeton, rangee[1], rangee.size() > 2 ? rangee[2] : QString()});
    }
    return r;
}

Anonymiseur::Restauration Anonymiseur::restaurer(const QString& texte, const QString& table) {
    QHash<QString, QString> valeurs;
    for (const auto& l : lignesDeTable(table)) {
        const auto m = motifTolerant().match(l.jeton);
        if (m.hasMatch())
            valeurs.insert(cleDe(m), l.valeur);
    }
    Restauration r;
    qsizetype copie = 0;
    auto it = motifTolerant().globalMatch(texte);
    while (it.hasNext()) {
        const auto m = it.next();
        r.texte += QStringView(texte).mid(copie, m.capturedStart() - copie);
        const auto v = valeurs.constFind(cleDe(m));
        if (v != valeurs.cend()) {
            r.texte += *v;
            ++r.restaures;
        } else {
            r.texte += m.captured();
            if (!r.nonResolus.contains(m.captured()))
                r.nonResolus.append(m.captured());
        }
        copie = m.capturedEnd();
    }
    r.texte += QStringView(texte).mid(copie);
    return r;
}
