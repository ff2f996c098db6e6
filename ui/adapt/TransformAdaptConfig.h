#pragma once
// Property set of TransformAdapt, defaults as a new transform's (and an active node).
#include "platform/core/Math.h"

namespace hm {

struct TransformAdaptConfig {
  // Re-applied every late frame, so the pose holds against animation or scripts.
  bool updateApply = false;
  bool isActive = true;
  pf::Vec3 localPosition;
  pf::Vec3 localEulerAngles;
  pf::Vec3 localScale = pf::Vec3::one();

  template <class V>
  void Visit(V& v) {
    v("updateApply", updateApply);
    v("isActive", isActive);
    v("localPosition", localPosition);
    v("localEulerAngles", localEulerAngles);
    v("localScale", localScale);
  }
};

}  // namespace hm
