#pragma once
// At creation, matches the canvas scaler on its node to the screen: height (1) on screens of
// the default aspect ratio and wider, width (0) on narrower ones, 1 - r/s between.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hm {

class UICanvasScaler : public pf::Component {
 public:
  static inline pf::Vec2 m_DefaultSize{1920, 1080};

  // The match factor for a screen of that size.
  static float MatchFor(float screenWidth, float screenHeight);
  void Awake() override;
};

}  // namespace hm
