#include "Core/Modeles/VuesServies/VueMesureDUsage.h"

#include "Core/Modeles/VuesServies/AdresseWeb.h"

std::optional<QUrl> VueMesureDUsage::politique() const {
    return AdresseWeb::ouvrable(politiqueUrl);
}
