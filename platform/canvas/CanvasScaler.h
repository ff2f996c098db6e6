#pragma once
// Scale factor of a root canvas: constant, or from the screen size against a reference
// resolution.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;  // ConstantPixelSize
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height, in between on a log scale.
  float matchWidthOrHeight = 0.0f;
  float referencePixelsPerUnit = 100.0f;

  float ComputeScaleFactor(Vec2 screenSize) const;
};

}  // namespace pf
