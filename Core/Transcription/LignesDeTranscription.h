#pragma once
// Les lignes qu'affiche un panneau de transcription servie : les repères
// d'heure et les bulles des tours, page après page, et le titre du panneau.

#include "Core/Modeles/Transcription/TranscriptionServie.h"

#include <functional>
#include <variant>
#include <vector>

struct LigneDeTranscription {
    enum class Cas { horodatage, bulle };
    Cas cas = Cas::horodatage;
    QString libelle;  // horodatage
    TourServi tour;   // bulle

    static LigneDeTranscription horodatage(QString libelle) { return {Cas::horodatage, std::move(libelle), {}}; }
    static LigneDeTranscription bulle(TourServi tour) { return {Cas::bulle, {}, std::move(tour)}; }
    bool operator==(const LigneDeTranscription&) const = default;
};

// Les tours que `garder` refuse disparaissent avec leurs repères.
std::vector<LigneDeTranscription> lignesDeTranscription(const std::vector<TranscriptionServie>& pages,
                                                        const std::function<bool(const TourServi&)>& garder);

QString titreDeTranscription(qint64 intervenants);
