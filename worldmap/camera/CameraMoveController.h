#pragma once
// A free-flying camera rig for scenes that place it: one-finger drag pans the rig, a pinch moves
// the scene's main camera along its local z (by the sign of the pinch only), and the keys A, D,
// W, S move the rig. No bounds, no server report, no named poses. Prefab type
// "CameraMoveController" with its speeds and zoom range.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class Camera;
}

namespace hm {

class CameraMoveController : public pf::Component {
 public:
  static void RegisterType();

  float keySpeed = 10;
  float mouseSpeed = 5;
  float mouseSpeedOnMobile = 0.5f;
  float maxView = -180;
  float minView = 0;
  float slideSpeed = 20;
  // The scene's main camera, taken at start.
  pf::Ref<pf::Camera> m_camera;

  // Exactly one touch.
  bool IsTouching() const;
  // +1 when the finger spread grew since the fingers went down, else -1; 0 below two touches.
  int isEnlarge() const;
  // The camera's local z above -15.
  bool IsNearView() const;
  pf::Vec3 CameraPos() const;

  void Start() override;
  void Update() override;

 private:
  // The sum of both fingers' travel since they went down, signed by the change of their spread.
  float PinchValue();

  bool _activeInput = false;
  pf::Vec3 _mousePos;
  pf::Vec2 oldfingerpos1;
  pf::Vec2 oldfingerpos2;
};

}  // namespace hm
