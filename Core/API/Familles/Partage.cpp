#include "Core/API/API.h"
