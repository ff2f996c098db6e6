#include "platform/canvas/Image.h"

#include "platform/canvas/RectTransform.h"

namespace pf {

void Image::SetSprite(std::string name, Vec2 nativeSize) {
  spriteName_ = std::move(name);
  spriteSize_ = spriteName_.empty() ? Vec2{} : nativeSize;
  SetLayoutDirty();
}

void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !hasSprite()) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(spriteSize_);
}

}  // namespace pf
