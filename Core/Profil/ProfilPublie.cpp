/*
 * Relays each profile given to publier to the listeners of one shared object, created on first
 * use.
 */
#include "Core/Profil/ProfilPublie.h"

ProfilPublie& ProfilPublie::partage() {
    static ProfilPublie p;
    return p;
}

void ProfilPublie::publier(const Profil& profil) {
    emit publie(profil);
}
