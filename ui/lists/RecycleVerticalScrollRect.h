#pragma once
// A recycling list along y: items run from the top down; a grid content needs a fixed column
// count.
#include "ui/lists/RecycleScrollRect.h"

namespace hm {

class RecycleVerticalScrollRect : public RecycleScrollRect {
 public:
  RecycleVerticalScrollRect() { direction = RecycleScrollRectDirection::Vertical; }
  static void RegisterType();

  float GetSize(pf::RectTransform* item, bool includeSpacing) override;
  float GetDimension(pf::Vec2 vector) override { return vector.y; }
  float GetAbsDimension(pf::Vec2 vector) override { return vector.y; }
  pf::Vec2 GetVector(float value) override { return {0, value}; }

  void Awake() override;
};

}  // namespace hm
