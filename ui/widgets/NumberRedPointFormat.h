#pragma once
// A red-dot counter: a sliced background that a layout group and fitter size to its rich text
// label, which shows the count: 0..9 in a round dot, 10..99 wider, "99+" for more. A text
// that is not an integer keeps its text with the "99+" margins; an integer beyond 32 bits
// counts by its sign (positive as "99+", negative as 0).
#include <string>

#include "platform/canvas/Image.h"
#include "platform/canvas/RichText.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hm {

class NumberRedPointFormat : public pf::Component {
 public:
  static constexpr const char* MaxNumStr = "99+";

  pf::Ref<pf::Image> bg;
  pf::Ref<pf::RichText> numTxt;
  float extraTxtRightMargin = 6;
  float fontSize = 24;
  pf::Color fontColorStr{0.9607843f, 0.9529412f, 0.9019608f, 1};
  float baseBgWidth = 0;
  std::string lastFormatStr;

  void FormatRed();
  void Awake() override;
  void OnDestroy() override;

 private:
  int callbackId_ = -1;
};

}  // namespace hm
