/*
 * Compares scalar, vector, quaternion, matrix, colour and shape math with fixed expected values.
 * Larger tests keep their cases in a table and run them through one loop, usually tagged with the
 * case's name so that a failure can be traced to its row. The expectations also pin the
 * conventions: angles in degrees, left-handed axes with Y up, Euler rotation in z, x, y order, and
 * projections that look down -Z into a depth range of -1 to 1. Changing one of these breaks
 * expectations in several tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/tests/VecExpect.h"

namespace pf {
namespace {

TEST(MathfTest, KnownValues) {
  struct Case { const char* what; float got; float want; };
  // SmoothDamp carries its speed between calls in this variable, so it has to start at zero for a
  // motion from rest.
  float vel = 0;
  // Repeat(-1, 3) wraps up to 2 instead of keeping the sign. PingPong with length 3 has a period
  // of 6, so 7 behaves like 1. LerpAngle from 350 to 10 takes the 20 degrees forward, and its
  // midpoint is 360, not wrapped to 0. The SmoothDamp row is reduced to 1 or 0 because only the
  // direction of the first step is checked.
  const Case cases[] = {
      {"Clamp low", Mathf::Clamp(-2.0f, -1.0f, 1.0f), -1.0f},
      {"Clamp01 high", Mathf::Clamp01(3.0f), 1.0f},
      {"Lerp clamps", Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f},
      {"Lerp mid", Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f},
      {"InverseLerp", Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f},
      {"InverseLerp equal ends", Mathf::InverseLerp(3.0f, 3.0f, 7.0f), 0.0f},
      {"MoveTowards step", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
      {"MoveTowards arrive", Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
      {"MoveTowards down", Mathf::MoveTowards(5.0f, -10.0f, 2.0f), 3.0f},
      {"Repeat", Mathf::Repeat(7.5f, 3.0f), 1.5f},
      {"Repeat negative", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
      {"PingPong up", Mathf::PingPong(2.0f, 3.0f), 2.0f},
      {"PingPong back", Mathf::PingPong(4.0f, 3.0f), 2.0f},
      {"PingPong wrap", Mathf::PingPong(7.0f, 3.0f), 1.0f},
      {"DeltaAngle wraps", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
      {"DeltaAngle negative", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
      {"LerpAngle short way", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
      {"Deg2Rad", 180.0f * Mathf::Deg2Rad, Mathf::PI},
      {"SmoothDamp first step moves", Mathf::SmoothDamp(0.0f, 10.0f, vel, 0.3f, 0.02f) > 0.0f ? 1.0f : 0.0f, 1.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;

  // The tolerance grows with the values: a gap of 0.5 passes at a million, while a gap of 0.001
  // fails at 1.
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
}

TEST(MathfTest, SmoothDampSettlesWithoutOvershoot) {
  float v = 0, x = 0;
  // 200 steps of 0.02 s make 4 s, over thirteen times the smoothing time of 0.3 s, which is enough
  // to settle.
  for (int i = 0; i < 200; ++i) {
    x = Mathf::SmoothDamp(x, 10.0f, v, 0.3f, 0.02f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  // Speed limit: 1 unit/s over 1 s covers at most 1 unit.
  v = 0;
  x = 0;
  // 50 steps of 0.02 s make the one second; the last argument is the speed limit.
  for (int i = 0; i < 50; ++i) x = Mathf::SmoothDamp(x, 100.0f, v, 0.1f, 0.02f, 1.0f);
  EXPECT_LE(x, 1.0f + 1e-3f);

  Vec3 vv;
  Vec3 p = Vec3::SmoothDamp(Vec3::zero(), Vec3(0, 0, 5), vv, 0.2f, 0.02f);
  EXPECT_GT(p.z, 0.0f);
  EXPECT_LT(p.z, 5.0f);
}

TEST(QuatTest, RotationsOfKnownVectors) {
  // Left-handed, Y up: +90 about Y turns forward (+Z) to right (+X).
  struct Case { const char* what; Quat q; Vec3 in; Vec3 out; };
  // In "zxy order 2" the pitch of 90 first turns up into forward, then the yaw of 90 turns forward
  // into right. With yaw first, up would stay put and end as forward. For opposite vectors
  // FromToRotation has many valid axes, so only the rotated vector is compared.
  const Case cases[] = {
      {"yaw 90", Quat::Euler(0, 90, 0), Vec3::forward(), Vec3::right()},
      {"yaw -90", Quat::Euler(0, -90, 0), Vec3::forward(), Vec3::left()},
      {"pitch 90 looks down", Quat::Euler(90, 0, 0), Vec3::forward(), Vec3::down()},
      {"roll 90", Quat::Euler(0, 0, 90), Vec3::right(), Vec3::up()},
      {"axis yaw 90", Quat::AngleAxis(90, Vec3::up()), Vec3::forward(), Vec3::right()},
      {"yaw 180", Quat::Euler(0, 180, 0), Vec3(1, 2, 3), Vec3(-1, 2, -3)},
      // z, then x, then y: roll 90 maps right to up, pitch keeps up... then yaw keeps up.
      {"zxy order", Quat::Euler(0, 90, 90), Vec3::right(), Vec3::up()},
      {"zxy order 2", Quat::Euler(90, 90, 0), Vec3::up(), Vec3::right()},
      {"look right", Quat::LookRotation(Vec3::right()), Vec3::forward(), Vec3::right()},
      {"look down keeps up toward forward", Quat::LookRotation(Vec3(0, -1, 1)), Vec3::up(),
       Vec3(0, 1, 1).normalized()},
      {"from-to", Quat::FromToRotation(Vec3::up(), Vec3::right()), Vec3::up(), Vec3::right()},
      {"from-to opposite", Quat::FromToRotation(Vec3::up(), Vec3::down()), Vec3::up(), Vec3::down()},
      {"inverse", Quat::Inverse(Quat::Euler(0, 90, 0)), Vec3::right(), Vec3::forward()},
      {"slerp half", Quat::Slerp(Quat::identity(), Quat::Euler(0, 90, 0), 0.5f), Vec3::forward(),
       Vec3(1, 0, 1).normalized()},
      {"slerp clamps", Quat::Slerp(Quat::identity(), Quat::Euler(0, 90, 0), 2.0f), Vec3::forward(),
       Vec3::right()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectVec(c.q * c.in, c.out);
  }
}

TEST(QuatTest, EulerAnglesRoundTrip) {
  const Vec3 angles[] = {{0, 0, 0},   {10, 20, 30}, {45, 0, 0},   {0, 270, 0},
                         {300, 120, 5}, {80, 200, 350}, {90, 30, 0}, {270, 10, 0}};
  for (Vec3 a : angles) {
    SCOPED_TRACE(testing::Message() << a);
    Quat q = Quat::Euler(a);
    Vec3 back = q.eulerAngles();
    // Same rotation, and for non-degenerate inputs the same numbers.
    EXPECT_TRUE(Quat::Euler(back) == q);
    // At a pitch of 90 or 270 yaw and roll turn about the same line, so many angle triples
    // describe one rotation. For (90, 30, 0) only the rotation is compared, not the numbers.
    if (a.x != 90 && a.x != 270) ExpectVec(back, a, 1e-2f);
  }
}

TEST(QuatTest, AngleAndRotateTowards) {
  Quat a = Quat::identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(a, Quat::RotateTowards(a, b, 30)), 30.0f, 1e-2f);
  // The allowed 180 degrees exceed the 90 between the two, so the result stops at b. A zero
  // direction has no heading and gives the identity.
  EXPECT_TRUE(Quat::RotateTowards(a, b, 180) == b);
  EXPECT_TRUE(Quat::LookRotation(Vec3::zero()) == Quat::identity());
}

TEST(Mat4Test, TransformsAndInverse) {
  // The first point below goes from (0, 0, 1) to (0, 0, 2) by scale, to (2, 0, 0) by rotation and
  // to (3, 2, 3) by translation.
  Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2});
  // Scale, then rotate (+Z -> +X), then translate.
  ExpectVec(m.MultiplyPoint({0, 0, 1}), {3, 2, 3});
  ExpectVec(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1});
  // A vector has no position, so the translation is left out.
  ExpectVec(m.MultiplyVector({0, 0, 1}), {2, 0, 0});
  EXPECT_TRUE(m * Mat4::Inverse(m) == Mat4::identity());
  // The determinant is the product of the scales, 2 * 2 * 2, since a rotation contributes 1.
  EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
  // A scale of zero on Y cannot be undone; Inverse reports that with the zero matrix.
  EXPECT_TRUE(Mat4::Inverse(Mat4::Scale({1, 0, 1})) == Mat4::zero());
  EXPECT_TRUE(Mat4::LookAt({0, 0, 0}, {5, 0, 0}) == Mat4::Rotate(Quat::Euler(0, 90, 0)));
}

TEST(Mat4Test, ProjectionsMapTheFrustum) {
  Mat4 p = Mat4::Perspective(90, 2.0f, 1.0f, 100.0f);
  // View space looks down -Z: near plane to -1, far plane to +1.
  ExpectVec(p.MultiplyPoint({0, 0, -1}), {0, 0, -1});
  ExpectVec(p.MultiplyPoint({0, 0, -100}), {0, 0, 1});
  // At distance 1 with fov 90 the half height is 1, the half width is the aspect.
  ExpectVec(p.MultiplyPoint({2, 1, -1}), {1, 1, -1});
  // The corner at right, bottom and near must land on (1, -1, -1). Near and far are positive
  // distances, so they lie at z = -0.5 and z = -10.5.
  Mat4 o = Mat4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
  ExpectVec(o.MultiplyPoint({4, -2, -0.5f}), {1, -1, -1});
  ExpectVec(o.MultiplyPoint({0, 0, -10.5f}), {0, 0, 1});
}

TEST(VectorTest, KnownValues) {
  ExpectVec(Vec3::Cross(Vec3::up(), Vec3::forward()), Vec3::right());
  EXPECT_NEAR(Vec3::Angle(Vec3::forward(), Vec3::right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-4f);
  // The axis gives the angle its sign: about up, a turn to the right is positive and one to the
  // left negative.
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f, 1e-4f);
  // A vector this short normalizes to zero instead of being blown up to unit length.
  ExpectVec(Vec3(0, 0, 0.000001f).normalized(), Vec3::zero());
  ExpectVec(Vec3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
  ExpectVec(Vec3::ProjectOnPlane({1, 1, 1}, Vec3::up()), {1, 0, 1});
  ExpectVec(Vec3::ClampMagnitude({0, 10, 0}, 2), {0, 2, 0});
  EXPECT_NEAR(Vec2::Distance({0, 0}, {3, 4}), 5.0f, 1e-5f);
  // Equality has a tolerance: a difference of about 0.000001 is ignored, 0.01 is not.
  EXPECT_TRUE(Vec3(1, 2, 3) == Vec3(1, 2, 3.000001f));
  EXPECT_FALSE(Vec3(1, 2, 3) == Vec3(1, 2, 3.01f));
}

TEST(ColorTest, ConversionsAndParsing) {
  struct Case { Color in; Color32 out; };
  // Channels are clamped to 0..1 before scaling, so 2 gives 255 and -1 gives 0. Halves round up:
  // 0.5 * 255 = 127.5 becomes 128, and 0.1 * 255 = 25.5 becomes 26.
  const Case cases[] = {
      {{1, 0, 0, 1}, {255, 0, 0, 255}},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {128, 128, 128, 128}},
      {{2, -1, 0.1f, 1}, {255, 0, 26, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(Color32(c.in), c.out);
  EXPECT_TRUE(Color(Color32(255, 0, 51, 255)) == Color(1, 0, 0.2f, 1));

  Color c;
  ASSERT_TRUE(Color::TryParseHtml("#FF8000", c));
  EXPECT_EQ(Color32(c), Color32(255, 128, 0, 255));
  // The leading # is optional, and a fourth pair of digits is alpha; with six digits alpha is 255.
  ASSERT_TRUE(Color::TryParseHtml("00ff0080", c));
  EXPECT_EQ(Color32(c), Color32(0, 255, 0, 128));
  Color before = c;
  // Wrong lengths, non-hex digits and empty text must fail and leave the output colour as it was.
  for (const char* bad : {"#FF80", "#GG0000", "", "#FF800000FF"}) {
    EXPECT_FALSE(Color::TryParseHtml(bad, c)) << bad;
    EXPECT_TRUE(c == before);
  }
  EXPECT_FALSE(Color::TryParseHtml(nullptr, c));
}

TEST(ShapesTest, RectBoundsPlane) {
  Rect r(0, 0, 10, 5);
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_FALSE(r.Contains({10, 2}));  // max edge exclusive
  // Negative sizes still cover the area from (0, 0) to (10, 5).
  EXPECT_TRUE(Rect(10, 5, -10, -5).Contains({5, 2}));
  EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));

  // Built from centre and full size, so the box reaches from -1 to 1 on each axis. A ray from z =
  // -5 meets it after 4 units.
  Bounds b({0, 0, 0}, {2, 2, 2});
  float d = -1;
  ASSERT_TRUE(b.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), d));
  EXPECT_NEAR(d, 4.0f, 1e-5f);
  EXPECT_FALSE(b.IntersectRay(Ray({0, 0, -5}, {0, 0, -1}), d));
  EXPECT_FALSE(b.IntersectRay(Ray({3, 0, -5}, {0, 0, 1}), d));
  ASSERT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {1, 0, 0}), d));
  // A ray that starts inside the box hits at distance 0.
  EXPECT_EQ(d, 0.0f);
  b.Encapsulate(Vec3(3, 0, 0));
  ExpectVec(b.min(), {-1, -1, -1});
  ExpectVec(b.max(), {3, 1, 1});

  Plane ground(Vec3::up(), Vec3::zero());
  float enter = 0;
  // Falling from height 10 at 45 degrees, the ray lands at z = 10. The check goes through
  // GetPoint, so it does not depend on how the direction is scaled.
  ASSERT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 1}), enter));
  ExpectVec(Ray({0, 10, 0}, {0, -1, 1}).GetPoint(enter), {0, 0, 10});
  // A ray pointing away from the plane misses it, and so does the parallel one below.
  EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
  EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
}

TEST(MathTest, Vec3SlerpTurnsAlongTheArcAndChangesLengthLinearly) {
  struct Case {
    const char* name;
    Vec3 a, b;
    float t;
    Vec3 expected;  // nan: only finiteness, length and angles are checked
    float length;
  };
  const float nan = std::nanf("");
  // Halfway between lengths 1 and 3 is length 2, pointing along (1, 0, 1). A zero vector has no
  // direction, so the result borrows the other end's and only the length changes. Opposite vectors
  // can turn through many planes, so those rows use nan in place of one expected vector.
  const Case cases[] = {
      {"quarter turn, lengths 1 and 3", {1, 0, 0}, {0, 0, 3}, 0.5f, Vec3(1, 0, 1).normalized() * 2.0f, 2.0f},
      {"start", {1, 0, 0}, {0, 0, 3}, 0.0f, {1, 0, 0}, 1.0f},
      {"end", {1, 0, 0}, {0, 0, 3}, 1.0f, {0, 0, 3}, 3.0f},
      {"clamped", {1, 0, 0}, {0, 0, 3}, 2.0f, {0, 0, 3}, 3.0f},
      {"same direction", {0, 2, 0}, {0, 4, 0}, 0.25f, {0, 2.5f, 0}, 2.5f},
      {"zero to (0, 0, 2)", {0, 0, 0}, {0, 0, 2}, 0.5f, {0, 0, 1}, 1.0f},
      {"(0, 0, 2) to zero", {0, 0, 2}, {0, 0, 0}, 0.5f, {0, 0, 1}, 1.0f},
      {"both zero", {0, 0, 0}, {0, 0, 0}, 0.5f, {0, 0, 0}, 0.0f},
      {"opposite unit vectors", {1, 0, 0}, {-1, 0, 0}, 0.5f, {nan, nan, nan}, 1.0f},
      {"opposite along y", {0, 1, 0}, {0, -1, 0}, 0.5f, {nan, nan, nan}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec3 v = Vec3::Slerp(c.a, c.b, c.t);
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << v;
    EXPECT_NEAR(v.magnitude(), c.length, 1e-4f);
    // nan marks the rows without a single right answer.
    if (std::isnan(c.expected.x)) {
      // Halfway round: perpendicular to both ends.
      EXPECT_NEAR(Vec3::Dot(v, c.a), 0.0f, 1e-4f);
    } else {
      ExpectVec(v, c.expected);
    }
  }
  // Opposite vectors turn smoothly: a quarter of the way is 45 degrees from the start.
  EXPECT_NEAR(Vec3::Angle(Vec3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.25f), {1, 0, 0}), 45.0f, 1e-2f);
}

}  // namespace
}  // namespace pf
