/*
 * Builds the fill sprite from the slider's size as read once in Start, so the layout has to be
 * settled by then.
 */
#include "ui/widgets/SliderColor.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Node.h"
#include "platform/engine/Sprite.h"

namespace hm {

void SliderColor::Start() {
  pf::Slider* s = slider.Get();
  pf::Image* image = fill.Get();
  auto* rt = s && s->node() ? dynamic_cast<pf::RectTransform*>(s->node()->transform()) : nullptr;
  if (!rt || !image) return;
  const pf::Vec2 size = rt->rect().size();
  // Written as a negation so that NaN is refused too, before the casts to int.
  if (!(size.x >= 1) || !(size.y >= 1)) return;
  // The cap keeps the cast within int; fractions are dropped, so 200.7 becomes 200.
  const int w = static_cast<int>(std::min(size.x, 1e6f));
  const int h = static_cast<int>(std::min(size.y, 1e6f));
  texture_ = pf::Texture2D::Create(w, h);
  if (!texture_) return;
  // Only the pixels inside the texture.
  const pf::Color orange{1, 0.6f, 0, 1};
  // A texture of 100 x 30 gets 100 x 20 orange pixels.
  for (int y = 0; y < std::min(H, h); ++y)
    for (int x = 0; x < std::min(W, w); ++x) texture_->SetPixel(x, y, orange);
  texture_->Apply();
  image->SetSprite(pf::Sprite::Create(texture_, pf::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                                      {0.5f, 0.5f}, {}, "SliderColor"));
}

}  // namespace hm
