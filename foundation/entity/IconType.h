#pragma once
// Kind of a map icon.

namespace hm {

enum class IconType : int { Build = 0, Resource = 1, Troop = 2 };

}  // namespace hm
