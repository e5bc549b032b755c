#pragma once
// Un fichier FLAC décodé en entier : ses échantillons (première voie) et si
// le flux s'est lu jusqu'au bout. Le test qui s'en sert se lie à libFLAC.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <FLAC/stream_decoder.h>

#include <cstdint>
#include <vector>

namespace Tests {

struct FlacLu {
    bool ouvert = false;
    unsigned debit = 0;
    std::vector<std::int32_t> echantillons;
    double secondes() const { return debit ? double(echantillons.size()) / double(debit) : 0.0; }
};

namespace detail {
inline FLAC__StreamDecoderWriteStatus trameFlac(const FLAC__StreamDecoder*, const FLAC__Frame* f,
                                                const FLAC__int32* const t[], void* d) {
    auto* lu = static_cast<FlacLu*>(d);
    lu->debit = f->header.sample_rate;
    lu->echantillons.insert(lu->echantillons.end(), t[0], t[0] + f->header.blocksize);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
inline void erreurFlac(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
}  // namespace detail

inline FlacLu lireFlac(const QString& chemin) {
    FlacLu lu;
    auto* d = FLAC__stream_decoder_new();
    lu.ouvert = FLAC__stream_decoder_init_file(d, QFile::encodeName(chemin).constData(), &detail::trameFlac, nullptr,
                                               &detail::erreurFlac, &lu) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
                FLAC__stream_decoder_process_until_end_of_stream(d);
    FLAC__stream_decoder_delete(d);
    return lu;
}

}  // namespace Tests
