#pragma once
// Graphics quality levels of the player.

namespace hm {

enum class QualityLevel : int { NONE = 0, PERFORMANCE = 1, BALANCED = 2, HIGH_FIDELITY = 3, EXTREME = 4 };

}  // namespace hm
