#pragma once
// Signed angles in degrees (57.29578 degrees per radian).
#include "platform/core/Math.h"

namespace hm {

class VectorExtensions {
 public:
  static constexpr float kRad2Deg = 57.29578f;

  // From a to b in the plane, counter-clockwise positive.
  static float SignedAngleTo(pf::Vec2 a, pf::Vec2 b);
  // Of a from the x axis.
  static float SignedAngle(pf::Vec2 a);
  // From a to b about up (normalised; no longer than 1e-5 counts as the zero vector).
  static float SignedAngleTo(pf::Vec3 a, pf::Vec3 b, pf::Vec3 up);
};

}  // namespace hm
