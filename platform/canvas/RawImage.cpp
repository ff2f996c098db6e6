#include "platform/canvas/RawImage.h"

#include <cmath>

#include "platform/canvas/RectTransform.h"

namespace pf {

void RawImage::SetTexture(std::string name, Vec2 size) {
  textureName_ = std::move(name);
  textureSize_ = textureName_.empty() ? Vec2{} : size;
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !hasTexture()) return;
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({std::round(textureSize_.x * uvRect.width), std::round(textureSize_.y * uvRect.height)});
}

}  // namespace pf
