#pragma once
// On start, sizes its rectangle to cover the canvas above it at the aspect ratio AdaptRate
// (width / height). A rate of 0 or less, or not finite, leaves the size as it is.
#include "platform/core/Component.h"

namespace hm {

class AutoAdaptRec : public pf::Component {
 public:
  float AdaptRate = 2;

  void Start() override;
};

}  // namespace hm
