#pragma once
// The number roll of TextExtension and LabelExtension: from a start to an end value over a
// duration after a delay, as a routine of the routine service whose id stops it. The roll takes
// end - start as a signed real and ends when its time fraction reaches 1 (a duration of 0 or
// less ends on its first frame); the last text is always the end value's. An intermediate
// number drops its fraction when a format is given and is rounded when none is.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "ui/helper/UIHelper.h"

namespace hm {

class NumberScroll {
 public:
  struct Roll {
    pf::Ref<pf::Object> target;  // the roll ends quietly once it is destroyed
    std::function<void(const std::string&)> setText;
    uint32_t end = 0;
    uint32_t start = 0;
    float duration = 0;
    float delay = 0;
    std::optional<NumberFormatType> format;
    std::function<void()> onEnd;  // after the end text, not when start equals end
  };

  // Start equal to end: the end text at once and 0. Otherwise the routine's id.
  static uint32_t Start(Roll roll);
  static std::string EndText(uint32_t end, const std::optional<NumberFormatType>& format);
  static std::string IntermediateText(double value, const std::optional<NumberFormatType>& format);
};

}  // namespace hm
