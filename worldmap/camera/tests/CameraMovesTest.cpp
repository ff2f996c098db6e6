// Moves, named poses, the cloud transition, the own-city look, 3D UI scene poses and the view
// report of the camera rig.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/subscenes/Base3DUIScene.h"
#include "link/network/NetworkSendEventArgs.h"
#include "platform/core/Layers.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/engine/AdditionalCameraData.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"
#include "platform/tween/Tweens.h"
#include "worldmap/camera/tests/CameraWorld.h"
#include "worldmap/model/Ground.h"

namespace hm::test {
namespace {

using Json = NetworkSendEventArgs::Json;

std::string Drag(pf::Vec2 from, pf::Vec2 to, int frames) {
  return pf::Cat(R"([{"drag": [)", from.x, ", ", from.y, R"(], "to": [)", to.x, ", ", to.y, R"(], "frames": )",
                 frames, "}]");
}

// A pose is an offset from the point it is played at, plus a pitch and two durations: moveTime for
// the way there and backtime for the way back.
AnimateData Pose(const char* name, pf::Vec3 offset, float pitch, float moveTime, float backtime, float view = 0) {
  AnimateData a;
  a.animName = name;
  a.cameraView = view;
  a.cameraofffset = offset;
  a.cameraQuater = pf::Quat::Euler(pitch, 0, 0);
  a.moveTime = moveTime;
  a.backtime = backtime;
  return a;
}

// Compares by distance, because tweened positions carry rounding errors that an exact comparison
// would trip over.
bool Near(pf::Vec3 a, pf::Vec3 b, float tolerance = 1e-3f) { return (a - b).magnitude() <= tolerance; }

// The camera world with the rig's poses, and the events the rig fires.
struct MovesWorld : CameraWorld {
  explicit MovesWorld(std::string rows = kPlainRows, RigOptions o = {}) : CameraWorld(std::move(rows), o) {
    // The cloud pose takes 0.5 s each way, so a whole transition lasts about 1 s. The waits in the
    // cloud tests are built on these two durations.
    data->cameraAnimate = {Pose("maincity", {0, 12, -10}, 40, 0.5f, 0.5f, -8),
                           Pose("cloud", {0, 60, -50}, 50, 0.5f, 0.5f)};
    Listen(CameraMoveArgs::EventId, [this](pf::BaseEventArgs& e) { moves.push_back(static_cast<CameraMoveArgs&>(e).Flag()); });
    Listen(CameraCloudEffectArgs::EventId, [this](pf::BaseEventArgs&) { ++clouds; });
    Listen(UpDateServerView::EventId, [this](pf::BaseEventArgs& e) {
      auto& v = static_cast<UpDateServerView&>(e);
      views.push_back({v.Data()[0], v.Data()[1], v.ServerView()});
    });
    // Many packets may pass through this event; only those tagged "see" are kept, with their
    // arguments.
    Listen(NetworkSendEventArgs::EventId, [this](pf::BaseEventArgs& e) {
      const auto& packet = static_cast<NetworkSendEventArgs&>(e).Packet();
      if (packet && packet->Tag == "see") sees.push_back(packet->Args);
    });
  }

  void Listen(int id, std::function<void(pf::BaseEventArgs&)> fn) {
    m_kSubs.emplace_back(*events, id, pf::EventHandler(this, [fn](void*, pf::BaseEventArgs& e) { fn(e); }, &m_kSubs));
  }

  // Frames that together last `seconds`.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kCameraDt))); }

  // The rig position from which the camera looks at p with its current rotation. Call it again
  // after a rotation, since the result depends on it. The bounds are not applied here.
  pf::Vec3 Aim(pf::Vec3 p) const {
    return CameraController::GetPosition(camera->Rotation(), p, static_cast<float>(data->cameraofffset));
  }
  // Inverse of Aim for the default offset: the point 20 units ahead of the rig, which is what it
  // looks at.
  pf::Vec3 Focus() const { return camera->Position() + (camera->Rotation() * pf::Vec3::forward()) * 20.0f; }

  // The flag of each move event in order of arrival, so that a test can check both the count and
  // the values.
  std::vector<int> moves;
  int clouds = 0;
  // One entry per view event: column, row and the radius of the server view.
  std::vector<std::array<int, 3>> views;
  std::vector<std::vector<Json>> sees;

 private:
  // Declared last and so destroyed first: the handlers are gone before the containers they write
  // to and before the base class with its event component.
  std::vector<pf::EventSubscription> m_kSubs;
};

// --- moves -----------------------------------------------------------------------------------

TEST(CameraMovesTest, AMoveOfNoDurationPutsTheRigAtOnceAndDoesNotCallBack) {
  // A duration of 0 takes a path without a tween. The move event is still sent, but the callback
  // is not run, neither at once nor in the frames after.
  MovesWorld w;
  const pf::Vec3 p(520, 0, 530);
  int called = 0;
  w.camera->MoveToTarget(p, 0, 0, [&] { ++called; }, true);
  EXPECT_EQ(w.camera->Position(), w.camera->cameraPosSafeCheck(w.Aim(p)));
  w.Frames(10);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(w.moves, std::vector<int>{0});
  EXPECT_EQ(w.clouds, 0);
}

TEST(CameraMovesTest, ATimedMoveCallsBackOnceWhenItEnds) {
  MovesWorld w;
  const pf::Vec3 p(540, 0, 520);
  // Worked out before the move from the same two steps the rig uses: aim at the point, then apply
  // the bounds.
  const pf::Vec3 goal = w.camera->cameraPosSafeCheck(w.Aim(p));
  int called = 0;
  w.camera->MoveToTarget(p, 0.5f, -1, [&] { ++called; }, true);
  // 0.3 s is short of the 0.5 s the move takes and the next wait goes past it, so the callback is
  // seen to come at the end and not at the start.
  w.Seconds(0.3f);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(Near(w.camera->Position(), goal));
  w.Seconds(0.3f);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Near(w.camera->Position(), goal));
  w.Frames(10);
  EXPECT_EQ(called, 1);
  // The third argument of MoveToTarget comes back as the flag of the move event.
  EXPECT_EQ(w.moves, std::vector<int>{-1});
}

TEST(CameraMovesTest, MoveToGoesToThePointItselfWithoutTheAimOffset) {
  MovesWorld w;
  // The target is a rig position, unlike in MoveToTarget, where it is the ground point to look at.
  const pf::Vec3 p = w.camera->Position() + pf::Vec3(30, 0, 20);
  int called = 0;
  w.camera->MoveTo(p, 0.2f, [&] { ++called; });
  w.Seconds(0.3f);
  EXPECT_TRUE(Near(w.camera->Position(), w.camera->cameraPosSafeCheck(p)));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(w.moves, std::vector<int>{0});
}

TEST(CameraMovesTest, LongMovesAndViewJumpsPlayTheCloudAndTheFirstSetsTheHome) {
  RigOptions o;
  // The far limit is widened, as a view of -95 is needed below to get a jump large enough for the
  // cloud.
  o.maxView = -100;
  o.defaultView = -10;
  MovesWorld w(kPlainRows, o);
  // A move of 120 units: the rig jumps to aim(target) (not bounded) and the cloud pose plays.
  const pf::Vec3 start = w.camera->Position();
  // Subtracting the rig's height puts the target on the ground.
  const pf::Vec3 target = start + pf::Vec3(120, -start.y, 0);
  int called = 0;
  w.camera->MoveToTarget(target, 0.5f, 0, [&] { ++called; }, true);
  const pf::Vec3 jumped = w.Aim(target);
  EXPECT_TRUE(Near(w.camera->Position(), jumped));
  EXPECT_TRUE(w.camera->ShowCloud());
  EXPECT_TRUE(w.camera->ContainsCameraData("cloud"));
  // The home is only filled in by the first transition; the second one below must leave it alone.
  EXPECT_TRUE(Near(w.camera->DefaultPos(), jumped));
  EXPECT_EQ(w.camera->ViewDistance(), -10.0f);
  w.Frames(1);
  EXPECT_EQ(w.clouds, 1);
  w.Seconds(0.45f);
  // The pose rises 60 units in 0.5 s, and at this moment almost all of that time has passed.
  EXPECT_GT(w.camera->Position().y, jumped.y + 55) << "the cloud pose is (nearly) reached";
  // Together with the wait before, this goes past 1 s: 0.5 s up to the cloud pose and 0.5 s back.
  w.Seconds(0.65f);
  EXPECT_FALSE(w.camera->ShowCloud());
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(w.camera->ContainsCameraData("cloud"));
  EXPECT_TRUE(Near(w.camera->Position(), w.camera->cameraPosSafeCheck(jumped), 0.05f)) << "back on the remembered pose";

  // A view jump of 85 plays it too; the home stays where the first transition put it.
  w.SetView(-95);
  // The jump is measured between the current view and the default one: from -95 to -10 is 85.
  w.camera->MoveToDefaultView(0);
  EXPECT_TRUE(w.camera->ShowCloud());
  EXPECT_TRUE(Near(w.camera->DefaultPos(), jumped));
  w.Seconds(1.1f);
  EXPECT_EQ(w.clouds, 2);
  EXPECT_FALSE(w.camera->ShowCloud());
  EXPECT_EQ(w.camera->ViewDistance(), -10.0f);

  // Below both thresholds there is no cloud.
  w.camera->MoveToTarget(w.Focus() + pf::Vec3(99 * 0.5f, 0, 0), 0, 0, {}, true);
  // The move above covers 49.5 units and the view already has its default, so neither the distance
  // nor the view asks for a cloud.
  w.Frames(1);
  EXPECT_EQ(w.clouds, 2);
}

TEST(CameraMovesTest, ASecondLongMoveRestartsTheTransition) {
  MovesWorld w;
  const pf::Vec3 start = w.camera->Position();
  int first = 0, second = 0;
  w.camera->MoveToTarget(start + pf::Vec3(150, -start.y, 0), 0.5f, 0, [&] { ++first; }, true);
  // The first transition is still on its way up when the second one starts.
  w.Seconds(0.3f);
  w.camera->MoveToTarget(start + pf::Vec3(-150, -start.y, 0), 0.5f, 0, [&] { ++second; }, true);
  w.Seconds(0.9f);
  // The first timer would have fired 0.7 s after the second start. A cloud still showing at 0.9 s
  // means that the second transition runs on its own full second.
  EXPECT_TRUE(w.camera->ShowCloud()) << "0.9 s after the second start";
  w.Seconds(0.2f);
  EXPECT_FALSE(w.camera->ShowCloud()) << "1.1 s after the second start";
  EXPECT_EQ(first, 0) << "the first transition's timer was cancelled";
  EXPECT_EQ(second, 1);
  EXPECT_EQ(w.clouds, 2);
  // Neither the cancelled timer nor the finished one may stay behind in the timer component.
  EXPECT_EQ(w.timers->Timers().size(), 0u);
}

// The transition's timer lives in another component than the rig, so it has to be cancelled when
// the rig is destroyed. Otherwise it would fire later and call back for a camera that no longer
// exists.
TEST(CameraMovesTest, TheCloudTimerEndsWithTheRig) {
  MovesWorld w;
  const pf::Vec3 start = w.camera->Position();
  int called = 0;
  w.camera->MoveToTarget(start + pf::Vec3(200, -start.y, 0), 0.5f, 0, [&] { ++called; }, true);
  w.Frames(2);
  pf::DestroyImmediate(w.rig);
  w.Seconds(1.2f);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(w.timers->Timers().size(), 0u);
}

TEST(CameraMovesTest, HomeAndCityMovesApplyTheDefaultViewAndRotation) {
  MovesWorld w;
  const pf::Vec3 p(515, 0, 510);
  // The view and the pitch both start away from their defaults, so that the moves have something
  // to restore.
  w.SetView(-35);
  w.camera->SetRotation(pf::Quat::Euler(60, 0, 0));
  int called = 0;
  const int distances = w.distances;
  w.camera->MoveToDefault(p, 0.2f, [&] { ++called; });
  // The default view holds from the start of the move, not from its end.
  EXPECT_EQ(w.camera->ViewDistance(), -25.0f);
  // Computed after the call, because Aim and the bounds read the rig's current rotation and view.
  const pf::Vec3 goal = w.camera->cameraPosSafeCheck(w.Aim(p));
  w.Seconds(0.3f);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Near(w.camera->Position(), goal));
  EXPECT_EQ(w.moves, std::vector<int>{0});
  EXPECT_GE(w.distances - distances, 2) << "the apply step's and the move's own";

  w.camera->MoveToCastle(p, 0.2f);
  w.Seconds(0.3f);
  EXPECT_NEAR(w.camera->Rotation().eulerAngles().x, 50, 1e-2) << "back to the default rotation";
  EXPECT_EQ(w.moves, (std::vector<int>{0, 0}));

  w.camera->ResetDefaultPos(p);
  // The home is the aim position as it stands, without the bounds, and setting it starts no move
  // and no cloud.
  EXPECT_EQ(w.camera->DefaultPos(), w.Aim(p));
  EXPECT_FALSE(w.camera->ShowCloud());
}

// Following a node goes through the same distance check as a move to a point: a near node is
// approached frame by frame, a far one brings the cloud first.
TEST(CameraMovesTest, FollowingANodeStartsTheCloudWhenItIsFar) {
  MovesWorld w;
  pf::Node* near = pf::Node::Create("Troop");
  near->transform()->SetPosition(w.Focus() + pf::Vec3(30, 0, 0));
  w.camera->MoveToTarget(near);
  // A tenth of the gap is closed per frame, so after 60 frames 0.9^60, or about 0.2 percent, of
  // the 30 units is left, well within the tolerance.
  w.Frames(60);
  EXPECT_LT(FlatDistance(w.Focus(), near->transform()->position()), 0.5f);
  EXPECT_EQ(w.clouds, 0);

  pf::Node* far = pf::Node::Create("FarTroop");
  far->transform()->SetPosition(w.Focus() + pf::Vec3(300, 0, 0));
  w.camera->MoveToTarget(far);
  EXPECT_TRUE(w.camera->ShowCloud());
  w.Seconds(1.2f);
  EXPECT_EQ(w.clouds, 1);
  // The follow outlasts the cloud transition, so the target must also let go when its node goes
  // away afterwards.
  pf::DestroyImmediate(far);
  w.Frames(2);
  EXPECT_EQ(w.camera->m_movetarget.Get(), nullptr);
}

TEST(CameraMovesTest, InNearViewTouchesAndReportsPauseAndMovesRestoreTheDefaultView) {
  RigOptions o;
  // With minView at -10 the view of 0 set below counts as near.
  o.minView = -10;
  MovesWorld w(kPlainRows, o);
  w.camera->SetCameraLocalPositionZ(0, true, true, 0);
  ASSERT_TRUE(w.camera->IsNearView());
  // Turns the view reports on. Without it there would be none anyway, and their absence below
  // would prove nothing.
  w.camera->ResetRayTime();
  const pf::Vec3 rig = w.camera->Position();
  w.Play(Drag({900, 500}, {960, 500}, 3));
  w.Seconds(0.5f);
  EXPECT_EQ(w.camera->Position(), rig);
  EXPECT_TRUE(w.views.empty());
  EXPECT_TRUE(w.sees.empty());

  w.camera->MoveToTarget(w.Focus() + pf::Vec3(10, 0, 10), 0, 0, {}, true);
  // A move out of the near view first restores the default view, since touches and reports are
  // held back for as long as the view is near.
  EXPECT_EQ(w.camera->ViewDistance(), -25.0f);
  EXPECT_FALSE(w.camera->IsNearView());
  w.Frames(1);
  EXPECT_EQ(w.clouds, 0) << "the view is restored before the cloud check";
}

// --- named poses -----------------------------------------------------------------------------

TEST(CameraMovesTest, ThePoseOfTheLastEntryOfANamePlaysAndAnUnknownNameDoesNothing) {
  MovesWorld w;
  // Adds a second entry with the name of an existing pose. The later one must win, and its offset,
  // pitch and duration differ so that the result shows which one was played.
  w.data->cameraAnimate.push_back(Pose("cloud", {0, 30, -5}, 70, 0.2f, 0.2f));
  const pf::Vec3 p = w.Focus();
  w.camera->MoveTo(p, "cloud", false, true);
  w.Seconds(0.3f);
  EXPECT_TRUE(Near(w.camera->Position(), w.camera->cameraPosSafeCheck(p + pf::Vec3(0, 30, -5)), 1e-2f));
  EXPECT_NEAR(w.camera->Rotation().eulerAngles().x, 70, 1e-2);
  // The third argument was false, so the pose the rig came from is not kept for a return.
  EXPECT_FALSE(w.camera->ContainsCameraData("cloud"));
  EXPECT_EQ(w.moves, std::vector<int>{0});

  const pf::Vec3 here = w.camera->Position();
  const int distances = w.distances;
  // An unknown name is dropped completely: no movement, nothing remembered even though that was
  // asked for, and no events.
  w.camera->MoveTo(p, "nowhere", true, true);
  w.Seconds(0.2f);
  EXPECT_EQ(w.camera->Position(), here);
  EXPECT_FALSE(w.camera->ContainsCameraData("nowhere"));
  EXPECT_EQ(w.moves, std::vector<int>{0});
  EXPECT_EQ(w.distances, distances);
}

TEST(CameraMovesTest, ARememberedPoseReturnsOverItsBacktimeAndIsForgotten) {
  MovesWorld w;
  const pf::Vec3 left = w.camera->Position();
  const pf::Quat leftRotation = w.camera->Rotation();
  // This view is remembered along with the position and the rotation, and it differs from the
  // default of -25 so that the return can be told from a plain reset.
  w.SetView(-30);
  w.camera->MoveTo(w.Focus(), "maincity", true, false);
  EXPECT_TRUE(w.camera->ContainsCameraData("maincity"));
  w.Seconds(0.6f);
  EXPECT_EQ(w.camera->ViewDistance(), -8.0f);
  EXPECT_NEAR(w.camera->Rotation().eulerAngles().x, 40, 1e-2);

  int called = 0;
  // With a remembered pose the point and the duration passed here don't count: the rig goes back
  // to where it left, in the backtime of the pose.
  w.camera->BackCameraAnim(pf::Vec3(0, 0, 0), "maincity", true, 5, [&] { ++called; }, false);
  // The entry is dropped when the return starts, not when it ends, so a second return would
  // already take the path without a remembered pose.
  EXPECT_FALSE(w.camera->ContainsCameraData("maincity"));
  w.Seconds(0.4f);
  EXPECT_EQ(called, 0);
  w.Seconds(0.2f);
  EXPECT_EQ(called, 1) << "the return takes the pose's 0.5 s, not 5";
  EXPECT_TRUE(Near(w.camera->Position(), w.camera->cameraPosSafeCheck(left), 1e-2f));
  EXPECT_TRUE(Near(pf::Vec3(w.camera->Rotation().eulerAngles()), pf::Vec3(leftRotation.eulerAngles()), 1e-2f));
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
}

// Here the arguments do count: nothing was remembered under this name, so the rig aims at the
// given point over the given time and ends with the default rotation and view.
TEST(CameraMovesTest, AReturnWithoutARememberedPoseUsesTheDefaultRotationAndView) {
  MovesWorld w;
  w.SetView(-40);
  w.camera->SetRotation(pf::Quat::Euler(80, 0, 0));
  const pf::Vec3 p(510, 0, 505);
  int called = 0;
  w.camera->BackCameraAnim(p, "maincity", true, 0.4f, [&] { ++called; }, true);
  w.Seconds(0.2f);
  EXPECT_EQ(called, 0);
  // The rotation is tweened over the 0.4 s as well, from 80 down to 50, and doesn't snap.
  EXPECT_GT(w.camera->Rotation().eulerAngles().x, 50.5f) << "still turning halfway";
  w.Seconds(0.3f);
  EXPECT_EQ(called, 1);
  EXPECT_NEAR(w.camera->Rotation().eulerAngles().x, 50, 1e-2);
  EXPECT_EQ(w.camera->ViewDistance(), -25.0f);
  EXPECT_EQ(w.moves, std::vector<int>{0});
}

// --- own-city look ---------------------------------------------------------------------------

std::shared_ptr<pf::VolumeProfile> Profile(int effects) {
  // Gives each effect four float parameters of 0.5. The look is written by index, so a value that
  // is still 0.5 shows a parameter that was not touched.
  auto p = std::make_shared<pf::VolumeProfile>();
  for (int i = 0; i < effects; ++i) {
    auto e = std::make_unique<pf::VolumeEffect>("Effect");
    for (int k = 0; k < 4; ++k) e->parameters().push_back(pf::VolumeParameter{pf::VolumeParameter::Kind::Float, 0.5f});
    p->Add(std::move(e));
  }
  return p;
}

TEST(CameraMovesTest, TheOwnCityLookChangesTheVolumeTheMasksAndTheFlag) {
  const int hidden = pf::Layers::MaskOf(9) | pf::Layers::MaskOf(10);
  // The look needs the effect at index 4. A profile with five effects has it, one with three
  // doesn't.
  for (int effects : {5, 3}) {
    SCOPED_TRACE(effects);
    MovesWorld w;
    auto* volume = pf::Node::Create(CameraController::kGlobalVolumeNode)->AddComponent<pf::Volume>();
    volume->sharedProfile = Profile(effects);
    w.main->cullingMask = -1;
    w.player->cullingMask = -1;
    const size_t logs = w.Logs().size();

    w.camera->EnterCastleVolume();
    EXPECT_TRUE(w.camera->MBIsInCastle());
    EXPECT_EQ(w.main->cullingMask & hidden, 0);
    EXPECT_EQ(w.player->cullingMask & hidden, 0);
    // Adding the two hidden bits back must give the full mask, so no other layer was switched off.
    EXPECT_EQ(w.main->cullingMask | hidden, -1);
    pf::VolumeProfile* profile = volume->profile();
    if (effects == 5) {
      EXPECT_FLOAT_EQ(profile->Effect(4)->GetFloat(2), 0.253f);
      EXPECT_FLOAT_EQ(profile->Effect(4)->GetFloat(3), 0.346f);
      // A neighbour of the two changed parameters keeps its start value.
      EXPECT_FLOAT_EQ(profile->Effect(4)->GetFloat(1), 0.5f);
      EXPECT_EQ(w.Logs().size(), logs);
    } else {
      // A profile that is too short gives one log entry and leaves its effects unchanged, while
      // the masks and the flag switch as usual.
      EXPECT_EQ(w.Logs().size(), logs + 1);
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(profile->Effect(i)->GetFloat(k), 0.5f);
    }

    w.camera->LeaveCastleVolume();
    EXPECT_FALSE(w.camera->MBIsInCastle());
    EXPECT_EQ(w.main->cullingMask, -1);
    EXPECT_EQ(w.player->cullingMask, -1);
    if (effects == 5) {
      // Leaving writes fixed values of its own. The 0.5 the profile had before entering does not
      // come back.
      EXPECT_FLOAT_EQ(profile->Effect(4)->GetFloat(2), 0.168f);
      EXPECT_FLOAT_EQ(profile->Effect(4)->GetFloat(3), 0.28f);
    }
  }
}

// The volume is optional: a scene without one still gets the hidden layers and the flag.
TEST(CameraMovesTest, WithoutAVolumeTheOwnCityLookChangesOnlyTheMasksAndTheFlag) {
  MovesWorld w;
  w.main->cullingMask = -1;
  w.camera->EnterCastleVolume();
  EXPECT_TRUE(w.camera->MBIsInCastle());
  EXPECT_EQ(w.main->cullingMask & pf::Layers::MaskOf(9), 0);
}

// --- 3D UI scenes ----------------------------------------------------------------------------

struct ScenePose {
  pf::Node* node;
  Base3DUIScene::CameraData data;
  // The data refers to the node's transform through a pf::Ref, so a test can destroy the node and
  // hand over a pose that has lost it.
  explicit ScenePose(pf::Vec3 at, pf::Vec3 euler) : node(pf::Node::Create("CameraPos")) {
    node->transform()->SetPositionAndRotation(at, pf::Quat::Euler(euler));
    data.m_kUIPositionName = "MainUI";
    data.m_CameraPos = pf::Ref<pf::Transform>(node->transform());
    data.m_fFOV = 45;
    data.m_fNearClipPlane = 0.1f;
    data.m_fFarClipPlane = 300;
  }
};

TEST(CameraMovesTest, EnteringAndLeavingA3DSceneTakesThePoseAndGivesItBack) {
  MovesWorld w;
  auto* pipeline = w.player->node()->AddComponent<pf::AdditionalCameraData>();
  w.camera->m_kPlayerCameraPipelineData = pipeline;
  // The mask is built from the layer's name, so the name has to exist before the scene is entered.
  // The table of names is global and is reset at the end.
  pf::Layers::SetName(12, "Character");
  w.SetView(-30);
  // Recorded by the caller before entering, because entering overwrites these values and leaving
  // takes them as an argument.
  const Base3DUIScene::Locate recorded{w.camera->Position(), w.rig->transform()->localRotation(), w.main->fieldOfView,
                                       w.main->nearClipPlane, w.main->farClipPlane};
  ScenePose pose({100, 20, 100}, {10, 30, 0});

  w.camera->Enter3DSceneUI(pose.data, true);
  EXPECT_TRUE(Near(w.camera->Position(), {100, 20, 100}));
  EXPECT_TRUE(Near(pf::Vec3(w.camera->Rotation().eulerAngles()), {10, 30, 0}, 1e-2f));
  EXPECT_EQ(w.camera->ViewDistance(), 0.0f);
  // The pose places the rig itself, so the camera has to sit exactly on it, without the usual
  // distance behind.
  EXPECT_EQ(w.main->transform()->localPosition(), pf::Vec3::zero());
  EXPECT_EQ(w.main->fieldOfView, 45.0f);
  EXPECT_EQ(w.main->farClipPlane, 300.0f);
  EXPECT_EQ(pipeline->volumeLayerMask, pf::Layers::MaskOf(12));
  EXPECT_TRUE(w.camera->In3DScene());
  EXPECT_FALSE(w.camera->IsTouchBegan());

  w.camera->Leave3DSceneUI(recorded, false);
  EXPECT_TRUE(Near(w.camera->Position(), recorded.m_Position));
  EXPECT_EQ(w.main->fieldOfView, recorded.m_fFOV);
  EXPECT_EQ(w.main->nearClipPlane, recorded.m_fNearClipPlane);
  // The far clip doesn't simply come from the record: applying the view of -30 again sets it from
  // that view's row, if there is one.
  EXPECT_EQ(w.main->farClipPlane, w.camera->GetStepLess(-30) ? CameraController::kNearFarClip : recorded.m_fFarClipPlane);
  EXPECT_EQ(w.camera->ViewDistance(), -30.0f);
  EXPECT_EQ(w.main->transform()->localPosition().z, -30.0f);
  EXPECT_EQ(pipeline->volumeLayerMask, pf::Layers::MaskOf(0));
  EXPECT_FALSE(w.camera->In3DScene());
  w.Frames(1);
  EXPECT_EQ(w.moves, std::vector<int>{0});
  pf::Layers::Reset();
}

TEST(CameraMovesTest, APoseWithoutItsNodeKeepsTheRigWhereItIs) {
  MovesWorld w;
  ScenePose pose({100, 20, 100}, {10, 30, 0});
  // The pose data outlives its node here, and its reference reads as null.
  pf::DestroyImmediate(pose.node);
  const pf::Vec3 here = w.camera->Position();
  w.camera->Enter3DSceneUI(pose.data, false);
  EXPECT_EQ(w.camera->Position(), here);
  EXPECT_TRUE(w.LogsContain("[CameraController.Enter3DSceneUI]"));
  int called = 0;
  w.camera->MoveCamera(pose.data, 0.4f, [&] { ++called; });
  w.Seconds(0.5f);
  EXPECT_EQ(w.camera->Position(), here);
  // The callback still comes after the given time although there is nothing to move to, so callers
  // that wait for it go on.
  EXPECT_EQ(called, 1);
}

TEST(CameraMovesTest, MoveCameraTweensTheRigOntoThePoseNode) {
  MovesWorld w;
  ScenePose pose({520, 25, 480}, {20, 45, 0});
  int called = 0;
  w.camera->MoveCamera(pose.data, 0.4f, [&] { ++called; });
  // The lens values are set at once; only the position and the rotation are tweened.
  EXPECT_EQ(w.main->fieldOfView, 45.0f);
  w.Seconds(0.2f);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(Near(w.camera->Position(), {520, 25, 480}));
  w.Seconds(0.3f);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Near(w.camera->Position(), {520, 25, 480}));
  EXPECT_TRUE(Near(pf::Vec3(w.camera->Rotation().eulerAngles()), {20, 45, 0}, 1e-2f));
}

// --- view report -----------------------------------------------------------------------------

TEST(CameraMovesTest, NoReportBeforeResetRayTimeAndOneCheckPer150ms) {
  // A full second without any report shows that the reports stay off until ResetRayTime is called.
  MovesWorld w;
  w.Seconds(1);
  EXPECT_TRUE(w.views.empty());
  EXPECT_TRUE(w.sees.empty());

  w.camera->ResetRayTime();
  // Long enough for one check and too short for a second one.
  w.Seconds(0.2f);
  ASSERT_EQ(w.views.size(), 1u);
  ASSERT_EQ(w.sees.size(), 1u);
  // A check 0.1 s later does not run, whatever moved.
  w.camera->ResetLastPos();
  // Only 0.1 s has passed, less than the interval, so the forced report has to wait for the next
  // check, which falls into the second 0.1 s.
  w.Seconds(0.1f);
  EXPECT_EQ(w.views.size(), 1u);
  w.Seconds(0.1f);
  EXPECT_EQ(w.views.size(), 2u) << "ResetLastPos makes the next check report";
  // No movement: no more reports.
  w.Seconds(0.5f);
  // Several checks ran in this half second, but the focus hasn't changed, so none of them sends
  // anything.
  EXPECT_EQ(w.views.size(), 2u);
}

// Adds two far bands, "mapground" 2 and 3, so that a view can change from one far band to another.
inline const char* kFarRows = R"({"rows": [
  {"key": "1", "value": {"camera": [10, -25], "mapground": 0, "scalingspeed": 0}},
  {"key": "2", "value": {"camera": [-25, -40], "mapground": 1, "scalingspeed": 0}},
  {"key": "3", "value": {"camera": [-40, -60], "mapground": 2, "scalingspeed": 0}},
  {"key": "4", "value": {"camera": [-60, -80], "mapground": 3, "scalingspeed": 0}}]})";

TEST(CameraMovesTest, FarBandsReportOnlyWhenTheBandChangesWithRadiusZero) {
  RigOptions o;
  // Opens the zoom range up to the end of the last band.
  o.maxView = -80;
  MovesWorld w(kFarRows, o);
  w.SetView(-50);
  w.camera->ResetRayTime();
  w.Seconds(0.2f);
  ASSERT_EQ(w.views.size(), 1u);
  EXPECT_EQ(w.views[0][2], 0);
  ASSERT_EQ(w.sees.size(), 1u);
  // The arguments are the cell, the id of the current row and the radius. A view of -50 lies in
  // row 3.
  EXPECT_EQ(w.sees[0][1], Json(3));
  EXPECT_EQ(w.sees[0][2], Json(0));

  // A pan this long would cross many cells, which far bands ignore on purpose: their report
  // depends on the band alone.
  w.camera->SetPosition(w.camera->Position() + pf::Vec3(300, 0, 200));  // panning inside the band
  w.Seconds(0.4f);
  EXPECT_EQ(w.views.size(), 1u);

  // From row 3 to row 4, which is a change of band even though the rig stays where it is.
  w.SetView(-70);  // another far band
  w.Seconds(0.2f);
  ASSERT_EQ(w.views.size(), 2u);
  EXPECT_EQ(w.views[1][2], 0);
  ASSERT_EQ(w.sees.size(), 2u);
  EXPECT_EQ(w.sees[1][1], Json(4));
}

TEST(CameraMovesTest, NearBandsReportTheServerViewAndTheCeilingCell) {
  MovesWorld w;
  w.SetView(-20);
  w.camera->ResetRayTime();
  w.Seconds(0.2f);
  ASSERT_EQ(w.sees.size(), 1u);
  const pf::Vec3 f = w.camera->Camera2GroundPos();
  // Cells are rounded up and not down: with a cell width of 5, an x of 12 gives 2.4 and so column
  // 3.
  const int c = static_cast<int>(std::ceil(f.x / Ground::CeilSize[0]));
  const int r = static_cast<int>(std::ceil(f.z / Ground::CeilSize[1]));
  // Near bands use the scene's own radius, where far bands send 0.
  const int radius = GameScene::Instance()->GetServerView();
  EXPECT_EQ(w.sees[0], (std::vector<Json>{Json::array({c, r}), Json(1), Json(radius)}));
  ASSERT_EQ(w.views.size(), 1u);
  EXPECT_EQ(w.views[0], (std::array<int, 3>{c, r, radius}));
}

TEST(CameraMovesTest, AFocusPointWithoutA32BitCellSendsNothing) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  // One case each for NaN, infinity and a finite value too large for an int. Converting such a
  // float to int is undefined in C++, so the check has to come before the cast.
  for (pf::Vec3 at : {pf::Vec3(kNaN, 15, 480), pf::Vec3(500, 15, kInf), pf::Vec3(1e12f, 15, 480)}) {
    SCOPED_TRACE(pf::Cat(at));
    MovesWorld w;
    w.camera->SetPosition(at);
    w.camera->ResetRayTime();
    w.Seconds(0.5f);
    EXPECT_TRUE(w.views.empty());
    EXPECT_TRUE(w.sees.empty());
  }
}

TEST(CameraMovesTest, TheViewReportReachesTheGameServerOnLoopback) {
  // The cell sizes are static and shared with other tests, so the old values are kept and written
  // back at the end.
  const float saved[2] = {Ground::CeilSize[0], Ground::CeilSize[1]};
  Ground::CeilSize[0] = 4.9999976f;
  Ground::CeilSize[1] = 4.330125f;
  {
    MovesWorld w;
    pf::GameServerPeer peer;
    ASSERT_TRUE(peer.Start());
    auto* network = w.Add<pf::NetworkComponent>();
    ASSERT_NE(w.ConnectChannel(*network, "PathFinding", peer), nullptr);
    // The packet travels over a real socket, so the wait is limited by wall-clock time and not by
    // a number of frames.
    const pf::StepLimit real = pf::StepLimit::Time(std::chrono::seconds(5));
    w.SetView(-20);
    w.camera->ResetRayTime();
    ASSERT_TRUE(w.StepUntil([&] { return !peer.MessagesNamed("see").empty(); }, real));
    const pf::Vec3 f = w.camera->Camera2GroundPos();
    const int c = static_cast<int>(std::ceil(f.x / 4.9999976f));
    const int r = static_cast<int>(std::ceil(f.z / 4.330125f));
    const int radius = GameScene::Instance()->GetServerView();
    // On the wire the tag comes first, followed by the same three arguments the event carries: the
    // cell as a pair, the row id and the radius.
    EXPECT_EQ(peer.MessagesNamed("see")[0].body, (pf::GameServerPeer::Json::array({"see", {c, r}, 1, radius})));
    // Closed while both the peer and the world still exist; they go at the end of this block.
    network->DestroyNetworkChannel("PathFinding");
  }
  Ground::CeilSize[0] = saved[0];
  Ground::CeilSize[1] = saved[1];
}

}  // namespace
}  // namespace hm::test
