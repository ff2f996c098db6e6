/*
 * Holds the sprite of an image, either as an object or as a name with a size, and decides whether
 * a hit counts by the sprite's alpha. Setting a sprite in either form marks the layout dirty.
 */
#include "platform/canvas/Image.h"

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/engine/Sprite.h"

namespace pf {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  if (!sprite) {
    SetSprite(std::string());
    return;
  }
  // Name and size are read before the pointer is moved away.
  spriteName_ = sprite->name();
  spriteSize_ = sprite->size();
  sprite_ = std::move(sprite);
  SetLayoutDirty();
}

void Image::SetSprite(std::string name, Vec2 nativeSize) {
  sprite_.reset();
  spriteName_ = std::move(name);
  spriteSize_ = spriteName_.empty() ? Vec2{} : nativeSize;
  SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !hasSprite()) return;
  // Bringing the anchors together makes the size delta the full size, independent of the parent.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(spriteSize_);
}

bool Image::Raycast(Vec2 screenPoint, const Camera* eventCamera) const {
  return Graphic::Raycast(screenPoint, eventCamera) && IsRaycastLocationValid(screenPoint, eventCamera);
}

bool Image::IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) const {
  if (alphaHitTestMinimumThreshold <= 0) return true;
  if (alphaHitTestMinimumThreshold > 1) return false;
  // Without pixels to sample, the whole rectangle accepts hits.
  if (!sprite_ || !sprite_->hasPixels()) return true;
  RectTransform* rt = rectTransform();
  if (!rt) return true;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local)) return false;
  const Rect r = rt->rect();
  if (r.width == 0 || r.height == 0) return false;
  // Maps the local point to fractions of the rectangle: x 0 in a rectangle from -50 with width 100
  // gives 0.5.
  const Vec2 normalized{(local.x - r.x) / r.width, (local.y - r.y) / r.height};
  return sprite_->AlphaAt(normalized) >= alphaHitTestMinimumThreshold;
}

}  // namespace pf
