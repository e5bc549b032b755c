#include "Core/Modeles/Models/Personality.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Personality& p, size_t graine) {
    return Hachage::champs(graine, p.id, p.name, p.description);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Personality)
QUOREL_JSON_CODEC(MemoryEntry)
QUOREL_JSON_CODEC(FaitMemoire)
QUOREL_JSON_CODEC(PromptPersonnel)
QUOREL_JSON_CODEC(UsagePersonnel)
QUOREL_JSON_CODEC(AccesMcp)
