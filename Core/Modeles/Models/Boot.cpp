#include "Core/Modeles/Models/Boot.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Resource& r, size_t graine) {
    return Hachage::champs(graine, r.id, r.slug, r.name);
}
