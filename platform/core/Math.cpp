/*
 * Implements the arithmetic behind the vector, rotation, matrix, colour and box types. Nothing is
 * shared between calls, so they need no order; only the damping functions carry something over,
 * through the caller's velocity. Rotations pass through a 3x3 row form on their way to matrices
 * and Euler angles. Normalising a value too short to divide by yields zero for vectors and
 * identity for quaternions, and later steps test for that result.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pf {

// Mathf ------------------------------------------------------------------------------------

float Mathf::InverseLerp(float a, float b, float v) {
  // Also works when a > b: for a = 20, b = 10, v = 15 it is -5 / -10 = 0.5.
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
  // Snapping within maxDelta prevents overshoot. A negative maxDelta moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

bool Mathf::Approximately(float a, float b) {
  // The relative part serves large values, so 1000 and 1000.0005 count as equal; the fixed floor
  // keeps the tolerance from vanishing near zero.
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // floor makes negatives wrap upwards: -30 with length 360 gives 330. The clamp catches rounding
  // that lands just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
  // A cycle is twice the length, up then down: t = 5 with length 3 gives 3 - |5 - 3| = 1.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
  // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Mathf::LerpAngle(float a, float b, float t) {
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x), the spring's decay over this step. With current 0, target 10, velocity
  // 0, smoothTime 1 and deltaTime 0.5, x is 1, e is about 0.368 and output is 10 - 20 * 0.368,
  // about 2.63.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to cover caps the speed. The working target moves closer to match, so
  // the real one is kept in originalTo.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // Both sides agree when the step reached or passed the real target; output is then pinned there
  // and velocity becomes zero.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

// Vec2 -------------------------------------------------------------------------------------

namespace {

// The vector operations that read the same for Vec2 and Vec3.
template <typename V>
V NormalizedOf(V v) {
  float m = v.magnitude();
  return m > 1e-5f ? v / m : V::zero();
}

template <typename V>
V MoveTowardsOf(V current, V target, float maxDelta) {
  V d = target - current;
  float m = d.magnitude();
  // The zero test matters when maxDelta is negative and the points coincide, where d / m would
  // divide by zero.
  if (m <= maxDelta || m == 0.0f) return target;
  return current + d / m * maxDelta;
}

template <typename V>
float AngleOf(V from, V to) {
  // One square root serves both lengths. The clamp below stops rounding from pushing the cosine
  // past 1, where acos returns NaN.
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(V::Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace

Vec2 Vec2::normalized() const { return NormalizedOf(*this); }
float Vec2::Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vec2 Vec2::LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
  return MoveTowardsOf(current, target, maxDelta);
}
float Vec2::Angle(Vec2 from, Vec2 to) { return AngleOf(from, to); }

// Vec3 -------------------------------------------------------------------------------------

Vec3 Vec3::normalized() const { return NormalizedOf(*this); }
float Vec3::Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  return MoveTowardsOf(current, target, maxDelta);
}
Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vec3 Vec3::SlerpUnclamped(Vec3 a, Vec3 b, float t) {
  const float la = a.magnitude(), lb = b.magnitude();
  // Length and direction are interpolated apart: lengths 1 and 3 at t = 0.5 give 2, whatever the
  // angle.
  const float length = la + (lb - la) * t;
  constexpr float kTiny = 1e-12f;
  if (la < kTiny && lb < kTiny) return zero();
  if (la < kTiny) return b * (length / lb);
  if (lb < kTiny) return a * (length / la);
  const Vec3 from = a / la, to = b / lb;
  const float d = Mathf::Clamp(Dot(from, to), -1.0f, 1.0f);
  // Below about 1.8 degrees the cross product is too short for a steady axis, and a straight blend
  // hardly differs from the arc.
  if (d > 0.9995f) return LerpUnclamped(from, to, t).normalized() * length;
  Vec3 axis = Cross(from, to);
  // Near-parallel inputs have already returned, so a vanishing cross product means opposite ones.
  // Switching to up when from lies near the X axis keeps the new product well away from zero.
  if (axis.sqrMagnitude() < 1e-12f) {
    // Opposite: any axis perpendicular to from.
    axis = Cross(from, std::fabs(from.x) < 0.9f ? right() : up());
  }
  axis = axis.normalized();
  const float theta = std::acos(d) * t;
  // Rodrigues rotation of from about axis (perpendicular to it) by theta.
  const Vec3 dir = from * std::cos(theta) + Cross(axis, from) * std::sin(theta);
  return dir.normalized() * length;
}
Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
  float sq = onNormal.sqrMagnitude();
  // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (0, 2, 0) has
  // factor 8 / 4 = 2 and gives (0, 4, 0).
  if (sq < Mathf::Epsilon) return zero();
  return onNormal * (Dot(v, onNormal) / sq);
}
Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }
Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
float Vec3::Angle(Vec3 from, Vec3 to) { return AngleOf(from, to); }
float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  float a = Angle(from, to);
  // Only the sign of the dot product counts, so axis need not be unit. Forward to right about up
  // gives +90, the reverse -90.
  return Dot(axis, Cross(from, to)) < 0.0f ? -a : a;
}
Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  if (deltaTime <= 0.0f) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  Vec3 originalTo = target;
  // Clamping by length keeps the direction, which clamping each component would bend. The other
  // steps follow Mathf::SmoothDamp.
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  target = current - change;
  Vec3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * e;
  Vec3 output = target + (change + temp) * e;
  // Positive when output lies beyond the target as seen from current, which means the step
  // overshot.
  if (Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

Vec4 Vec4::Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

// Quat -------------------------------------------------------------------------------------

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion stores half the angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float x, float y, float z) {
  // The rightmost factor acts first. eulerAngles depends on this order when it reads the angles
  // back.
  return AngleAxis(y, Vec3::up()) * AngleAxis(x, Vec3::right()) * AngleAxis(z, Vec3::forward());
}

namespace {

float Wrap360(float deg) {
  // fmod keeps the sign, so -90 needs 360 added to become 270. Adding 360 to a tiny negative can
  // round to 360 itself, which the last test turns into 0.
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

// Rotation matrix of a unit quaternion, row-major r[row][col].
void QuatToRows(Quat q, float r[3][3]) {
  // Callers normalise first, because the diagonal formulas hold only at unit length.
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r[0][0] = 1 - 2 * (yy + zz); r[0][1] = 2 * (xy - wz);     r[0][2] = 2 * (xz + wy);
  r[1][0] = 2 * (xy + wz);     r[1][1] = 1 - 2 * (xx + zz); r[1][2] = 2 * (yz - wx);
  r[2][0] = 2 * (xz - wy);     r[2][1] = 2 * (yz + wx);     r[2][2] = 1 - 2 * (xx + yy);
}

Quat RowsToQuat(const float m[3][3]) {
  Quat q;
  // The trace equals 4 * w * w - 1, so a positive one means |w| > 0.5; otherwise the largest
  // diagonal entry picks x, y or z. Either way s is four times a component that is not small,
  // which keeps the divisions accurate. A half turn about X has diagonal (1, -1, -1) and trace -1,
  // so s = 4 and x = 1.
  float trace = m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m[2][1] - m[1][2]) / s;
    q.y = (m[0][2] - m[2][0]) / s;
    q.z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
    q.w = (m[2][1] - m[1][2]) / s;
    q.x = 0.25f * s;
    q.y = (m[0][1] + m[1][0]) / s;
    q.z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
    q.w = (m[0][2] - m[2][0]) / s;
    q.x = (m[0][1] + m[1][0]) / s;
    q.y = 0.25f * s;
    q.z = (m[1][2] + m[2][1]) / s;
  } else {
    float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
    q.w = (m[1][0] - m[0][1]) / s;
    q.x = (m[0][2] + m[2][0]) / s;
    q.y = (m[1][2] + m[2][1]) / s;
    q.z = 0.25f * s;
  }
  return Quat::Normalize(q);
}

}  // namespace

Vec3 Quat::eulerAngles() const {
  float r[3][3];
  QuatToRows(Normalize(*this), r);
  // In the order used by Euler this entry is -sin(x). The clamp keeps rounding from leaving the
  // domain of asin.
  float sx = Mathf::Clamp(-r[1][2], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(r[0][2], r[2][2]);
    z = std::atan2(r[1][0], r[1][1]);
  } else {  // gimbal lock: fold z into y
    // At x = 90 only y - z is determined, and at -90 only y + z, so y takes the whole turn: (90,
    // 50, 20) reads back as (90, 30, 0).
    y = std::atan2(-r[2][0], r[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quat Quat::Normalize(Quat q) {
  float m = std::sqrt(Dot(q, q));
  if (m < Mathf::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  // up x forward points right in this frame. It vanishes when forward is parallel to up, which
  // leaves the roll undefined, so the shortest turn from +Z is used instead.
  Vec3 r = Vec3::Cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vec3::forward(), f);
  r = r.normalized();
  // Recomputed because the given up need not be perpendicular to forward. The columns of m are the
  // images of X, Y and Z.
  Vec3 u = Vec3::Cross(f, r);
  float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
  return RowsToQuat(m);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vec3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // Opposite directions make both the cross product and 1 + d vanish, so a half turn about a
  // perpendicular axis is built directly.
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = Vec3::Cross(Vec3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::Cross(a, b);
  // The vector part has length sin and w is 1 + cos, whose ratio is the tangent of the half angle,
  // so normalising gives the rotation. Right to up yields (0, 0, 1, 1), then (0, 0, 0.7071,
  // 0.7071).
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping b picks the shorter way round.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) nears zero here and dividing by it would lose precision, so a normalised straight
  // blend takes over.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t});
  }
  float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  float s = std::sin(theta);
  // The weights run from 1 and 0 at t = 0 to 0 and 1 at t = 1; outside that range they extrapolate
  // along the arc.
  float wa = std::sin((1.0f - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat Quat::Lerp(Quat a, Quat b, float t) {
  t = Mathf::Clamp01(t);
  // Takes the shorter way, as SlerpUnclamped does. Without sine weights the turning speed varies
  // with t.
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t});
}

float Quat::Angle(Quat a, Quat b) {
  // The dot product is the cosine of half the angle, hence the doubling; its absolute value treats
  // q and -q alike. Differences under about 0.16 degrees count as 0.
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  // Avoids dividing by zero and snaps to the target once Angle reports no difference. Otherwise,
  // with 90 degrees to go and a limit of 30, t is 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vec3 Quat::operator*(Vec3 v) const {
  // v + 2w(q x v) + 2 q x (q x v)
  Vec3 q(x, y, z);
  // Holds 2(q x v), which both terms share. The formula needs a unit quaternion, and nothing here
  // normalises it.
  Vec3 t = Vec3::Cross(q, v) * 2.0f;
  return v + t * w + Vec3::Cross(q, t);
}

// Mat4 -------------------------------------------------------------------------------------

Mat4 Mat4::zero() {
  Mat4 r;
  std::fill(std::begin(r.m), std::end(r.m), 0.0f);
  return r;
}

void Mat4::SetColumn(int c, Vec4 v) {
  m[c * 4] = v.x;
  m[c * 4 + 1] = v.y;
  m[c * 4 + 2] = v.z;
  m[c * 4 + 3] = v.w;
}

Mat4 Mat4::Translate(Vec3 t) {
  Mat4 r;
  // A default Mat4 is identity, so only the translation, elements 12 to 14 of the last column,
  // needs setting.
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::Rotate(Quat q) {
  float rows[3][3];
  QuatToRows(Quat::Normalize(q), rows);
  Mat4 r;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) r(row, col) = rows[row][col];
  return r;
}

Mat4 Mat4::Scale(Vec3 s) {
  Mat4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotate(q);
  // Scaling the rotation's columns equals Rotate(q) * Scale(s) without a full product. Points are
  // scaled first, then rotated, then moved.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Mat4 Mat4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  Mat4 r = zero();
  // The field of view is vertical, since aspect divides only the x scale.
  float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // With zNear 1 and zFar 3 this is -2 and the next entry -3: a point at z = -1 gets (2 - 3) / 1 =
  // -1, one at z = -3 gets (6 - 3) / 3 = 1.
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  // Puts -z into w, so dividing by w shrinks distant points.
  r(3, 2) = -1.0f;
  return r;
}

Mat4 Mat4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Mat4 r;
  // The bottom row keeps identity's (0, 0, 0, 1), so w stays 1. The bounds of each pair must
  // differ, as their spans are divisors.
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Mat4 Mat4::LookAt(Vec3 from, Vec3 to, Vec3 up) {
  // Places an object in the world; a view matrix would be the inverse of this.
  return TRS(from, Quat::LookRotation(to - from, up), Vec3::one());
}

Mat4 Mat4::Inverse(const Mat4& a) {
  const float* s = a.m;
  // Adjugate divided by determinant: each entry is a signed 3x3 cofactor, already transposed. The
  // formulas hold for row or column storage alike.
  float inv[16];
  inv[0] = s[5] * s[10] * s[15] - s[5] * s[11] * s[14] - s[9] * s[6] * s[15] + s[9] * s[7] * s[14] +
           s[13] * s[6] * s[11] - s[13] * s[7] * s[10];
  inv[4] = -s[4] * s[10] * s[15] + s[4] * s[11] * s[14] + s[8] * s[6] * s[15] - s[8] * s[7] * s[14] -
           s[12] * s[6] * s[11] + s[12] * s[7] * s[10];
  inv[8] = s[4] * s[9] * s[15] - s[4] * s[11] * s[13] - s[8] * s[5] * s[15] + s[8] * s[7] * s[13] +
           s[12] * s[5] * s[11] - s[12] * s[7] * s[9];
  inv[12] = -s[4] * s[9] * s[14] + s[4] * s[10] * s[13] + s[8] * s[5] * s[14] - s[8] * s[6] * s[13] -
            s[12] * s[5] * s[10] + s[12] * s[6] * s[9];
  inv[1] = -s[1] * s[10] * s[15] + s[1] * s[11] * s[14] + s[9] * s[2] * s[15] - s[9] * s[3] * s[14] -
           s[13] * s[2] * s[11] + s[13] * s[3] * s[10];
  inv[5] = s[0] * s[10] * s[15] - s[0] * s[11] * s[14] - s[8] * s[2] * s[15] + s[8] * s[3] * s[14] +
           s[12] * s[2] * s[11] - s[12] * s[3] * s[10];
  inv[9] = -s[0] * s[9] * s[15] + s[0] * s[11] * s[13] + s[8] * s[1] * s[15] - s[8] * s[3] * s[13] -
           s[12] * s[1] * s[11] + s[12] * s[3] * s[9];
  inv[13] = s[0] * s[9] * s[14] - s[0] * s[10] * s[13] - s[8] * s[1] * s[14] + s[8] * s[2] * s[13] +
            s[12] * s[1] * s[10] - s[12] * s[2] * s[9];
  inv[2] = s[1] * s[6] * s[15] - s[1] * s[7] * s[14] - s[5] * s[2] * s[15] + s[5] * s[3] * s[14] +
           s[13] * s[2] * s[7] - s[13] * s[3] * s[6];
  inv[6] = -s[0] * s[6] * s[15] + s[0] * s[7] * s[14] + s[4] * s[2] * s[15] - s[4] * s[3] * s[14] -
           s[12] * s[2] * s[7] + s[12] * s[3] * s[6];
  inv[10] = s[0] * s[5] * s[15] - s[0] * s[7] * s[13] - s[4] * s[1] * s[15] + s[4] * s[3] * s[13] +
            s[12] * s[1] * s[7] - s[12] * s[3] * s[5];
  inv[14] = -s[0] * s[5] * s[14] + s[0] * s[6] * s[13] + s[4] * s[1] * s[14] - s[4] * s[2] * s[13] -
            s[12] * s[1] * s[6] + s[12] * s[2] * s[5];
  inv[3] = -s[1] * s[6] * s[11] + s[1] * s[7] * s[10] + s[5] * s[2] * s[11] - s[5] * s[3] * s[10] -
           s[9] * s[2] * s[7] + s[9] * s[3] * s[6];
  inv[7] = s[0] * s[6] * s[11] - s[0] * s[7] * s[10] - s[4] * s[2] * s[11] + s[4] * s[3] * s[10] +
           s[8] * s[2] * s[7] - s[8] * s[3] * s[6];
  inv[11] = -s[0] * s[5] * s[11] + s[0] * s[7] * s[9] + s[4] * s[1] * s[11] - s[4] * s[3] * s[9] -
            s[8] * s[1] * s[7] + s[8] * s[3] * s[5];
  inv[15] = s[0] * s[5] * s[10] - s[0] * s[6] * s[9] - s[4] * s[1] * s[10] + s[4] * s[2] * s[9] +
            s[8] * s[1] * s[6] - s[8] * s[2] * s[5];
  // Reuses four cofactors to expand along the first column.
  float det = s[0] * inv[0] + s[1] * inv[4] + s[2] * inv[8] + s[3] * inv[12];
  // Only an exact zero or a non-finite value counts as singular; a nearly singular matrix is still
  // divided through.
  if (det == 0.0f || !std::isfinite(det)) return zero();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

Mat4 Mat4::transpose() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

float Mat4::determinant() const {
  const Mat4& a = *this;
  // Determinant of the 3x3 block at the given rows and columns. The return expands along row 0
  // with alternating signs, leaving out one column each time.
  auto det3 = [&](int r0, int r1, int r2, int c0, int c1, int c2) {
    return a(r0, c0) * (a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1)) -
           a(r0, c1) * (a(r1, c0) * a(r2, c2) - a(r1, c2) * a(r2, c0)) +
           a(r0, c2) * (a(r1, c0) * a(r2, c1) - a(r1, c1) * a(r2, c0));
  };
  return a(0, 0) * det3(1, 2, 3, 1, 2, 3) - a(0, 1) * det3(1, 2, 3, 0, 2, 3) +
         a(0, 2) * det3(1, 2, 3, 0, 1, 3) - a(0, 3) * det3(1, 2, 3, 0, 1, 2);
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4(p, 1.0f);
  // w = 0 stands for a point at infinity, so its coordinates are returned undivided.
  if (r.w == 0.0f) return Vec3(r);
  return Vec3(r) / r.w;
}

Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  // Leaves out the translation, as suits directions and offsets; scale still changes the length.
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
          m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
          m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Mat4 Mat4::operator*(const Mat4& o) const {
  // a * b applies b first, since points are column vectors.
  Mat4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, col);
      r(row, col) = s;
    }
  return r;
}

bool Mat4::operator==(const Mat4& o) const {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(m[i] - o.m[i]) > 1e-5f) return false;
  return true;
}

// Colours ----------------------------------------------------------------------------------

namespace {
// Clamping first keeps the cast from wrapping. 0.5 becomes 127.5, which lround takes to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::TryParseHtml(const char* text, Color& out) {
  if (!text) return false;
  if (*text == '#') ++text;
  size_t n = std::strlen(text);
  // With six digits the fourth byte keeps its preset 255, opaque. An even length also keeps text[i
  // + 1] off the terminator.
  if (n != 6 && n != 8) return false;
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n; i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The digits "80" give 8 * 16 + 0 = 128. out is written only after every pair has parsed.
    v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = Color(Color32(v[0], v[1], v[2], v[3]));
  return true;
}

bool Color::operator==(Color o) const {
  return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
         std::fabs(a - o.a) < 1e-5f;
}

// Rect, Plane, Bounds ----------------------------------------------------------------------

bool Rect::Contains(Vec2 p) const {
  // A negative size puts max below min, so the edges are sorted: x = 10 with width -4 covers 6 up
  // to but not including 10.
  float x0 = std::fmin(xMin(), xMax()), x1 = std::fmax(xMin(), xMax());
  float y0 = std::fmin(yMin(), yMax()), y1 = std::fmax(yMin(), yMax());
  return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

bool Rect::Overlaps(const Rect& o) const {
  // Strict comparisons, so rectangles that merely share an edge do not overlap. Edges are not
  // sorted as in Contains, so sizes should not be negative.
  return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

Plane::Plane(Vec3 inNormal, Vec3 inPoint) : normal(inNormal.normalized()) {
  // Uses the normalised member, not inNormal: (0, 2, 0) through (0, 3, 0) gives normal (0, 1, 0)
  // and distance -3.
  distance = -Vec3::Dot(normal, inPoint);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float vdot = Vec3::Dot(ray.direction, normal);
  float ndot = -Vec3::Dot(ray.origin, normal) - distance;
  if (std::fabs(vdot) < 1e-7f) {
    enter = 0.0f;
    return false;
  }
  // Solves Dot(normal, origin + direction * t) + distance = 0 for t. From height 5 straight down
  // to the plane y = 0 it is -5 / -1 = 5. For a plane behind the origin, enter holds a negative
  // distance.
  enter = ndot / vdot;
  return enter > 0.0f;
}

void Bounds::SetMinMax(Vec3 mn, Vec3 mx) {
  // Set first, because center is derived from it. Expects mn no greater than mx on each axis.
  extents = (mx - mn) * 0.5f;
  center = mn + extents;
}

bool Bounds::Contains(Vec3 p) const {
  Vec3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// Grows the current box. A default one is a point at the origin, so the origin stays included
// unless the box is placed first.
void Bounds::Encapsulate(Vec3 p) { SetMinMax(Vec3::Min(min(), p), Vec3::Max(max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
  // Two opposite corners are enough for an axis-aligned box.
  Encapsulate(b.center - b.extents);
  Encapsulate(b.center + b.extents);
}

bool Bounds::Intersects(const Bounds& o) const {
  Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  // The ranges must meet on all three axes; touching faces count.
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  Vec3 mn = min(), mx = max();
  // Each axis gives the stretch of ray between two parallel faces, and the box is hit where all
  // stretches overlap. For a box from -1 to 1 and a ray from (-5, 0, 0) along +X, X gives 4 to 6,
  // the other axes pass, and distance is 4.
  float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    // The ray is parallel to these faces, so instead of dividing by almost zero it checks that the
    // origin lies between them.
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[i] || o > mx[i]) return false;
      continue;
    }
    float t1 = (mn[i] - o) / d, t2 = (mx[i] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::fmax(tmin, t1);
    tmax = std::fmin(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The whole overlap lies behind the origin. distance is left untouched on every false return.
  if (tmax < 0.0f) return false;
  distance = tmin > 0.0f ? tmin : 0.0f;
  return true;
}

// Clamps each coordinate to the box, so a point inside comes back as itself.
Vec3 Bounds::ClosestPoint(Vec3 p) const { return Vec3::Max(min(), Vec3::Min(max(), p)); }

// The stream's own precision applies, so printed values may be rounded.
std::ostream& operator<<(std::ostream& os, Vec2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
std::ostream& operator<<(std::ostream& os, Vec4 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
std::ostream& operator<<(std::ostream& os, Quat q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
std::ostream& operator<<(std::ostream& os, Color c) {
  return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace pf
