#include "Core/Modeles/Models/Organization.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Organization& o, size_t graine) {
    return Hachage::champs(graine, o.id, o.name, o.slug, o.logo);
}
