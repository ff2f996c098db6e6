#pragma once
// Property set of RectTransformAdapt, defaults as a new layout rectangle's (and an active node).
#include "platform/core/Math.h"

namespace hm {

struct RectTransformAdaptConfig {
  bool useIsActive = false;
  bool isActive = true;
  pf::Vec2 anchorMin{0.5f, 0.5f};
  pf::Vec2 anchorMax{0.5f, 0.5f};
  pf::Vec2 sizeDelta{100, 100};
  // Read from the rectangle but never applied: the anchored position places it.
  pf::Vec3 localPosition;
  pf::Vec3 anchoredPosition;
  pf::Vec3 localEulerAngles;
  pf::Vec3 localScale = pf::Vec3::one();
  pf::Vec2 pivot{0.5f, 0.5f};

  template <class V>
  void Visit(V& v) {
    v("useIsActive", useIsActive);
    v("isActive", isActive);
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("sizeDelta", sizeDelta);
    v("localPosition", localPosition);
    v("anchoredPosition", anchoredPosition);
    v("localEulerAngles", localEulerAngles);
    v("localScale", localScale);
    v("pivot", pivot);
  }
};

}  // namespace hm
