#pragma once
// One flashing region outline: the current colour moves towards the target, which swaps
// between the flash and the default colour; three full loops end the flash.
#include "platform/core/Math.h"

namespace hm {

class RangeOutLineColor {
 public:
  RangeOutLineColor(pf::Color defaultcolor, pf::Color flashcolor)
      : curColor(defaultcolor), targetColor(flashcolor), defaultColor(defaultcolor), flashColor(flashcolor) {}

  int loopCount = 0;
  pf::Color curColor;
  pf::Color targetColor;
  pf::Color defaultColor;
  pf::Color flashColor;
};

}  // namespace hm
