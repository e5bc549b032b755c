#pragma once
// La recopie des cookies du client dans le magasin des pages de l'éditeur web,
// après un changement de la session (un mot de passe changé). Les pages vivent
// dans le module des notes, chargé après la première image : il installe la
// recopie ; sans lui, il n'y a rien à recopier.

#include <qcoro/qcorotask.h>

#include <functional>

namespace CopieDeSession {
using Copie = std::function<void()>;
void installer(Copie copie);
// Recopie, quand une recopie est installée.
void recopier();
}  // namespace CopieDeSession
