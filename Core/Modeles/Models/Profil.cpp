#include "Core/Modeles/Models/Profil.h"

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Profil)
