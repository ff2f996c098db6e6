#pragma once
// A recycling list along x: items run from the left to the right; a grid content needs a fixed
// row count.
#include "ui/lists/RecycleScrollRect.h"

namespace hm {

class RecycleHorizontalScrollRect : public RecycleScrollRect {
 public:
  RecycleHorizontalScrollRect() { direction = RecycleScrollRectDirection::Horizontal; }
  static void RegisterType();

  float GetSize(pf::RectTransform* item, bool includeSpacing) override;
  float GetDimension(pf::Vec2 vector) override { return -vector.x; }
  float GetAbsDimension(pf::Vec2 vector) override { return vector.x; }
  pf::Vec2 GetVector(float value) override { return {-value, 0}; }

  void Awake() override;
};

}  // namespace hm
