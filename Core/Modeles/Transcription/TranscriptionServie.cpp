/*
 * Decodes a served page through a private mirror record whose total is optional, so that a missing
 * total can be told from a served 0 before the values move into the public record.
 */
#include "Core/Modeles/Transcription/TranscriptionServie.h"

namespace {

struct PageLue {
    QList<TourServi> tours;
    QList<SeparateurServi> separateurs;
    std::optional<qint64> suite;
    qint64 intervenants = 0;
    qint64 depuis = 0;
    std::optional<qint64> total;
};
[[maybe_unused]] inline auto champsJson(const PageLue*) {
    return std::tuple{
        Json::champDefaut("tours", &PageLue::tours),   Json::champDefaut("separateurs", &PageLue::separateurs),
        Json::champ("suite", &PageLue::suite),         Json::champDefaut("intervenants", &PageLue::intervenants),
        Json::champDefaut("depuis", &PageLue::depuis), Json::champ("total", &PageLue::total)};
}

}  // namespace

void Json::Codec<TranscriptionServie>::decoder(const Valeur& v, TranscriptionServie& x) {
    PageLue p;
    Json::decoder(v, p);
    // Must run before the move below empties p.tours: three turns and no total give 3, while a
    // served total of 40 stays 40.
    x.total = p.total.value_or(p.tours.size());
    x.tours = std::move(p.tours);
    x.separateurs = std::move(p.separateurs);
    x.suite = p.suite;
    x.intervenants = p.intervenants;
    x.depuis = p.depuis;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(TourServi)
QUOREL_JSON_CODEC(SeparateurServi)
