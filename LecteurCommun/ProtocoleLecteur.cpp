#include "ProtocoleLecteur.h"

namespace ServiceLecteur {

using namespace Lecteur;

bool estUneEquipe(const QString& texte) {
    if (texte.size() != 10)
        return false;
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

std::optional<Paquet> paquetDeLExecutable(const QString& chemin) {
    if (!chemin.startsWith(u'/'))
        return std::nullopt;
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    const auto n = parts.size();
    if (n < 4 || parts[n - 2] != QLatin1String("MacOS") || parts[n - 3] != QLatin1String("Contents"))
        return std::nullopt;
    return Paquet{u'/' + parts.mid(0, n - 3).join(u'/'), parts[n - 1]};
}

ObservationVisio cecite(const std::optional<ObservationVisio>& premiereAveugle, const QStringList& aRelancer,
                        const QStringList& introuvables) {
    if (premiereAveugle)
        return *premiereAveugle;
    if (!aRelancer.isEmpty())
        return aveugle(RaisonAveugle::applicationARelancer, Texte(aRelancer.first()));
    if (!introuvables.isEmpty())
        return aveugle(RaisonAveugle::applicationIntrouvable, Texte(introuvables.first()));
    return aveugle(RaisonAveugle::aucuneApplication);
}

}  // namespace ServiceLecteur
