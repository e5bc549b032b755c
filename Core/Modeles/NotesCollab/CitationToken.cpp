/*
 * Finds citation tokens in a text and turns them into titled links, and also filters external
 * addresses. morceaux does the cutting and the title lookup, and render only joins its pieces into
 * Markdown; references extracts the bare slug and reference pairs, from which lues builds
 * citations. All of them share the single expression held by motif, so a change to the token
 * syntax belongs there.
 */
#include "Core/Modeles/NotesCollab/CitationToken.h"

#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

namespace CitationToken {

const QRegularExpression& motif() {
    // The slug cannot contain a colon but the reference can: "[[kb:docs:a:b]]" gives "docs" and
    // "a:b". The lazy second group leaves trailing blanks out of the reference, and a closing
    // bracket cannot be part of it.
    static const QRegularExpression m(
        u"\\[\\[\\s*kb:\\s*([A-Za-z0-9._-]+)\\s*:\\s*([^\\]]+?)\\s*\\]\\]"_qs,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return m;
}

namespace {

// Lettres, marques et chiffres gardés ; tout le reste en %XX de ses octets UTF-8.
QString encoderReference(const QString& ref) {
    QString r;
    for (qsizetype i = 0; i < ref.size(); ++i) {
        // A surrogate pair is taken as one code point, since its halves have no valid UTF-8 form
        // when encoded separately.
        const char32_t cp = ref.at(i).isHighSurrogate() && i + 1 < ref.size()
                                ? QChar::surrogateToUcs4(ref.at(i), ref.at(i + 1))
                                : ref.at(i).unicode();
        const qsizetype n = cp > 0xFFFF ? 2 : 1;
        const QString caractere = ref.mid(i, n);
        i += n - 1;
        if (Caracteres::estAlphanumerique(cp)) {
            r += caractere;
            continue;
        }
        // The cast to uchar keeps bytes above 0x7F from becoming negative numbers. "€" has the
        // bytes E2 82 AC and becomes "%E2%82%AC".
        for (const char octet : caractere.toUtf8())
            r += QStringLiteral("%%1").arg(static_cast<uchar>(octet), 2, 16, QLatin1Char('0')).toUpper();
    }
    return r;
}

}  // namespace

QString escape(const QString& texte) {
    // The backslash is itself in the set, so one already present in the text is doubled.
    static const QString speciaux = QStringLiteral("\\`*_{}[]()#+-.!");
    QString r;
    for (QChar c : texte) {
        if (speciaux.contains(c))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

QList<Morceau> morceaux(QStringView texte, const QList<Citation>& citations) {
    QHash<QString, QString> titres;
    for (const auto& c : citations) {
        const QString cle = c.slug + QLatin1Char(':') + c.ref;
        // When several citations share a slug and reference, the first one's title is kept.
        if (!titres.contains(cle))
            titres.insert(cle, c.title);
    }
    QList<Morceau> r;
    qsizetype copie = 0;
    for (auto it = motif().globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        // copie marks the end of the last token, so adjacent tokens leave no empty piece between
        // them. "voir [[kb:docs:p1]]." gives "voir ", the linked title and ".".
        if (m.capturedStart() > copie)
            r << Morceau{texte.mid(copie, m.capturedStart() - copie).toString(), std::nullopt};
        const QString slug = m.captured(1);
        const QString ref = m.captured(2);
        // This lookup is case-sensitive although the expression is not, so the token must spell
        // slug and reference exactly as the citation does.
        const QString titre = titres.value(slug + QLatin1Char(':') + ref, QStringLiteral("Document introuvable"));
        r << Morceau{titre, QStringLiteral("quorel-kb://") + slug + QLatin1Char('/') + encoderReference(ref)};
        copie = m.capturedEnd();
    }
    if (copie < texte.size())
        r << Morceau{texte.mid(copie).toString(), std::nullopt};
    return r;
}

QString render(QStringView texte, const QList<Citation>& citations) {
    QString r;
    // Only titles are escaped, because the text between tokens is already Markdown and must come
    // through unchanged.
    for (const Morceau& m : morceaux(texte, citations))
        r += m.lien ? QLatin1Char('[') + escape(m.texte) + QStringLiteral("](") + *m.lien + QLatin1Char(')') : m.texte;
    return r;
}

QList<Citation> lues(QStringView texte, const QString& titre) {
    QList<Citation> r;
    // A token that appears twice gives two citations.
    for (const auto& ref : references(texte)) {
        Citation c;
        c.slug = ref.slug;
        c.ref = ref.ref;
        c.title = titre;
        r.append(c);
    }
    return r;
}

QList<Reference> references(QStringView texte) {
    // The qualified name is required: the local variable hides the function, and a bare motif()
    // would refer to the variable being declared.
    const QRegularExpression& motif = CitationToken::motif();
    QList<Reference> r;
    if (!motif.isValid())
        return r;
    for (auto it = motif.globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        r.append({m.captured(1), m.captured(2)});
    }
    return r;
}

}  // namespace CitationToken

std::optional<QUrl> safeExternalURL(const std::optional<QString>& texte) {
    if (!texte || texte->isEmpty())
        return std::nullopt;
    const QUrl url(*texte, QUrl::StrictMode);
    // A relative address can be valid for QUrl, so the missing scheme has to be tested separately.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString schema = url.scheme().toLower();
    if (schema != QLatin1String("http") && schema != QLatin1String("https"))
        return std::nullopt;
    return url;
}
