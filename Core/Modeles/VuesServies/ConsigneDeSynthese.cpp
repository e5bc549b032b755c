#include "Core/Modeles/VuesServies/ConsigneDeSynthese.h"

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(ConsigneDeSynthese)
