/*
 * Cleans base names and references, then decides how a source is labelled and what opening it
 * leads to. Everything rests on one trimming rule, so a value made only of blanks counts as
 * absent. Bases whose trimmed slug starts with the personal notes prefix open a note, the others a
 * web address.
 */
#include "Core/Modeles/Recherche/SourceKb.h"

#include "Core/Modeles/Texte/Hachage.h"

#include <QtCore/QRegularExpression>

// Wider than QString::trimmed, which leaves the zero-width characters U+200B and U+FEFF in place.
bool estBlancCoupe(QChar u) {
    const char16_t c = u.unicode();
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200B) || c == 0x20 || c == 0x85 || c == 0xA0 ||
           c == 0x202F || c == 0x3000 || c == 0xFEFF;
}

QString blancsCoupes(QStringView texte) {
    qsizetype a = 0, b = texte.size();
    while (a < b && estBlancCoupe(texte[a]))
        ++a;
    while (b > a && estBlancCoupe(texte[b - 1]))
        --b;
    return texte.mid(a, b - a).toString();
}

bool estBaseDeNotesPersonnelles(QStringView slug) {
    return blancsCoupes(slug).startsWith(u"mes-notes-"_qs);
}

QString SourceKb::id() const {
    return QString::number(n) + u'/' + knowledgeBase + u'/' + document;
}

// A blank documentId doesn't end the search: "  " followed by externalId " x7 " gives "x7".
std::optional<QString> SourceKb::reference() const {
    for (const auto& r : {documentId, externalId}) {
        if (!r)
            continue;
        const QString t = blancsCoupes(*r);
        if (!t.isEmpty())
            return t;
    }
    return std::nullopt;
}

size_t qHash(const SourceKb& s, size_t graine) {
    return Hachage::champs(graine, s.n, s.knowledgeBase, s.knowledgeBaseName, s.document, s.sourceUrl, s.score,
                           s.documentId, s.externalId, s.extrait);
}

QString libelleDeBase(QStringView slug, const std::optional<QString>& nom) {
    const QString s = blancsCoupes(slug);
    if (nom) {
        const QString n = blancsCoupes(*nom);
        // A name that merely repeats the slug counts as no name, so a personal base still gets its
        // friendly label below.
        if (!n.isEmpty() && n != s)
            return n;
    }
    if (estBaseDeNotesPersonnelles(s))
        return u"Mes notes"_qs;
    return s;
}

std::optional<CibleRessource> cibleRessource(QStringView knowledgeBase, const std::optional<QString>& documentId,
                                             const std::optional<QString>& sourceUrl) {
    // A personal base never falls back to the source address: without a document identifier there
    // is no target.
    if (estBaseDeNotesPersonnelles(knowledgeBase)) {
        const QString id = blancsCoupes(documentId.value_or(QString()));
        if (id.isEmpty())
            return std::nullopt;
        return CibleRessource{CibleRessource::Note{id}};
    }
    // Only http and https may open, in either letter case; a file: address gives no target.
    static const QRegularExpression web(u"^https?://"_qs, QRegularExpression::CaseInsensitiveOption);
    const QString adresse = blancsCoupes(sourceUrl.value_or(QString()));
    if (!web.match(adresse).hasMatch())
        return std::nullopt;
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return CibleRessource{CibleRessource::Document{url}};
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(SourceKb)
