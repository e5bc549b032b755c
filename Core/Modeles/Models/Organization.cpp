#include "Core/Modeles/Models/Organization.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Organization& o, size_t graine) {
    return Hachage::champs(graine, o.id, o.name, o.slug, o.logo);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Organization)
QUOREL_JSON_CODEC(Candidature)
