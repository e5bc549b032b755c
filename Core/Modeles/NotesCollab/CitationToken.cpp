#include "Core/Modeles/NotesCollab/CitationToken.h"

#include <QtCore/QRegularExpression>

namespace CitationToken {

QList<Reference> references(QStringView texte) {
    static const QRegularExpression motif(
        u"\\[\\[\\s*kb:\\s*([A-Za-z0-9._-]+)\\s*:\\s*([^\\]]+?)\\s*\\]\\]"_qs,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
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
