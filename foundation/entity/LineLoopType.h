#pragma once
// How a territory line animates.

namespace hm {

enum class LineLoopType : int { None = 0, HighLight = 1, Loop = 2 };

}  // namespace hm
