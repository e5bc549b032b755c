#pragma once
// Les gestes d'une recette qui ne tiennent pas à une vue : revenir à la
// version de Quorel (la copie de l'utilisateur retirée, la vue servie posée
// pour son ancre, la liste des notes relue).

#include "Core/Modeles/Recettes/VueRecettes.h"

#include <qcoro/qcorotask.h>

#include <optional>

class API;
class QObject;

namespace GestesDeRecette {

// La vue des recettes de l'ancre après le retrait ; rien après un échec
// (un message d'erreur, sauf pour une annulation).
QCoro::Task<std::optional<VueRecettes>> revenir(QObject* proprietaire, RecetteVue recette,
                                                std::optional<QString> ancre, API& api);

}  // namespace GestesDeRecette
