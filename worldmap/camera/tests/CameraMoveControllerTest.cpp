/*
 * Checks the free camera mover, which pans its rig with one finger or with keys and zooms the
 * child camera with two. FreeCamera builds the rig, the tests set touches or keys through the
 * global input, step one frame at a time and compare positions with speed times the fixed 0.02 s
 * step.
 */
#include <gtest/gtest.h>

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/testkit/TestWorld.h"
#include "worldmap/camera/CameraMoveController.h"

namespace hm {
namespace {

constexpr float kDt = 0.02f;

struct FreeCamera {
  pf::TestWorld world{kDt, pf::StepLimit::Frames(100)};
  pf::Node* rig = nullptr;
  pf::Transform* camera = nullptr;
  CameraMoveController* mover = nullptr;

  // The child camera gets its tag and start distance before the mover is added, and one frame runs
  // before the first input. localZ is the zoom the mover starts from.
  explicit FreeCamera(float localZ) {
    world.QuietConsole();
    world.AttachInput();
    rig = pf::Node::Create("Rig");
    rig->transform()->SetPosition({10, 30, 10});
    pf::Node* cam = pf::Node::Create("Main Camera", rig);
    cam->SetTag("MainCamera");
    cam->AddComponent<pf::Camera>();
    camera = cam->transform();
    camera->SetLocalPosition({0, 0, localZ});
    mover = rig->AddComponent<CameraMoveController>();
    world.Frames(1);
  }
};

TEST(CameraMoveControllerTest, OneFingerPansTheRigByTheCameraDistance) {
  struct Case {
    float localZ;
    float speed;
  };
  // At -50 the speed is 0.25, so 6 px to the side give -6 * 0.02 * 0.25 = -0.03 units. The rig
  // moves against the finger.
  const Case cases[] = {
      {-50, 0.5f * -50 / -100},  // mouseSpeedOnMobile * z / -100
      {10, 0.035f},              // not positive: the fixed speed
  };
  for (const Case& c : cases) {
    FreeCamera f(c.localZ);
    pf::Input::BeginTouch(0, {400, 300});
    f.world.Frames(1);
    const pf::Vec3 start = f.rig->transform()->position();
    pf::Input::MoveTouch(0, {406, 308});  // 10 px
    f.world.Frames(1);
    const pf::Vec3 moved = f.rig->transform()->position() - start;
    EXPECT_NEAR(moved.x, -6 * kDt * c.speed, 1e-6) << c.localZ;
    EXPECT_NEAR(moved.y, 0, 1e-6) << c.localZ;
    EXPECT_NEAR(moved.z, -8 * kDt * c.speed, 1e-6) << c.localZ;
    // 2 px or less: no move.
    pf::Input::MoveTouch(0, {407, 309});
    // This move is about 1.4 px long, below the limit, so the rig keeps its place.
    f.world.Frames(1);
    EXPECT_EQ(f.rig->transform()->position(), start + moved) << c.localZ;
  }
}

TEST(CameraMoveControllerTest, PinchMovesTheCameraByItsSignWithinTheZoomRange) {
  struct Case {
    float localZ;
    float spreadTo;  // from 100 px
    float expected;
  };
  const float step = 20 * 10 * kDt;  // slideSpeed * 10 * dt
  // One step is 4 units, however far the fingers travel: 300 px wider and 80 px narrower give the
  // same amount. At the ends, -1 + 4 = 3 is held at 0 and -179 - 4 = -183 at -180.
  const Case cases[] = {
      {-50, 400, -50 + step},  // spreading: forward
      {-50, 20, -50 - step},   // narrowing: back
      {-1, 400, 0},            // past minView: held there
      {-179, 20, -180},        // past maxView
  };
  for (const Case& c : cases) {
    FreeCamera f(c.localZ);
    pf::Input::BeginTouch(0, {400, 300});
    pf::Input::BeginTouch(1, {500, 300});
    f.world.Frames(1);
    // The fingers stay centred on x = 450; a spread of 400 puts them at 250 and 650.
    pf::Input::MoveTouch(0, {450 - c.spreadTo / 2, 300});
    pf::Input::MoveTouch(1, {450 + c.spreadTo / 2, 300});
    f.world.Frames(1);
    EXPECT_NEAR(f.camera->localPosition().z, c.expected, 1e-4) << c.localZ << " " << c.spreadTo;
  }
}

TEST(CameraMoveControllerTest, KeysMoveTheRig) {
  FreeCamera f(-50);
  pf::Input::PressKey(pf::KeyCode::D);
  f.world.Frames(1);
  const pf::Vec3 start = f.rig->transform()->position();
  // Measured over the second frame after the press: 10 * 0.02 = 0.2 units.
  f.world.Frames(1);
  EXPECT_NEAR((f.rig->transform()->position() - start).x, 10 * kDt, 1e-5);
  pf::Input::ReleaseKey(pf::KeyCode::D);
  pf::Input::PressKey(pf::KeyCode::S);
  f.world.Frames(1);
  const pf::Vec3 back = f.rig->transform()->position();
  f.world.Frames(1);
  EXPECT_NEAR((f.rig->transform()->position() - back).z, -10 * kDt, 1e-5);
}

}  // namespace
}  // namespace hm
