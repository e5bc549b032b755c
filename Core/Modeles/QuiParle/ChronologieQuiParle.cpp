#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(InstantQuiParle)
QUOREL_JSON_CODEC(ChronologieQuiParle)
