/*
 * Flattens served pages into one ordered list of display rows and words the panel title from the
 * number of speakers. Separators are grouped per page by the turn they precede, then emitted just
 * before that turn's bubble if the filter keeps it.
 */
#include "Core/Transcription/LignesDeTranscription.h"

#include <QtCore/QHash>

std::vector<LigneDeTranscription> lignesDeTranscription(const std::vector<TranscriptionServie>& pages,
                                                        const std::function<bool(const TourServi&)>& garder) {
    std::vector<LigneDeTranscription> lignes;
    for (const auto& page : pages) {
        QHash<qint64, QList<const SeparateurServi*>> parTour;
        for (const auto& s : page.separateurs)
            parTour[s.avantTour].append(&s);
        for (qsizetype j = 0; j < page.tours.size(); ++j) {
            const auto& tour = page.tours[j];
            if (garder && !garder(tour))
                continue;
            // avantTour is matched against depuis + j, not the index within the page: with depuis
            // at 50, the turn at j = 3 takes the separators filed under 53.
            if (const auto it = parTour.constFind(page.depuis + j); it != parTour.constEnd())
                for (const auto* s : *it)
                    lignes.push_back(LigneDeTranscription::horodatage(s->libelle));
            lignes.push_back(LigneDeTranscription::bulle(tour));
        }
    }
    return lignes;
}

QString titreDeTranscription(qint64 intervenants) {
    if (intervenants < 1)
        return QStringLiteral("Transcription");
    if (intervenants == 1)
        return QStringLiteral("Transcription · 1 intervenant");
    return QStringLiteral("Transcription · ") + QString::number(intervenants) + QStringLiteral(" intervenants");
}
