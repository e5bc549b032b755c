#include "Plateforme/PressePapiers/PressePapiers.h"

#include <atomic>

namespace Plateforme {

namespace {
std::atomic<PressePapiers*> installe{nullptr};
}

PressePapiers& PressePapiers::courant() {
    static PressePapiersEnMemoire memoire;
    PressePapiers* p = installe.load();
    return p ? *p : memoire;
}

void PressePapiers::installer(PressePapiers* pressePapiers) {
    installe.store(pressePapiers);
}

void PressePapiersEnMemoire::ecrireTexte(const QString& texte) {
    poser(texte);
}

void PressePapiersEnMemoire::poser(std::optional<QString> texte, std::optional<QString> html,
                                   std::optional<QByteArray> rtf) {
    texte_ = std::move(texte);
    html_ = std::move(html);
    rtf_ = std::move(rtf);
}

}  // namespace Plateforme
