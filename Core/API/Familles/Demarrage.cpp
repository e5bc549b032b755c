#include "Core/API/Familles/Demarrage.h"

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::SetActive)
QUOREL_JSON_CODEC(API::ChoixRejoindre)
QUOREL_JSON_CODEC(API::ChoixEspacePropre)
QUOREL_JSON_CODEC(API::ChoixEspace)
QUOREL_JSON_CODEC(API::NouvelEspace)
QUOREL_JSON_CODEC(API::Candidatures)
