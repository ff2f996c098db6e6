#pragma once
// Component-wise comparison of vectors in tests.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace pf {

inline void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

}  // namespace pf
