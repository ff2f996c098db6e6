#pragma once
// On start, makes a texture as large as the slider's rectangle (whole pixels), paints its
// lower-left W x H pixels (or fewer, inside the texture) orange and sets it as the fill image's
// sprite. A slider smaller than one pixel makes no texture.
#include <memory>

#include "platform/canvas/Image.h"
#include "platform/canvas/Slider.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/engine/Texture2D.h"

namespace hm {

class SliderColor : public pf::Component {
 public:
  static constexpr int W = 160;
  static constexpr int H = 20;

  pf::Ref<pf::Slider> slider;
  pf::Ref<pf::Image> fill;

  const std::shared_ptr<pf::Texture2D>& texture() const { return texture_; }
  void Start() override;

 private:
  std::shared_ptr<pf::Texture2D> texture_;
};

}  // namespace hm
