/*
 * Keeps the texture's name and size in step with the texture held, or with a bare name, and sizes
 * the rectangle from them.
 */
#include "platform/canvas/RawImage.h"

#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Texture.h"

namespace pf {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  textureName_ = texture_ ? texture_->name() : std::string();
  textureSize_ = texture_ ? Vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height())) : Vec2{};
}

void RawImage::SetTexture(std::string name, Vec2 size) {
  texture_.reset();
  textureName_ = std::move(name);
  textureSize_ = textureName_.empty() ? Vec2{} : size;
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !hasTexture()) return;
  // With the anchors together the parent's size adds nothing, so the size delta is the full size:
  // 256 wide at UV width 0.5 gives 128.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({std::round(textureSize_.x * uvRect.width), std::round(textureSize_.y * uvRect.height)});
}

}  // namespace pf
