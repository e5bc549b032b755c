// Les instances déclarées dans Instances.h, compilées ici une fois.
#define QUOREL_JSON_INSTANCE template
#include "Instances.h"
