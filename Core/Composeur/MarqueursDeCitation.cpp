/*
 * Writes a citation as a text marker and cuts a text back into plain pieces and citations. Both
 * the cutting and the round-trip check read with the pattern of `CitationToken`.
 */
#include "Core/Composeur/MarqueursDeCitation.h"

#include "Core/Modeles/NotesCollab/CitationToken.h"

namespace MarqueursDeCitation {

QString ecrire(const QString& slug, const QString& ref) {
    return u"[[kb:"_qs + slug + u':' + ref + u"]]"_qs;
}

bool seRelit(const QString& slug, const QString& ref) {
    if (slug.isEmpty() || ref.isEmpty())
        return false;
    const QString marqueur = ecrire(slug, ref);
    const auto m = CitationToken::motif().match(marqueur);
    // The fields are compared too: slug "a:b" with ref "c" writes "[[kb:a:b:c]]", which cannot be
    // told from slug "a" with ref "b:c".
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == marqueur.size() &&
           m.captured(1) == slug && m.captured(2) == ref;
}

QList<Morceau> decouper(QStringView texte) {
    QList<Morceau> r;
    qsizetype p = 0;
    for (auto it = CitationToken::motif().globalMatch(texte); it.hasNext();) {
        const auto m = it.next();
        // Two markers side by side leave no gap, hence no empty piece.
        if (m.capturedStart() > p)
            r << Morceau{texte.mid(p, m.capturedStart() - p).toString(), {}, {}, false};
        r << Morceau{{}, m.captured(1), m.captured(2), true};
        p = m.capturedEnd();
    }
    if (p < texte.size())
        r << Morceau{texte.mid(p).toString(), {}, {}, false};
    return r;
}

}  // namespace MarqueursDeCitation
