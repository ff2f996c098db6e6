#pragma once
// A camera: perspective or orthographic projection over a viewport of the screen.
// Screen points are pixels from the bottom left of the screen; their z is the distance in
// front of the camera along its forward axis, in world units. Viewport points run 0..1 over
// the camera's viewport rectangle.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class Camera : public Component {
 public:
  // Prefab type "Camera" and its fields.
  static void RegisterType();

  // The first enabled camera tagged "MainCamera", or nullptr.
  static Camera* main();
  // Enabled cameras, in the order they were enabled.
  static std::vector<Camera*> allCameras();

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height, world units
  float depth = 0.0f;             // cameras with a higher depth draw later
  int cullingMask = -1;
  Rect rect{0, 0, 1, 1};  // viewport on the screen, normalised

  // Pixel rectangle of the viewport on the current screen.
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  // Width over height of the viewport, unless set.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0; }

  Mat4 projectionMatrix() const;
  // World to view space; view space looks down -Z.
  Mat4 worldToCameraMatrix() const;
  Mat4 cameraToWorldMatrix() const { return Mat4::Inverse(worldToCameraMatrix()); }

  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  // The world point at the screen point, z units in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ViewportPointToRay(Vec2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspect_ = 0;
};

}  // namespace pf
