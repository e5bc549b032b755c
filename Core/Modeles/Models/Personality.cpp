#include "Core/Modeles/Models/Personality.h"

#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const Personality& p, size_t graine) {
    return Hachage::champs(graine, p.id, p.name, p.description);
}
