#pragma once
// Which scripted tutorial fight a troop dispatch belongs to.
#include <cstdint>

namespace hm {

enum class TutorialFightIndex : int32_t {
  None = 0,
  EmptyTiled = 1,
  HelpBattleTie = 2,
  Monster = 3,
};

}  // namespace hm
