/*
 * Computes signed angles as atan2 of a cross term and a dot term, so inputs need no normalising
 * and results span -180 to 180 degrees.
 */
#include "ui/widgets/VectorExtensions.h"

#include <cmath>

namespace hm {

float VectorExtensions::SignedAngleTo(pf::Vec2 a, pf::Vec2 b) {
  return std::atan2(a.x * b.y - a.y * b.x, pf::Vec2::Dot(a, b)) * kRad2Deg;
}

float VectorExtensions::SignedAngle(pf::Vec2 a) { return std::atan2(a.y, a.x) * kRad2Deg; }

float VectorExtensions::SignedAngleTo(pf::Vec3 a, pf::Vec3 b, pf::Vec3 up) {
  // With a zero n the cross term vanishes, leaving just no turn or a half turn.
  const pf::Vec3 n = up.magnitude() > 1e-5f ? up.normalized() : pf::Vec3{};
  return std::atan2(pf::Vec3::Dot(pf::Vec3::Cross(a, b), n), pf::Vec3::Dot(a, b)) * kRad2Deg;
}

}  // namespace hm
