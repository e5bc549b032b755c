/*
 * Emits separately compiled codecs: full for Personne and Groupe, decoding only for Mot.
 */
#include "CodecApart.h"

namespace Apart {
QUOREL_JSON_CODEC(Personne)
QUOREL_JSON_CODEC(Groupe)
QUOREL_JSON_DECODAGE(Mot)
}  // namespace Apart
