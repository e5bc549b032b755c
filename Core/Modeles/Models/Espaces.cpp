#include "Core/Modeles/Models/Espaces.h"

#include "Core/Modeles/Texte/Hachage.h"

const Espaces::Espace* Espaces::espaceActif() const {
    if (!actif)
        return nullptr;
    for (const auto& e : espaces)
        if (e.id == *actif)
            return &e;
    return nullptr;
}

size_t qHash(const Espaces::Espace& e, size_t graine) {
    return Hachage::champs(graine, e.id, e.nom, e.slug, e.logo, e.role);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Espaces::Espace)
QUOREL_JSON_CODEC(Espaces)
