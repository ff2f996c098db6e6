#pragma once

namespace hm {

// None: no controller; Control: a controller and no building owner; Occupied: a building owner.
enum class TiledStatus : int { None = 0, Control = 1, Occupied = 2 };

}  // namespace hm
