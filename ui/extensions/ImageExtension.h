#pragma once
// Images for Lua: fill amounts from a current and a maximum, and the grey look.
namespace pf {
class Image;
}

namespace hm {

class ImageExtension {
 public:
  // 0 when fMax <= 0; else fCurrent / fMax, 0 when negative (or not a number), at most 1.
  static float FillRatio(float fCurrent, float fMax);
  // Sets the fill to the ratio and returns it.
  static float SetFillAmount(pf::Image* image, float fCurrent, float fMax);
  // Tweens the fill to the ratio over fDuration after fDelay seconds; returns the ratio at once.
  static float TweenFillAmount(pf::Image* image, float fCurrent, float fMax, float fDuration, float fDelay);
  // See GrayMaterialState.
  static void SetGray(pf::Image* image, bool value);
};

}  // namespace hm
