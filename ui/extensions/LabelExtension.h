#pragma once
// The retained-mode label's number roll: no delay, format or callback (see NumberScroll). A
// start of 0 starts from the number the label shows; a text that does not parse counts as 0.
#include <cstdint>

namespace pf::tk {
class Label;
}

namespace hm {

class LabelExtension {
 public:
  static uint32_t SetNumberScroll(pf::tk::Label* label, uint32_t uiEndValue, uint32_t uiStartValue, float fDuration);
};

}  // namespace hm
