#include "BulleDuDirect.h"

#include <cmath>

CoteDeBulle coteDuTour(VoieDuTour voie, const QString& locuteur, const std::optional<QString>& source) {
    if (source && *source == u"microSeul")
        return CoteDeBulle::gauche;
    switch (voie) {
        case VoieDuTour::micro:
            return CoteDeBulle::droite;
        case VoieDuTour::systeme:
            return CoteDeBulle::gauche;
        case VoieDuTour::inconnue:
            break;
    }
    return locuteur.trimmed() == u"Moi" ? CoteDeBulle::droite : CoteDeBulle::gauche;
}

QString minuteur(double secondes) {
    double s = std::floor(secondes);
    if (!std::isfinite(s) || s <= 0)
        s = 0;
    s = std::min(s, 1e15);
    const auto total = static_cast<long long>(s);
    const long long h = total / 3600;
    const long long m = (total % 3600) / 60;
    const long long r = total % 60;
    auto deux = [](long long v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (total < 3600)
        return deux(m) + u':' + deux(r);
    return QString::number(h) + u':' + deux(m) + u':' + deux(r);
}

namespace {
std::optional<QString> sourceReconnue(const std::optional<QString>& source) {
    if (source && (*source == u"microSeul" || *source == u"applications" || *source == u"toutLeMac"))
        return source;
    return std::nullopt;
}
}  // namespace

QList<BulleDuDirect> bullesDuDirect(const ParoleEnDirect& parole, const std::optional<QString>& brute) {
    const auto source = sourceReconnue(brute);
    QList<BulleDuDirect> bulles;
    const auto& tours = parole.tours();
    for (qsizetype i = std::max<qsizetype>(0, tours.size() - toursMontres); i < tours.size(); ++i) {
        const TourDeParole& t = tours[i];
        const QString voie = t.voie ? *t.voie : (t.locuteur == u"Eux" ? QStringLiteral("systeme") : QStringLiteral("micro"));
        const VoieDuTour v = voie == u"micro"     ? VoieDuTour::micro
                             : voie == u"systeme" ? VoieDuTour::systeme
                                                  : VoieDuTour::inconnue;
        bulles.append({t.id.toString(QUuid::WithoutBraces), coteDuTour(v, t.locuteur, source), t.locuteur, t.texte,
                       false, std::nullopt, std::nullopt});
    }
    const bool microSeul = source && *source == u"microSeul";
    for (const auto& [voix, texte] : parole.enCours()) {
        if (texte.isEmpty())
            continue;
        const CoteDeBulle cote = (!microSeul && voix != u"Eux") ? CoteDeBulle::droite : CoteDeBulle::gauche;
        bulles.append({QStringLiteral("en-cours-") + voix, cote, voix, texte, true, std::nullopt, std::nullopt});
    }
    return bulles;
}

QString texteSansBulle(bool transcriptionSurLAppareil) {
    return transcriptionSurLAppareil
               ? QStringLiteral("Les paroles s'affichent ici au fil de la réunion.")
               : QStringLiteral("La transcription sera disponible après l'arrêt de l'enregistrement.");
}
