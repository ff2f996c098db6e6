#pragma once
// A sprite drawn in its rectangle. The sprite is named (atlas art is looked up elsewhere); its
// native size, when known, is the image's preferred layout size.
#include <string>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutInterfaces.h"

namespace pf {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  const std::string& spriteName() const { return spriteName_; }
  Vec2 spriteSize() const { return spriteSize_; }
  bool hasSprite() const { return !spriteName_.empty(); }
  // An empty name clears the sprite.
  void SetSprite(std::string name, Vec2 nativeSize = {});
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  // The rectangle takes the sprite's native size.
  void SetNativeSize();

  float preferredWidth() const override { return hasSprite() ? spriteSize_.x : 0; }
  float preferredHeight() const override { return hasSprite() ? spriteSize_.y : 0; }

 private:
  friend class CanvasTypes;  // registers the private fields
  std::string spriteName_;
  Vec2 spriteSize_;
  float fillAmount_ = 1.0f;
};

}  // namespace pf
