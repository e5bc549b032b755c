// Une réunion comme la vit un utilisateur, dans le vrai programme.

#include "tests/commun/ProgrammeReel.h"
