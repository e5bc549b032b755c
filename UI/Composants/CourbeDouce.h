#pragma once
// La courbe des entrées et des sorties de panneaux : un départ vif qui se pose
// doucement (Bézier (0,2 ; 0,8) (0,2 ; 1)), bornée à [0, 1].

namespace Courbes {
double douce(double t);
}  // namespace Courbes
