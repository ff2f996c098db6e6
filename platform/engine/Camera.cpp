/*
 * Converts points between world, viewport and screen space for a camera and keeps the process-wide
 * list of enabled cameras. Screen conversions go through viewport space, using the pixel
 * rectangle; world conversions go through the view and projection matrices. Matrices and
 * rectangles are computed afresh on each call, so a change of screen size, transform or field
 * shows in the next result. In all three spaces z carries the distance in front of the camera,
 * except where the input is a world point.
 */
#include "platform/engine/Camera.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Screen.h"

namespace pf {
namespace {
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::RegisterType() {
  ComponentFields::Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("rect", &Camera::rect)
      .Copied(&Camera::aspect_);
}

Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->node() && c->node()->CompareTag("MainCamera")) return c;
  return nullptr;
}

// Returns a copy, so a caller can enable or disable cameras while walking the result.
std::vector<Camera*> Camera::allCameras() { return Enabled(); }

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // Both edges are clamped rather than the size: x 0.5 with width 1 on an 800 pixel wide screen
  // gives 400 to 800, so the part off the screen is cut away.
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  // A viewport with no height gives 1, which avoids dividing by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect();
    return Mat4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Scale is left out, so a scaled camera node does not stretch the view.
  Mat4 local = t ? Mat4::TRS(t->position(), t->rotation(), Vec3::one()) : Mat4::identity();
  // The flip of z comes after the inverse, turning the node's +Z forward into the -Z that view
  // space looks along.
  return Mat4::Scale({1, 1, -1}) * Mat4::Inverse(local);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  const Vec4 clip = projectionMatrix() * Vec4(view, 1.0f);
  // There is no perspective divide for w = 0, so the point is reported at the viewport centre with
  // its true depth.
  if (clip.w == 0) return {0.5f, 0.5f, -view.z};
  return {(clip.x / clip.w + 1) * 0.5f, (clip.y / clip.w + 1) * 0.5f, -view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  // Unproject the near and far points of the viewport position, then take the point of that
  // line at the asked distance along the view axis.
  const Mat4 inv = Mat4::Inverse(projectionMatrix());
  const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
  const Vec3 a = inv.MultiplyPoint({nx, ny, -1});
  const Vec3 b = inv.MultiplyPoint({nx, ny, 1});
  const float da = -a.z, db = -b.z;
  // Depth is linear along the line, and t is not clamped, so distances outside the clip planes
  // extrapolate. With planes at 1 and 11, a z of 6 gives t = 0.5.
  const float t = db != da ? (viewport.z - da) / (db - da) : 0.0f;
  const Vec3 view = a + (b - a) * t;
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  const Rect r = pixelRect();
  const float u = r.width != 0 ? (screen.x - r.x) / r.width : 0.0f;
  const float v = r.height != 0 ? (screen.y - r.y) / r.height : 0.0f;
  return {u, v, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  const Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  // Unprojecting on both planes gives a direction that suits perspective and orthographic cameras
  // alike.
  const Vec3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  const Vec3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace pf
