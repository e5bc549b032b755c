#pragma once
// Les polices du système : fontconfig lit sa configuration et ses caches une
// fois par processus, puis Qt en tire la liste des familles, la première fois
// qu'il cherche une police (la première fenêtre montrée). Commencées à côté dès
// le lancement, ces lectures ne retardent plus la première fenêtre.

namespace Plateforme::PolicesDuSysteme {

// Commence la lecture de fontconfig sur un autre fil. Avant l'application Qt :
// la fin de l'application attend ce qui a commencé, qui ne se défait pas sous lui.
void preparerAColte();

// L'application Qt faite, la liste des familles de Qt se dresse à la suite, à
// côté, avec les faces de repli de la police de l'application.
void recenserAColte();

// Attend la lecture commencée par preparerAColte, s'il y en a une : un autre
// fil qui touche aux polices avant qu'elle ait fini relirait toute la
// configuration de son côté.
void attendreLaLecture();

}  // namespace Plateforme::PolicesDuSysteme
