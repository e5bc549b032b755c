#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(CorpsDeSonde)
QUOREL_JSON_CODEC(OutilVu)
QUOREL_JSON_CODEC(CorpsDeServeur)
QUOREL_JSON_CODEC(AcceptationDOutil)
QUOREL_JSON_CODEC(ReglageDOutil)
QUOREL_JSON_CODEC(CorpsDeReglage)
