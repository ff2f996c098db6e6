/*
 * Checks how the camera rig turns touches, detail rows and tweens into a position, a tilt and a
 * view distance. Each test builds its own CameraWorld, usually puts the view distance in place
 * with SetView, feeds input as a JSON script or as raw touches, steps frames and then reads the
 * rig, the main camera and the events the world recorded. The view distance is normally the main
 * camera's local z, negative behind the rig, so zooming in raises it towards minView. Screen size,
 * quality levels and the scene's ground outlive a world, so tests that change them put them back
 * at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderPipeline.h"
#include "platform/engine/Volume.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "worldmap/camera/tests/CameraWorld.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

// Builds a bare JSON array with one pinch step, which CameraWorld::Play takes as it is. The
// spreads are finger distances in pixels, so from < to zooms in and from > to zooms out. With
// frames = 1 the whole change of spread lands in a single camera step, which keeps the expected
// distances easy to work out.
std::string Pinch(pf::Vec2 centre, float from, float to, int frames) {
  return pf::Cat(R"([{"pinch": [)", centre.x, ", ", centre.y, R"(], "from": )", from, R"(, "to": )", to,
                 R"(, "frames": )", frames, "}]");
}

// Gives the same kind of bare array for a one-finger drag. A test that must look at the rig
// between frames wraps the result in {"steps": ...} and runs the InputScript itself instead of
// calling Play.
std::string Drag(pf::Vec2 from, pf::Vec2 to, int frames) {
  return pf::Cat(R"([{"drag": [)", from.x, ", ", from.y, R"(], "to": [)", to.x, ", ", to.y, R"(], "frames": )",
                 frames, "}]");
}

// Euler x angle of a rotation, made positive.
float PitchOf(pf::Quat q) { return q.eulerAngles().x; }

TEST(CameraControllerTest, GroundUnderTheScreenCentreMatchesTheGeometry) {
  // The expected values need a known pitch, field of view and focus point, so they are set here
  // and don't depend on the defaults of RigOptions.
  RigOptions o;
  o.pitch = 50;
  o.fieldOfView = 30;
  o.focus = {50, 0, 50};
  CameraWorld w(kPlainRows, o);
  w.SetView(-10);
  // The centre ray runs along the rig's forward axis (0, -sin p, cos p) from the camera, which
  // sits 20 + 10 units behind the focus point (50, 0, 50): it meets the ground there.
  const float p = Radians(50);
  // With numbers: sin 50 is 0.766 and cos 50 is 0.643, so the camera stands at about (50, 22.98,
  // 30.72).
  const pf::Vec3 c(50, 30 * std::sin(p), 50 - 30 * std::cos(p));
  EXPECT_LT((w.camera->CameraPosition() - c).magnitude(), 1e-4f);
  const pf::Vec3 g = w.Ground(CameraWorld::Centre());
  EXPECT_NEAR(g.x, 50.0f, 1e-4f);
  EXPECT_EQ(g.y, 0.0f);
  // 22.98 / tan 50 is 19.28, and 30.72 + 19.28 gives 50 again. This check uses the formula, and
  // the next one pins the absolute value so that an error in c can't hide in both sides.
  EXPECT_NEAR(g.z, c.z + c.y / std::tan(p), 1e-4f);
  EXPECT_NEAR(g.z, 50.0f, 1e-4f);
  // The bottom edge: the ray 15 degrees below the axis, 65 degrees below the horizon.
  const pf::Vec3 bottom = w.Ground({CameraWorld::Centre().x, 0});
  // The angles add up because the field of view is vertical: 50 + 30 / 2 = 65. The hit lies nearer
  // to the camera than the centre one, at about 30.72 + 22.98 / 2.145 = 41.4.
  EXPECT_NEAR(bottom.z, c.z + c.y / std::tan(Radians(65)), 1e-4f);
  // The two-argument form takes the line from another point through the same screen point.
  const pf::Vec3 raised = w.camera->ScreenToMapPoint(pf::Vec3(CameraWorld::Centre()), c + pf::Vec3(0, 10, 0));
  // Only the shape of the result is pinned here: a finite z and a height of exactly 0, not where
  // on the ground the line ends.
  EXPECT_TRUE(std::isfinite(raised.z));
  EXPECT_EQ(raised.y, 0.0f);
}

// Covers the fallback of ScreenToMapPoint. When the ray doesn't reach the ground in front of the
// camera, callers still get a finite point at height 0, straight below the camera, and a log
// entry.
TEST(CameraControllerTest, ARayThatMissesTheGroundGivesThePointBelowTheCamera) {
  RigOptions o;
  o.pitch = -30;  // above the horizon: the centre and the top of the screen look at the sky
  CameraWorld w(kPlainRows, o);
  w.SetView(-10);
  // The camera hangs 10 units behind the rig along an axis that climbs 30 degrees, so it is 10 *
  // sin 30 = 5 units lower than the rig, at a height of 25.
  w.rig->transform()->SetPosition({500, 30, 500});
  const pf::Vec3 cam = w.camera->CameraPosition();
  // A camera below the ground would look up into the plane and find a hit, so the fallback would
  // never be reached.
  ASSERT_GT(cam.y, 0.0f);
  for (pf::Vec2 screen : {CameraWorld::Centre(), pf::Vec2(1920, 1080)}) {
    const pf::Vec3 g = w.Ground(screen);
    EXPECT_EQ(g, pf::Vec3(cam.x, 0, cam.z)) << screen;
  }
  EXPECT_TRUE(w.LogsContain("[CameraController.ScreenToMapPoint] No ground in front of the camera"));
  // A level camera: the centre ray runs parallel to the ground.
  w.rig->transform()->SetRotation(pf::Quat::identity());
  // The position is read again because turning the rig swings the camera around it: with no
  // rotation it is 10 units behind at the rig's own height.
  const pf::Vec3 level = w.camera->CameraPosition();
  EXPECT_EQ(w.Ground(CameraWorld::Centre()), pf::Vec3(level.x, 0, level.z));
}

// Init resets the camera node and its local z, but leaves the stored view distance alone. The test
// starts from values that differ from the expected ones, so that a skipped assignment shows up.
TEST(CameraControllerTest, InitSetsTheYawAndTheCameraAndKeepsTheViewDistance) {
  CameraWorld w;
  // Differs from the default view of -25 on purpose. After Init the local z is -25 while
  // ViewDistance still answers -30.
  w.SetView(-30);
  // This is the mask that a negative argument must bring back further down, so it has to be on the
  // camera before Init runs.
  w.main->cullingMask = 0x0F;
  w.main->transform()->SetLocalRotation(pf::Quat::Euler(0, 20, 0));
  w.main->transform()->SetLocalScale({2, 2, 2});
  // Must come before Init, since the four screen corners checked below have to reflect this
  // resolution.
  pf::Screen::SetResolution(800, 600);
  w.camera->Init(30);
  const pf::Vec3 e = w.camera->Rotation().eulerAngles();
  EXPECT_NEAR(e.x, 50, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_EQ(w.main->farClipPlane, CameraController::kNearFarClip);
  EXPECT_EQ(w.main->transform()->localRotation(), pf::Quat::identity());
  EXPECT_EQ(w.main->transform()->localScale(), pf::Vec3::one());
  EXPECT_EQ(w.main->transform()->localPosition().z, -25.0f) << "defaultView";
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
  // The corners are static members in screen pixels with the origin at the bottom left, so they
  // are shared by all rigs and are only right for the resolution they were filled from.
  EXPECT_EQ(CameraController::ScreenBLeft, pf::Vec3(0, 0, 0));
  EXPECT_EQ(CameraController::ScreenULeft, pf::Vec3(0, 600, 0));
  EXPECT_EQ(CameraController::ScreenURight, pf::Vec3(800, 600, 0));
  EXPECT_EQ(CameraController::ScreenBRight, pf::Vec3(800, 0, 0));

  // The saved culling mask comes back for a negative one.
  w.camera->SetMainCameraCullingMask(0x30);
  EXPECT_EQ(w.main->cullingMask, 0x30);
  w.camera->SetMainCameraCullingMask(-1);
  EXPECT_EQ(w.main->cullingMask, 0x0F);
  w.camera->UnInit();
  // After UnInit the setter is a no-op: 0x30 is not applied and the camera keeps the mask it had.
  w.camera->SetMainCameraCullingMask(0x30);
  EXPECT_EQ(w.main->cullingMask, 0x0F) << "not initialised";
  // The resolution is global and would otherwise carry over into the next test.
  pf::Screen::Reset();
}

// UICamera resolves in order: m_UICamera if set, then a camera component on the rig node, then
// null. SetCanvasRenderCamera uses the same choice.
TEST(CameraControllerTest, TheUICameraFallsBackToTheRigsOwnCamera) {
  CameraWorld w;
  EXPECT_EQ(w.camera->UICamera(), nullptr);
  auto* own = w.rig->AddComponent<pf::Camera>();
  EXPECT_EQ(w.camera->UICamera(), own);
  own->cullingMask = 1 << pf::Layers::UI;
  w.camera->ControlHud(true);
  // ControlHud adds or removes one layer bit and must leave the other bits as they are, which is
  // why the UI bit is part of both expected masks.
  EXPECT_EQ(own->cullingMask, (1 << pf::Layers::UI) | (1 << CameraController::kHudLayer));
  w.camera->ControlHud(false);
  EXPECT_EQ(own->cullingMask, 1 << pf::Layers::UI);

  pf::Node* canvasNode = pf::Node::Create("Canvas");
  canvasNode->AddComponent<pf::RectTransform>();
  auto* canvas = canvasNode->AddComponent<pf::Canvas>();
  w.camera->SetCanvasRenderCamera(canvas);
  EXPECT_EQ(canvas->worldCamera.Get(), own);
  auto* ui = pf::Node::Create("UICamera")->AddComponent<pf::Camera>();
  // The explicit camera wins from now on, although the rig's own one still exists. The canvas gets
  // it through the second SetCanvasRenderCamera call.
  w.camera->m_UICamera = ui;
  w.camera->SetCanvasRenderCamera(canvas);
  EXPECT_EQ(canvas->worldCamera.Get(), ui);
}

// The default view works as a stop in both zoom directions. A step that would cross it ends
// exactly on it, and the next step, which starts on it, goes through freely.
TEST(CameraControllerTest, PinchStopsOnTheDefaultViewAndPassesItOnTheNextStep) {
  CameraWorld w;  // defaultView -25, slideSpeed 20, no scaling speed
  w.SetView(-30);
  // 25 px of spread a frame: 25 * 20 * 0.02 = 10 units nearer per step.
  w.Play(Pinch(CameraWorld::Centre(), 100, 125, 1));
  // The full step would lead to -30 + 10 = -20, which crosses -25, so the rest of it is dropped.
  EXPECT_FLOAT_EQ(w.camera->ViewDistance(), -25.0f);
  EXPECT_FLOAT_EQ(w.main->transform()->localPosition().z, -25.0f);
  w.Play(Pinch(CameraWorld::Centre(), 100, 125, 1));
  // This step starts on -25 and so doesn't cross it: the full 10 units count, and -25 + 10 = -15.
  EXPECT_FLOAT_EQ(w.camera->ViewDistance(), -15.0f);
  // Narrowing from -15 past -25: stops on it again.
  w.Play(Pinch(CameraWorld::Centre(), 200, 170, 1));
  // 30 px narrower is 30 * 20 * 0.02 = 12 units back, which would give -27.
  EXPECT_FLOAT_EQ(w.camera->ViewDistance(), -25.0f);
}

// Both cases start on the side of the default view that faces the bound they test, so that the
// stop at -25 can't interfere.
TEST(CameraControllerTest, PinchStopsOnTheZoomBounds) {
  struct Case {
    float start;
    float from, to;
    float expected;
  };
  // 200 px in one step is 200 * 20 * 0.02 = 80 units. Unbounded, that would give -40 - 80 = -120
  // and -5 + 80 = 75.
  const Case cases[] = {
      {-40, 300, 100, -45},  // 200 px narrower in one step: far past maxView
      {-5, 100, 300, 0},     // 200 px wider: past minView
  };
  for (const Case& c : cases) {
    CameraWorld w;
    w.SetView(c.start);
    w.Play(Pinch(CameraWorld::Centre(), c.from, c.to, 1));
    EXPECT_FLOAT_EQ(w.camera->ViewDistance(), c.expected) << c.start;
  }
}

TEST(CameraControllerTest, ScalingSpeedAddsAShareOfTheDistance) {
  // The only row spans 10 to -60, so it covers the start and the end of the step, and its
  // scalingspeed of 10 is read as a percentage of the current distance.
  CameraWorld w(R"({"rows": [{"key": "1", "value": {"camera": [10, -60], "mapground": 0, "scalingspeed": 10}}]})");
  w.SetView(-40);
  // One 5 px step: 5 * 20 * 0.02 = 2, plus 10 % of 40 towards the camera.
  w.Play(Pinch(CameraWorld::Centre(), 100, 105, 1));
  // The result of -34 stays short of the default view at -25, so the stop there doesn't cut the
  // step.
  EXPECT_NEAR(w.camera->ViewDistance(), -40 + 2 + 4, 1e-4);
}

// Zooming about a point that isn't the screen centre has to shift the rig as well, so that the
// ground between the fingers stays under them.
TEST(CameraControllerTest, ScriptedPinchZoomsOnTheMidpoint) {
  CameraWorld w;
  w.SetView(-30);
  const pf::Vec2 mid(700, 400);
  // Must be read before the pinch: the same screen point is projected again afterwards and has to
  // hit the same ground point.
  const pf::Vec3 before = w.Ground(mid);
  w.Play(Pinch(mid, 100, 300, 10));
  EXPECT_GT(w.camera->ViewDistance(), -30.0f);
  EXPECT_LT(FlatDistance(w.Ground(mid), before), 1e-3f);
  ASSERT_FALSE(w.selected.empty());
  EXPECT_EQ(w.selected, std::vector<int64_t>(w.selected.size(), -1));
  // The count doesn't depend on the zoom still changing. At an even 20 px, or 8 units, a frame,
  // the view goes -30, -25, -17, -9, -1, 0 and then rests on minView, yet the later steps deselect
  // too.
  EXPECT_EQ(w.selected.size(), 10u) << "one SelectMapTroop(-1) per step";
  EXPECT_GE(w.distances, 10);
  EXPECT_FALSE(w.camera->IsDrag());
}

// The row ends at -25, so a view of -30 has no row. The pinch then gives up before any side
// effect: no zoom, no deselect and no shift of the rig.
TEST(CameraControllerTest, APinchWithoutADetailRowIsSkipped) {
  CameraWorld w(R"({"rows": [{"key": "1", "value": {"camera": [10, -25], "mapground": 0}}]})");
  w.SetView(-30);
  const pf::Vec3 rig = w.camera->Position();
  w.Play(Pinch(CameraWorld::Centre(), 100, 300, 5));
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
  EXPECT_TRUE(w.selected.empty());
  EXPECT_EQ(w.camera->Position(), rig);
  // The view without a row: no shadows, far clip 10000.
  EXPECT_EQ(w.main->farClipPlane, CameraController::kFarFarClip);
}

TEST(CameraControllerTest, ANonFinitePinchValueIsDropped) {
  CameraWorld w;
  w.SetView(-30);
  // Set after SetView, so that the infinity enters through the pinch formula alone.
  w.data->slideSpeed = std::numeric_limits<float>::infinity();
  const pf::Vec3 rig = w.camera->Position();
  w.Play(Pinch(CameraWorld::Centre(), 100, 300, 3));
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
  // The value must be rejected before the deselect and the shift towards the midpoint, not just
  // before it is stored.
  EXPECT_TRUE(w.selected.empty());
  EXPECT_EQ(w.camera->Position(), rig);
}

// A drag moves the rig only after the finger has gone far enough, and then in such a way that the
// ground point first touched travels with the finger.
TEST(CameraControllerTest, ShortDragsDoNothingAndLongOnesKeepTheGroundUnderTheFinger) {
  CameraWorld w;
  w.SetView(-30);
  const pf::Vec3 rig = w.camera->Position();
  const pf::Vec2 start(900, 500);

  // 2 px: no drag.
  pf::InputScript small;
  // Run by hand rather than with Play, because IsDrag has to be checked on each frame while the
  // script is running.
  ASSERT_TRUE(small.Parse(R"({"steps": )" + Drag(start, start + pf::Vec2(2, 0), 1) + "}", "test"));
  small.Start(w);
  while (small.state() == pf::InputScript::State::Running) {
    w.Step();
    EXPECT_FALSE(w.camera->IsDrag());
  }
  w.Frames(2);
  EXPECT_EQ(w.camera->Position(), rig);

  // 40 px in 10 steps.
  const pf::Vec2 end = start + pf::Vec2(24, -32);
  // Taken at the start pixel before the drag. After it, the same ground point must be found at the
  // end pixel.
  const pf::Vec3 under = w.Ground(start);
  pf::InputScript drag;
  ASSERT_TRUE(drag.Parse(R"({"steps": )" + Drag(start, end, 10) + "}", "test"));
  drag.Start(w);
  // The drag flag is gone again once the touch has ended, so it is collected over the frames.
  bool dragged = false;
  while (drag.state() == pf::InputScript::State::Running) {
    w.Step();
    dragged |= w.camera->IsDrag();
  }
  w.Frames(2);
  EXPECT_TRUE(dragged);
  EXPECT_FALSE(w.camera->IsDrag()) << "cleared when the touch ends";
  EXPECT_NE(w.camera->Position(), rig);
  // Dragging slides the rig in the ground plane only; its height belongs to the zoom and tilt
  // code.
  EXPECT_EQ(w.camera->Position().y, rig.y);
  EXPECT_LT(FlatDistance(w.Ground(end), under), 1e-3f);
  // Unlike a pinch, a drag doesn't deselect the map troop.
  EXPECT_TRUE(w.selected.empty());
}

// The first flag of SetCameraLock holds the drag, the second one the pinch. In each half the other
// flag is false, so the lock under test has to be the one that stops the gesture.
TEST(CameraControllerTest, LocksStopDragAndPinch) {
  CameraWorld w;
  w.SetView(-30);
  const pf::Vec3 rig = w.camera->Position();
  w.camera->SetCameraLock(false, true);
  w.Play(Pinch(CameraWorld::Centre(), 100, 300, 3));
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
  w.camera->SetCameraLock(true, false);
  w.Play(Drag({900, 500}, {960, 500}, 3));
  EXPECT_EQ(w.camera->Position(), rig);
}

// A view distance above minView counts as near, and touches are then left alone. Even a pinch that
// would lead back into the normal range has no effect.
TEST(CameraControllerTest, ANearViewIgnoresTouches) {
  CameraWorld w;  // minView 0
  w.SetView(1);
  EXPECT_TRUE(w.camera->IsNearView());
  const pf::Vec3 rig = w.camera->Position();
  w.Play(Drag({900, 500}, {960, 500}, 3));
  w.Play(Pinch(CameraWorld::Centre(), 300, 100, 3));
  EXPECT_EQ(w.camera->Position(), rig);
  EXPECT_EQ(w.camera->ViewDistance(), 1.0f);
  EXPECT_TRUE(w.selected.empty());
  // Half a unit above minView is not near yet while a whole unit is; the exact limit between the
  // two is not pinned here.
  w.SetView(0.5f);
  EXPECT_FALSE(w.camera->IsNearView());
}

// Whether a touch belongs to the UI is decided where it starts. It takes an event system, a
// raycaster on the canvas and a hit on a node of the UI layer.
TEST(CameraControllerTest, ATouchStartingOverTheUIStartsNoGesture) {
  CameraWorld w;
  w.SetView(-30);
  pf::Node* es = pf::Node::Create("EventSystem");
  es->AddComponent<pf::EventSystem>();
  pf::Node* canvas = pf::Node::Create("Canvas");
  canvas->SetLayer(pf::Layers::UI);
  canvas->AddComponent<pf::RectTransform>();
  canvas->AddComponent<pf::Canvas>();
  canvas->AddComponent<pf::GraphicRaycaster>();
  pf::Node* button = pf::Node::Create("Btn_Home", canvas);
  button->SetLayer(pf::Layers::UI);
  auto* rt = button->AddComponent<pf::RectTransform>();
  // Large enough to hold the screen centre, where the drag begins, and small enough to leave the
  // corner point (10, 10) free.
  rt->SetSizeDelta({200, 200});
  button->AddComponent<pf::Image>();
  const pf::Vec3 rig = w.camera->Position();
  const float before = w.camera->optTimeStamp();
  w.Frames(1);

  w.Play(Drag(CameraWorld::Centre(), CameraWorld::Centre() + pf::Vec2(60, 0), 5));
  EXPECT_EQ(w.camera->Position(), rig);
  // A touch on the UI still counts as user activity, so the time stamp advances although the rig
  // stays put.
  EXPECT_GT(w.camera->optTimeStamp(), before);
  EXPECT_TRUE(w.LogsContain("[CameraController.IsPointerOverUIObject] Btn_Home"));
  EXPECT_TRUE(CameraController::IsPointerOverUIObject(pf::Vec3(CameraWorld::Centre())));
  EXPECT_FALSE(CameraController::IsPointerOverUIObject(pf::Vec3(10, 10, 0)));

  // A hit on another layer is not the UI's.
  button->SetLayer(pf::Layers::Default);
  // Nothing but the button's layer has changed since the blocked drag, so the layer alone decides
  // that this one goes through.
  w.Play(Drag(CameraWorld::Centre(), CameraWorld::Centre() + pf::Vec2(60, 0), 5));
  EXPECT_NE(w.camera->Position(), rig);
}

// A new touch must not fight a running tween for the rig. The tween is finished rather than
// killed: the rig jumps to its goal and the completion callback runs, so whoever waits for the
// move is not left hanging.
TEST(CameraControllerTest, ATouchBeginningDuringAMoveCompletesIt) {
  CameraWorld w;
  w.SetView(-30);
  const pf::Vec3 goal = w.camera->Position() + pf::Vec3(40, 0, 30);
  bool completed = false;
  pf::Tweens::Move(w.rig->transform(), goal, 5)->OnComplete([&] { completed = true; });
  // Five frames are 0.1 s of a 5 s move, so the rig is still well short of its goal when the
  // finger comes down.
  w.Frames(5);
  ASSERT_FALSE(completed);
  ASSERT_NE(w.camera->Position(), goal);
  pf::Input::BeginTouch(0, {300, 300});
  w.Frames(1);
  EXPECT_TRUE(completed);
  EXPECT_EQ(w.camera->Position(), goal);
  EXPECT_TRUE(w.camera->IsTouching());
  pf::Input::EndTouch(0);
  w.Frames(2);
  EXPECT_FALSE(w.camera->IsTouching());
  // The finger didn't move, so the rig must still be exactly on the goal after the touch has
  // ended.
  EXPECT_EQ(w.camera->Position(), goal);
}

TEST(CameraControllerTest, ACancelledTouchEndsTheGestureAsAnEndedOne) {
  CameraWorld w;
  w.SetView(-30);
  pf::Input::BeginTouch(0, {300, 300});
  w.Frames(1);
  ASSERT_TRUE(w.camera->IsTouching());
  pf::Input::CancelTouch(0);
  // Only one frame is stepped, because IsTouchEnd describes the frame in which the touch finished.
  w.Frames(1);
  EXPECT_FALSE(w.camera->IsTouching());
  EXPECT_TRUE(w.camera->IsTouchEnd());
}

// A NaN coordinate would spread to the rig's position, and from there to the results computed from
// it, so the drag must be dropped before it writes anything.
TEST(CameraControllerTest, ANonFiniteDragIsDropped) {
  CameraWorld w;
  w.SetView(-30);
  const pf::Vec3 rig = w.camera->Position();
  pf::Input::BeginTouch(0, {300, 300});
  w.Frames(1);
  pf::Input::MoveTouch(0, {std::numeric_limits<float>::quiet_NaN(), 300});
  w.Frames(2);
  EXPECT_EQ(w.camera->Position(), rig);
  EXPECT_FALSE(w.camera->IsDrag());
}

// Following closes a fixed share of the remaining gap each frame, so the rig slows down as it
// comes near and needs no end time.
TEST(CameraControllerTest, AFollowedNodeIsApproachedATenthAFrameUntilItIsDestroyed) {
  CameraWorld w;
  w.SetView(-30);
  pf::Node* troop = pf::Node::Create("Troop");
  troop->transform()->SetPosition({560, 0, 540});
  // Setting the field directly skips the distance check of MoveToTarget, so no cloud transition
  // can get in the way of the per-frame step.
  w.camera->m_movetarget = troop;
  // The rig doesn't go to the node itself but to the point 20 units back along its view axis, from
  // where it looks at the node.
  const pf::Vec3 goal = CameraController::GetPosition(w.camera->Rotation(), {560, 0, 540}, 20);
  const pf::Vec3 start = w.camera->Position();
  w.Frames(1);
  EXPECT_LT((w.camera->Position() - (start + (goal - start) * 0.1f)).magnitude(), 1e-3f);
  w.Frames(1);
  // The second frame covers a tenth of the remaining nine tenths: 0.1 + 0.9 * 0.1 = 0.19 of the
  // whole way.
  const pf::Vec3 second = start + (goal - start) * 0.19f;
  EXPECT_LT((w.camera->Position() - second).magnitude(), 1e-3f);
  pf::DestroyImmediate(troop);
  w.Frames(3);
  EXPECT_LT((w.camera->Position() - second).magnitude(), 1e-3f);
  // The reference reads as null once its node is destroyed, and the rig stays where the last frame
  // left it.
  EXPECT_EQ(w.camera->m_movetarget.Get(), nullptr);
  // ClearTarget ends a follow too.
  pf::Node* other = pf::Node::Create("Other");
  w.camera->m_movetarget = other;
  w.camera->ClearTarget();
  EXPECT_EQ(w.camera->m_movetarget.Get(), nullptr);
}

// A tilt turns the rig about the ground point in the middle of the screen: the rotation changes,
// and the position has to follow so that this point stays in view.
TEST(CameraControllerTest, TiltByRowReanchorsOnTheFocusPoint) {
  struct Case {
    int camerarotate;
    float startPitch;
    float expected;
  };
  // The value of "camerarotate" in the row picks the rule for the target pitch. In the first case
  // 50 + 40 * 0.5 gives 70.
  const Case cases[] = {
      {1, 50, 50 + (90 - 50) * 0.5f},  // (30 + -20) / (-20 - -40) = 0.5 of the way to 90
      {2, 70, 50},                     // back to the default pitch
      {3, 50, 90},                     // straight down
  };
  for (const Case& c : cases) {
    CameraWorld w(pf::Cat(R"({"rows": [{"key": "1", "value": {"camera": [-20, -40], "mapground": 1, "camerarotate": )",
                          c.camerarotate, "}}]}"));
    w.SetView(-25);
    // Set after SetView, so that the tilt under test starts from exactly this pitch.
    w.rig->transform()->SetRotation(pf::Quat::Euler(c.startPitch, 0, 0));
    const pf::Vec3 focus = w.camera->Camera2GroundPos();
    w.camera->SetCameraLocalPositionZ(-30, true, false, 0);
    // Read right after the call: the rotation already has its final value while a tween on the rig
    // is still running.
    EXPECT_LT(pf::Quat::Angle(w.camera->Rotation(), pf::Quat::Euler(c.expected, 0, 0)), 0.05f) << c.camerarotate;
    EXPECT_TRUE(pf::Tweens::IsTweening(w.rig->transform())) << c.camerarotate;
    w.Frames(15);  // 0.3 s
    const pf::Vec3 after = w.camera->Camera2GroundPos();
    EXPECT_LT(FlatDistance(after, focus), 1e-3f) << c.camerarotate;
    // Camera2GroundPos answers a point 0.02 above the ground, whereas ScreenToMapPoint gives a
    // height of exactly 0.
    EXPECT_NEAR(after.y, 0.02f, 1e-3f) << c.camerarotate;
  }
}

// When the rig already has the pitch the row asks for, there is no tween whose end could apply the
// bounds, so they have to be applied during the call.
TEST(CameraControllerTest, ATiltAlreadyInPlaceBoundsTheRigAtOnce) {
  CameraWorld w(R"({"rows": [{"key": "1", "value": {"camera": [-20, -40], "mapground": 1, "camerarotate": 2}}]})");
  w.SetView(-25);
  w.rig->transform()->SetPosition({9500, 30, 500});  // past the world's right limit
  w.camera->SetCameraLocalPositionZ(-30, true, false, 0);
  EXPECT_FALSE(pf::Tweens::IsTweening(w.rig->transform()));
  EXPECT_LT(w.camera->Position().x, 9500.0f);
  const pf::Vec3 tr = w.camera->ScreenToMapPoint(CameraController::ScreenURight);
  EXPECT_NEAR(tr.x, CameraController::kWorldMaxX, 0.02f);
}

// cameraPosSafeCheck only computes a bounded position; the caller has to set it. The world limits
// are measured at the screen corners, while the map limits apply to the rig position itself.
TEST(CameraControllerTest, BoundsHoldTheScreenInsideTheWorldThenTheMap) {
  CameraWorld w;
  w.SetView(-30);
  pf::Transform* rig = w.rig->transform();
  const pf::Vec3 start = rig->position();
  // Right edge: the ground under the top-right corner ends on 9060.
  const pf::Vec3 target(10000, start.y, start.z);
  const pf::Vec3 bounded = w.camera->cameraPosSafeCheck(target);
  EXPECT_LT(bounded.x, 10000.0f);
  EXPECT_EQ(bounded.y, target.y);
  EXPECT_EQ(bounded.z, target.z);
  rig->SetPosition(bounded);
  EXPECT_NEAR(w.camera->ScreenToMapPoint(CameraController::ScreenURight).x, CameraController::kWorldMaxX, 0.01f);
  // The other three limits. The corners are taken as if the camera stood at the rig position:
  // the camera sits behind the rig (here in z only), and so do the corners.
  const pf::Vec3 behind = w.camera->CameraPosition() - w.camera->Position();
  // No sideways offset means the rig has no yaw, so the camera's offset affects the z limits
  // alone. At a pitch of 50 and 30 units, behind.z is about -30 * cos 50 = -19.3.
  EXPECT_EQ(behind.x, 0.0f);
  rig->SetPosition(w.camera->cameraPosSafeCheck({-5000, start.y, start.z}));
  EXPECT_NEAR(w.camera->ScreenToMapPoint(CameraController::ScreenBLeft).x, CameraController::kWorldMinX, 0.01f);
  rig->SetPosition(w.camera->cameraPosSafeCheck({start.x, start.y, -2000}));
  EXPECT_NEAR(w.camera->ScreenToMapPoint(CameraController::ScreenBLeft).z, CameraController::kWorldMinZ + behind.z,
              0.01f);
  rig->SetPosition(w.camera->cameraPosSafeCheck({start.x, start.y, 8000}));
  EXPECT_NEAR(w.camera->ScreenToMapPoint(CameraController::ScreenURight).z, CameraController::kWorldMaxZ + behind.z,
              0.01f);
  // Back to the start, because the results depend on where the camera stands and the same target
  // is checked again at the end.
  rig->SetPosition(start);

  // With a map: into its rectangle, lower bound first.
  std::shared_ptr<Ground> ground = Build(Blank(20, 20));
  // The scene doesn't keep the ground alive. The local pointer is the owner, and that is what lets
  // the reset below take the map away.
  GameScene::Instance()->SetGround(ground);
  // The same target as before now ends on the map's edge, which is tighter than the world's limit.
  EXPECT_EQ(w.camera->cameraPosSafeCheck(target).x, ground->MAP_MAXSIZEX);
  EXPECT_EQ(w.camera->cameraPosSafeCheck({-100, start.y, -100}).x, ground->MAP_MINSIZEX);
  EXPECT_EQ(w.camera->cameraPosSafeCheck({-100, start.y, -100}).z, ground->MAP_MINSIZEZ);
  EXPECT_EQ(w.camera->cameraPosSafeCheck({50, start.y, 900}).z, ground->MAP_MAXSIZEZ);
  const pf::Vec3 inside(50, start.y, 40);
  EXPECT_EQ(w.camera->cameraPosSafeCheck(inside), inside);
  // The map dropped by its owner: the world bounds alone.
  ground.reset();
  EXPECT_EQ(w.camera->cameraPosSafeCheck(target), bounded);
  // GameScene is a singleton, so its ground is cleared for the tests that follow.
  GameScene::Instance()->SetGround({});
}

// Applying a view also sets what depends on its row: the shadow distance, the far clip plane and
// the distance events.
TEST(CameraControllerTest, ApplyingAViewSetsShadowsFarClipAndEvents) {
  CameraWorld w;
  auto pipeline = std::make_shared<pf::ForwardPipelineAsset>("Forward");
  pf::QualitySettings::SetLevels({{"High", pipeline}});
  struct Case {
    float view;
    float shadow;
    float farClip;
  };
  // Only "mapground" 0 has shadows, and they grow with the distance: 10 * 1.5 + 65 = 80 at -10 and
  // 95 at -20.
  const Case cases[] = {
      {-10, 10 * 1.5f + 65, 1200},  // "mapground" 0
      {-30, 0, 1200},               // 1
      {-50, 0, 10000},              // 2
      {-70, 0, 10000},              // no row
      {-20, 20 * 1.5f + 65, 1200},
  };
  // The cases share one world and run in order. The last one returns from a view without a row to
  // a near one and so checks that shadows and far clip come back.
  for (const Case& c : cases) {
    w.distances = 0;
    w.camera->SetCameraLocalPositionZ(c.view, false, true, 0);
    // The queued distance event is delivered with the next frame, so without this step only the
    // direct one would be counted.
    w.Frames(1);
    EXPECT_FLOAT_EQ(pipeline->shadowDistance, c.shadow) << c.view;
    EXPECT_EQ(w.main->farClipPlane, c.farClip) << c.view;
    EXPECT_EQ(w.camera->ViewDistance(), c.view);
    EXPECT_EQ(w.main->transform()->localPosition().z, c.view);
    EXPECT_EQ(w.distances, 2) << "one dispatched at once, one queued by the apply step";
  }
  pf::QualitySettings::Reset();
}

TEST(CameraControllerTest, TheGlobalVolumeIsLookedUpUntilFoundAndKept) {
  CameraWorld w;
  // A failed lookup must not be remembered, or the node created next would never be found.
  EXPECT_EQ(w.camera->GlobalVolume(), nullptr);
  pf::Node* holder = pf::Node::Create(CameraController::kGlobalVolumeNode);
  auto* volume = holder->AddComponent<pf::Volume>();
  EXPECT_EQ(w.camera->GlobalVolume(), volume);
  holder->SetName("Renamed");
  EXPECT_EQ(w.camera->GlobalVolume(), volume) << "kept once found";
  pf::DestroyImmediate(holder);
  // A destroyed volume is not handed out any more, although it had been cached.
  EXPECT_EQ(w.camera->GlobalVolume(), nullptr);
}

// The setters differ in two ways: whether they clamp the target, and when ViewDistance changes
// compared with the camera's tween.
TEST(CameraControllerTest, ViewDistanceSettersFollowTheirTable) {
  CameraWorld w;
  w.SetView(-30);
  // Clamped, applied at the end of the camera's tween.
  w.camera->SetCameraLocalPositionZ(-80, 0.1f);
  // The old distance holds until the tween ends; only then is the clamped value stored, -45
  // instead of -80.
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
  w.Frames(8);
  EXPECT_EQ(w.camera->ViewDistance(), -45.0f);
  EXPECT_FLOAT_EQ(w.main->transform()->localPosition().z, -45.0f);
  // Not clamped; the view distance is set at once.
  w.camera->SetCameraLocalPositionZ(-80, false, false, 0.1f);
  EXPECT_EQ(w.camera->ViewDistance(), -80.0f);
  w.Frames(8);
  EXPECT_FLOAT_EQ(w.main->transform()->localPosition().z, -80.0f);
  // Lerp: every step of the tween applies the camera's current local z.
  w.distances = 0;
  w.camera->LerpCameraLocalPositionZ(-20, false, true, 0.1f);
  // The target is stored first, but the steps of the tween then overwrite it with the camera's
  // real local z. That is why the distance is back between -80 and -20 two frames later.
  EXPECT_EQ(w.camera->ViewDistance(), -20.0f);
  w.Frames(2);
  EXPECT_GT(w.camera->ViewDistance(), -80.0f);
  EXPECT_LT(w.camera->ViewDistance(), -20.0f);
  w.Frames(8);
  EXPECT_FLOAT_EQ(w.camera->ViewDistance(), -20.0f);
  EXPECT_GT(w.distances, 2);
  // MoveToDistance: (maxView - base) * dis + base.
  w.camera->MoveToDistance(0.5f, -5);
  // With a base of -5 and maxView at -45, half the way is -40 * 0.5 - 5 = -25.
  EXPECT_FLOAT_EQ(w.camera->ViewDistance(), (-45 + 5) * 0.5f - 5);
}

// A row holds distances from its first limit down to, but not including, its second. If several
// rows fit, the first one wins: 12.9 lies in both rows and gives row 1.
TEST(CameraControllerTest, DetailRowsAreCachedByExactDistance) {
  CameraWorld w(R"({"rows": [{"key": "1", "value": {"camera": [20, 10], "mapground": 0}},
                              {"key": "2", "value": {"camera": [20, 0], "mapground": 1}}]})");
  // Emptied first, because entries left from setting up the world would spoil the size checks.
  w.camera->steplessdic.clear();
  const StepLess* a = w.camera->GetStepLess(12.9f);
  const StepLess* b = w.camera->GetStepLess(12.0f);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->id, 1);
  EXPECT_EQ(w.camera->steplessdic.size(), 2u) << "not floored: two distances, two entries";
  EXPECT_EQ(w.camera->GetStepLess(12.9f), a);
  ASSERT_NE(w.camera->GetStepLess(10.0f), nullptr);
  EXPECT_EQ(w.camera->GetStepLess(10.0f)->id, 2) << "camera[1] < d: 10 lies below the first row";
  EXPECT_EQ(w.camera->GetStepLess(20.5f), nullptr);
  // The three entries are 12.9, 12 and 10; the failed lookup of 20.5 added nothing.
  EXPECT_EQ(w.camera->steplessdic.size(), 3u) << "misses are not cached";
  // NaN fits no row, and it must not become a cache key either.
  EXPECT_EQ(w.camera->GetStepLess(std::numeric_limits<float>::quiet_NaN()), nullptr);
  EXPECT_EQ(w.camera->steplessdic.size(), 3u);
}

// Without its data the rig must survive a frame with input: the getters fall back to 0 and a drag
// that would otherwise move the rig is ignored.
TEST(CameraControllerTest, WithoutCameraDataTheFrameStepDoesNothing) {
  CameraWorld w;
  w.SetView(-30);
  w.camera->m_kMainCameraData.Reset();
  EXPECT_EQ(w.camera->CameraMaxView(), 0.0f);
  EXPECT_EQ(w.camera->GetDefaultView(), 0);
  const pf::Vec3 rig = w.camera->Position();
  w.Play(Drag({900, 500}, {960, 500}, 3));
  EXPECT_EQ(w.camera->Position(), rig);
}

}  // namespace
}  // namespace hm::test
