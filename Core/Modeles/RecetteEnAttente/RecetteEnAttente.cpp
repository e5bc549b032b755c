#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"

#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace RecetteAttente {

QString titreDePastille(QStringView libelle) {
    const QStringView t = Caracteres::sansBlancsNiFinsDeLigne(libelle);
    return u"Recette · "_qs + (t.isEmpty() ? u"Recette"_qs : t.toString());
}

TexteEtRecette duTexte(const QString& texte) {
    static const QRegularExpression balise(
        u"\\[\\[\\s*kb:\\s*_recette\\s*:\\s*([^\\]]+?)\\s*\\]\\] ?"_qs,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    if (!balise.isValid())
        return {texte, std::nullopt};
    const auto premiere = balise.match(texte);
    if (!premiere.hasMatch())
        return {texte, std::nullopt};
    QString reste = texte;
    reste.remove(balise);
    return {reste, Caracteres::sansBlancs(premiere.captured(1)).toString()};
}

std::optional<QString> noteAAncrer(QStringView texte, bool neuve, bool ancree) {
    if (!neuve || ancree)
        return std::nullopt;
    QSet<QString> notes;
    for (const auto& r : CitationToken::references(texte))
        if (estBaseDeNotesPersonnelles(r.slug))
            notes.insert(Caracteres::sansBlancs(r.ref).toString().toLower());
    if (notes.size() != 1)
        return std::nullopt;
    static const QRegularExpression motif(uuid.toString());
    const QString note = *notes.cbegin();
    if (!motif.match(note).hasMatch())
        return std::nullopt;
    return note;
}

}  // namespace RecetteAttente
