/*
 * Moves a camera rig straight from touch and key input, once per frame in Update. A pinch is
 * handled first and shifts the main camera along its local z, while a one-finger drag or the keys
 * shift the rig itself. The finger positions stored by PinchValue are what isEnlarge compares
 * with, so the two belong together. A frame in which the drag moves the rig ignores the keys.
 */
#include "worldmap/camera/CameraMoveController.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"

namespace hm {

namespace {

// A touch the system cancels ends the drag just like a lifted finger.
bool Ended(const pf::Touch& t) { return t.phase == pf::TouchPhase::Ended || t.phase == pf::TouchPhase::Canceled; }

float FrameTime() {
  pf::World* world = pf::World::Current();
  // Without a world the frame time is 0, so every step scaled by it is 0 as well.
  return world ? world->clock().deltaTime() : 0.0f;
}

}  // namespace

void CameraMoveController::RegisterType() {
  pf::ComponentFields::Register<CameraMoveController>("CameraMoveController")
      .Field("keySpeed", &CameraMoveController::keySpeed)
      .Field("mouseSpeed", &CameraMoveController::mouseSpeed)
      .Field("mouseSpeedOnMobile", &CameraMoveController::mouseSpeedOnMobile)
      .Field("maxView", &CameraMoveController::maxView)
      .Field("minView", &CameraMoveController::minView)
      .Field("slideSpeed", &CameraMoveController::slideSpeed);
}

bool CameraMoveController::IsTouching() const { return pf::Input::touchCount() == 1; }

int CameraMoveController::isEnlarge() const {
  if (pf::Input::touchCount() < 2) return 0;
  const float now = (pf::Input::GetTouch(0).position - pf::Input::GetTouch(1).position).magnitude();
  // Relies on the start positions that PinchValue records when a finger goes down.
  const float then = (oldfingerpos1 - oldfingerpos2).magnitude();
  return now > then ? 1 : -1;
}

bool CameraMoveController::IsNearView() const {
  pf::Camera* cam = m_camera.Get();
  return cam && cam->transform()->localPosition().z > -15.0f;
}

pf::Vec3 CameraMoveController::CameraPos() const { return transform()->position(); }

void CameraMoveController::Start() { m_camera = pf::Ref<pf::Camera>(pf::Camera::main()); }

float CameraMoveController::PinchValue() {
  if (pf::Input::touchCount() < 2) return 0;
  const pf::Touch t0 = pf::Input::GetTouch(0);
  const pf::Touch t1 = pf::Input::GetTouch(1);
  // Stored before the travel is measured, so a finger contributes 0 in the frame it lands.
  // Example: fingers at x 100 and 200 that move to 50 and 250 travel 50 each, their spread grows
  // from 100 to 200, and the result is +100.
  if (t0.phase == pf::TouchPhase::Began) oldfingerpos1 = t0.position;
  if (t1.phase == pf::TouchPhase::Began) oldfingerpos2 = t1.position;
  const float travel = (t0.position - oldfingerpos1).magnitude() + (t1.position - oldfingerpos2).magnitude();
  return isEnlarge() > 0 ? travel : -travel;
}

void CameraMoveController::Update() {
  pf::Transform* rig = transform();
  const int touches = pf::Input::touchCount();
  // The count is tested first, so touch 0 is not asked for when there is none.
  if (touches == 0 || Ended(pf::Input::GetTouch(0))) {
    _activeInput = false;
    _mousePos = pf::Vec3::zero();
  } else if (touches == 1 && pf::Input::GetTouch(0).phase == pf::TouchPhase::Began) {
    _activeInput = true;
    _mousePos = pf::Vec3(pf::Input::GetTouch(0).position);
  }

  const float dt = FrameTime();
  const float pinch = PinchValue();
  if (pf::Camera* cam = m_camera.Get(); cam && pinch != 0) {
    pf::Transform* t = cam->transform();
    pf::Vec3 p = t->localPosition();
    // Depends on time, not on pinch length: 20 * 10 * 0.02 s moves 4 units.
    const float step = slideSpeed * 10.0f * dt;
    if (pinch < 0 && p.z >= maxView) {
      p.z -= step;
      // Stops at the limit: from -178 a step of 4 gives -182, which is set to -180. Reaching the
      // limit also puts local x and y to 0.
      t->SetLocalPosition(p.z < maxView ? pf::Vec3(0, 0, maxView) : p);
    } else if (pinch > 0 && p.z <= minView) {
      p.z += step;
      t->SetLocalPosition(p.z > minView ? pf::Vec3(0, 0, minView) : p);
    }
  }

  if (_activeInput && touches == 1) {
    const pf::Vec3 touch(pf::Input::GetTouch(0).position);
    const pf::Vec3 delta = touch - _mousePos;
    // Shorter moves are ignored, but _mousePos stays where it was, so a slow drag adds up until it
    // passes 2.
    if (delta.magnitude() > 2.0f) {
      pf::Camera* cam = m_camera.Get();
      // Farther out the drag is faster: at z -40 it is 0.5 * -40 / -100 = 0.2. At z 0 or without a
      // camera the fixed 0.035 applies, so the drag still works.
      float speed = cam ? mouseSpeedOnMobile * cam->transform()->localPosition().z / -100.0f : 0.0f;
      if (!(speed > 0)) speed = 0.035f;
      rig->Translate(pf::Vec3(-delta.x * dt * speed, 0, -delta.y * dt * speed), true);
      _mousePos = touch;
      return;
    }
  }

  // Keys add up, so A with D cancels to zero and the rig is not touched.
  pf::Vec3 move;
  if (pf::Input::GetKey(pf::KeyCode::A)) move -= rig->right() * keySpeed * dt;
  if (pf::Input::GetKey(pf::KeyCode::D)) move += rig->right() * keySpeed * dt;
  if (pf::Input::GetKey(pf::KeyCode::W)) move += rig->forward() * keySpeed * dt;
  if (pf::Input::GetKey(pf::KeyCode::S)) move -= rig->forward() * keySpeed * dt;
  // The world-space axes, applied in the rig's own space.
  if (move != pf::Vec3::zero()) rig->Translate(move, false);
}

}  // namespace hm
