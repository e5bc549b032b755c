/*
 * Tests colour names by exact, case-sensitive comparison with TEINTES; just one "fond-" prefix is
 * removed.
 */
#include "Core/Modeles/NotesCouleurs/Teintes.h"

bool estTeinte(QStringView nom) {
    for (QStringView t : TEINTES)
        if (t == nom)
            return true;
    return false;
}

bool estCouleurDeBloc(QStringView valeur) {
    if (valeur.startsWith(u"fond-"))
        valeur = valeur.mid(5);
    return estTeinte(valeur);
}
