#pragma once
// One straight piece of a sampled curve.
#include "platform/core/Math.h"

namespace hm {

struct CurveSegment {
  pf::Vec3 Point1{};
  pf::Vec3 Point2{};

  pf::Vec3 SegmentVector() const { return Point2 - Point1; }
};

}  // namespace hm
