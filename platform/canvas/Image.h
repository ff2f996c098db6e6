#pragma once
// A sprite drawn in its rectangle. It holds a Sprite, or only a sprite's name (prefabs name
// atlas art, which is looked up elsewhere) with its native size; the native size, when known,
// is the image's preferred layout size.
//
// Touches: with alphaHitTestMinimumThreshold above 0, a hit on a pixel of the sprite whose
// alpha is below the threshold is refused, so it falls through to what lies behind (a threshold
// above 1 refuses every hit). The rectangle's point maps linearly onto the sprite's rectangle.
// An image without a sprite, or whose sprite has no readable pixels, keeps the rectangle test.
// The test is the image's own: graphics below its node are not filtered by it.
#include <memory>
#include <string>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutInterfaces.h"

namespace pf {

class Sprite;

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float alphaHitTestMinimumThreshold = 0;

  const std::string& spriteName() const { return spriteName_; }
  Vec2 spriteSize() const { return spriteSize_; }
  bool hasSprite() const { return !spriteName_.empty(); }
  // The sprite held; null when there is none or only a name.
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  // Holds the sprite: its name and own size become the image's (null clears the sprite).
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // A sprite by name only (drops a held sprite); an empty name clears the sprite.
  void SetSprite(std::string name, Vec2 nativeSize = {});
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  // The rectangle takes the sprite's native size.
  void SetNativeSize();

  float preferredWidth() const override { return hasSprite() ? spriteSize_.x : 0; }
  float preferredHeight() const override { return hasSprite() ? spriteSize_.y : 0; }

  // The filters above (Graphic::Raycast), then the alpha test.
  bool Raycast(Vec2 screenPoint, const Camera* eventCamera) const override;
  // The alpha test alone.
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const;

 private:
  friend class CanvasTypes;  // registers the private fields
  std::shared_ptr<Sprite> sprite_;
  std::string spriteName_;
  Vec2 spriteSize_;
  float fillAmount_ = 1.0f;
};

}  // namespace pf
