#pragma once
// Simulated safe areas as fractions of the screen (x, y, width, height): [0] in portrait,
// [1] in landscape.
#include <array>

#include "platform/core/Math.h"
#include "ui/adapt/SimDevice.h"

namespace hm {

struct SimDeviceInfo {
  using Rows = std::array<pf::Rect, 2>;

  static constexpr Rows NSA_iPhoneX{{{0, 0.04187192f, 1, 0.9039409f}, {0.054187194f, 0.056f, 0.89162564f, 0.944f}}};
  static constexpr Rows NSA_iPhoneXsMax{
      {{0, 0.03794643f, 1, 0.9129464f}, {0.04910714f, 0.050724637f, 0.90178573f, 0.9492754f}}};
  static constexpr Rows NSA_Pixel3XL_LSL{{{0, 0, 1, 0.94222975f}, {0, 0, 0.94222975f, 1}}};
  static constexpr Rows NSA_Pixel3XL_LSR{{{0, 0, 1, 0.94222975f}, {0.05777027f, 0, 0.94222975f, 1}}};

  // The rows of one of the four phones; null for None and CurrentScreen_NotchSize.
  static constexpr const Rows* Of(SimDevice device) {
    switch (device) {
      case SimDevice::iPhoneX: return &NSA_iPhoneX;
      case SimDevice::iPhoneXsMax: return &NSA_iPhoneXsMax;
      case SimDevice::Pixel3XL_LSL: return &NSA_Pixel3XL_LSL;
      case SimDevice::Pixel3XL_LSR: return &NSA_Pixel3XL_LSR;
      default: return nullptr;
    }
  }
};

}  // namespace hm
