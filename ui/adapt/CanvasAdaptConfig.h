#pragma once
// Property set of CanvasAdapt, defaults as a new canvas scaler's.
#include "platform/core/Math.h"

namespace hm {

struct CanvasAdaptConfig {
  pf::Vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0.0f;

  template <class V>
  void Visit(V& v) {
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }
};

}  // namespace hm
