/*
 * Computes a canvas scale factor, falling back to 1 where the settings or the screen size are not
 * positive.
 */
#include "platform/canvas/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace pf {

float CanvasScaler::ComputeScaleFactor(Vec2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1.0f;
  const float w = screenSize.x / referenceResolution.x;
  const float h = screenSize.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(w, h);
    case ScreenMatchMode::Shrink: return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      const float m = Mathf::Clamp01(matchWidthOrHeight);
      // Blends the ratios as powers of two. A 1600x600 screen against 800x600 gives w = 2 and h =
      // 1; a match of 0.5 yields 2^0.5, about 1.41, where Expand gives 1 and Shrink 2.
      return std::pow(2.0f, Mathf::LerpUnclamped(std::log2(w), std::log2(h), m));
    }
  }
}

}  // namespace pf
