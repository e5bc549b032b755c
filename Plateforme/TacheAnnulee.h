#pragma once
// L'annulation que reçoit le code qui attend une tâche abandonnée.

#include <exception>

namespace Plateforme {

struct TacheAnnulee : std::exception {
    const char* what() const noexcept override { return "tâche annulée"; }
};

}  // namespace Plateforme
