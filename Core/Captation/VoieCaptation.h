#pragma once
// Les deux voies d'une captation : le micro (moi) et le son des autres (eux).

#include "Core/Captation/Brut.h"

namespace Captation {

enum class VoieCaptation { moi, eux };
QUOREL_JSON_NOMS(VoieCaptation, {VoieCaptation::moi, "moi"}, {VoieCaptation::eux, "eux"})

}  // namespace Captation
