#pragma once
// Les polices du système : fontconfig lit sa configuration et ses caches une
// fois par processus, la première fois que Qt cherche une police (la première
// fenêtre montrée). Commencée à côté dès le lancement, cette lecture ne retarde
// plus la première fenêtre.

namespace Plateforme::PolicesDuSysteme {

// Commence la lecture sur un autre fil ; Qt prend ce qu'elle a lu. Avant
// l'application Qt : la fin de l'application attend la lecture, qui ne se
// défait pas sous elle.
void preparerAColte();

}  // namespace Plateforme::PolicesDuSysteme
