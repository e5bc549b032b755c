#include "Core/Modeles/QuiParle/VueBeta.h"

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(VueBeta::Releves)
QUOREL_JSON_CODEC(VueBeta)
