/*
 * Turns the recorder's live speech into an ordered list of bubbles, finished turns first and texts
 * in progress after them, and picks a side for each from its voice and the audio source.
 */
#include "BulleDuDirect.h"

CoteDeBulle coteDuTour(VoieDuTour voie, const QString& locuteur, const std::optional<QString>& source) {
    std::optional<NoteBarre::VoieDeTour> v;
    if (voie != VoieDuTour::inconnue)
        v = voie == VoieDuTour::micro ? NoteBarre::VoieDeTour::micro : NoteBarre::VoieDeTour::systeme;
    return NoteBarre::coteDuTour(v, locuteur, NoteBarre::sourceDepuisBrut(source));
}

QString minuteur(double secondes) {
    return NoteBarre::minuteur(secondes);
}

namespace {
// An unknown source becomes nullopt, so it is handled exactly like a missing one.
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
    // With 55 turns the loop starts at 15; with 12, the negative 12 - 40 is raised to 0.
    for (qsizetype i = std::max<qsizetype>(0, tours.size() - toursMontres); i < tours.size(); ++i) {
        const TourDeParole& t = tours[i];
        // A turn without a channel gets one from its speaker: "Eux" means systeme, anyone else
        // micro.
        const QString voie =
            t.voie ? *t.voie : (t.locuteur == u"Eux" ? QStringLiteral("systeme") : QStringLiteral("micro"));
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
        // The id depends only on the voice, so it stays the same while the text grows.
        bulles.append({QStringLiteral("en-cours-") + voix, cote, voix, texte, true, std::nullopt, std::nullopt});
    }
    return bulles;
}

QString texteSansBulle(bool transcriptionSurLAppareil) {
    return transcriptionSurLAppareil
               ? QStringLiteral("Les paroles s'affichent ici au fil de la réunion.")
               : QStringLiteral("La transcription sera disponible après l'arrêt de l'enregistrement.");
}
