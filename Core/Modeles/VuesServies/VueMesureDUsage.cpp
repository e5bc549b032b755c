#include "Core/Modeles/VuesServies/VueMesureDUsage.h"

#include "Core/Modeles/VuesServies/AdresseWeb.h"

std::optional<QUrl> VueMesureDUsage::politique() const {
    return AdresseWeb::ouvrable(politiqueUrl);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(VueMesureDUsage)
namespace MesureDUsage {
QUOREL_JSON_CODEC(Corps)
}  // namespace MesureDUsage
