#include "Core/API/Familles/Demarrage.h"
