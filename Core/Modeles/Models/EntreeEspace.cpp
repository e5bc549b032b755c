#include "Core/Modeles/Models/EntreeEspace.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const EntreeEspace& e, size_t graine) {
    return Hachage::champs(graine, e.name, e.kind, e.origin, e.mime, e.bytes, e.fileId, e.updatedAt, e.vignetteUrl);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(EntreeEspace)
