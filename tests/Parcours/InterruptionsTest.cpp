// Un enregistrement interrompu (processus tué, disque plein) ne perd rien.

#include "tests/commun/ProgrammeReel.h"
