#include "CapacitesAuth.h"

QList<FournisseurDeConnexion> CapacitesAuth::offerts() const {
    QList<FournisseurDeConnexion> liste;
    for (auto f : Fournisseurs::tous()) {
        const auto& drapeau = f == FournisseurDeConnexion::google      ? google
                              : f == FournisseurDeConnexion::microsoft ? microsoft
                                                                       : apple;
        if (drapeau.value_or(false))
            liste << f;
    }
    return liste;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(CapacitesAuth)
