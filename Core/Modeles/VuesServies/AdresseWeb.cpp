/*
 * Turns served text into a QUrl through successive checks, and the first one that fails yields
 * nullopt.
 */
#include "Core/Modeles/VuesServies/AdresseWeb.h"

#include "Core/Modeles/Texte/Caracteres.h"

namespace AdresseWeb {

std::optional<QUrl> ouvrable(const QString& texte, const QStringList& schemas) {
    const QUrl url(Caracteres::sansBlancsNiFinsDeLigne(texte).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    // Only the address's scheme is lowered, so the entries of schemas must be lower case.
    if (!schemas.contains(url.scheme().toLower()))
        return std::nullopt;
    if (url.host(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    return url;
}

}  // namespace AdresseWeb
