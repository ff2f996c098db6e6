/*
 * Turns a current and a maximum into a fill ratio that is set on an image or tweened to, and hands
 * grey requests to GrayMaterialState. Both fill methods share one clamp and return the ratio even
 * for a null image.
 */
#include "ui/extensions/ImageExtension.h"

#include <algorithm>

#include "platform/canvas/Image.h"
#include "platform/tween/Tweens.h"
#include "ui/extensions/GrayMaterialState.h"

namespace hm {

float ImageExtension::FillRatio(float fCurrent, float fMax) {
  // The negated test also catches a NaN maximum, which fMax <= 0 would let through.
  if (!(fMax > 0)) return 0;
  const float r = fCurrent / fMax;
  return r > 0 ? std::min(r, 1.0f) : 0.0f;
}

float ImageExtension::SetFillAmount(pf::Image* image, float fCurrent, float fMax) {
  const float r = FillRatio(fCurrent, fMax);
  if (image != nullptr) image->SetFillAmount(r);
  return r;
}

float ImageExtension::TweenFillAmount(pf::Image* image, float fCurrent, float fMax, float fDuration, float fDelay) {
  const float r = FillRatio(fCurrent, fMax);
  if (image != nullptr) pf::Tweens::FillAmount(image, r, fDuration)->SetDelay(fDelay);
  return r;
}

void ImageExtension::SetGray(pf::Image* image, bool value) { GrayMaterialState::SetGray(image, value); }

}  // namespace hm
