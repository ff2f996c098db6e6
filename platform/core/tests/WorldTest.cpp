/*
 * Drives whole frames through World::Step and checks what they leave behind: the order of phases
 * and component callbacks, the clock's arithmetic, scene membership and node lookup. Where order
 * matters, callbacks append strings to a log and the complete list is compared, so a missing,
 * extra or swapped call fails alike. Node::Create takes no world, so nodes land in the active
 * scene of the world the test has just made.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/core/World.h"

namespace pf {
namespace {

using Events = std::vector<std::string>;

// Writes the callbacks it overrides to a log owned by the test. `log` must be set before the first
// step or destroy, because no callback checks it for null.
struct Hooked : Component {
  Events* log = nullptr;
  void Start() override { log->push_back("Start"); }
  void FixedUpdate() override { log->push_back("FixedUpdate"); }
  void Update() override { log->push_back("Update"); }
  void LateUpdate() override { log->push_back("LateUpdate"); }
  void OnDestroy() override { log->push_back("OnDestroy"); }
};

TEST(WorldTest, FrameRunsPhasesInOrder) {
  MainThread::Clear();
  Events log;  // outlives the world: its teardown still records OnDestroy
  World world;
  std::vector<PhaseHook> hooks;
  for (int p = kFramePhaseCount - 1; p >= 0; --p) {  // hooked backwards: order comes from the phase
    auto phase = static_cast<FramePhase>(p);
    // The handle has to be kept: destroying a PhaseHook unhooks its callback, so a discarded one
    // would log nothing.
    hooks.push_back(world.OnPhase(phase, [&log, phase] { log.push_back(FramePhaseName(phase)); }));
  }
  auto* h = Node::Create("n")->AddComponent<Hooked>();
  h->log = &log;
  Node* doomed = Node::Create("doomed");
  doomed->AddComponent<Hooked>()->log = &log;
  doomed->SetActive(false);  // its OnDestroy marks where deferred destroys run
  doomed->SetActive(true);
  // Disabled, it adds no Start or update entries of its own; the single OnDestroy at the end is
  // all it contributes.
  doomed->GetComponent<Hooked>()->SetEnabled(false);
  Destroy(doomed);
  MainThread::Post([&log] { log.push_back("posted"); });

  world.Step(0.02f);
  // The doubled names are one entry from the phase hook and one from the component on "n"; being
  // equal strings, they don't show which came first. 0.02 seconds is one fixed step, hence a
  // single FixedUpdate pair.
  EXPECT_EQ(log, (Events{"posted", "Input", "Start", "FixedUpdate", "FixedUpdate", "Procedures", "Network",
                         "Events", "Timers", "LuaUpdate", "Update", "Update", "Animation", "LateUpdate",
                         "LateUpdate", "EndOfFrame", "OnDestroy"}));
}

TEST(WorldTest, HooksRunInHookOrderAndUnhookByHandle) {
  World world;
  Events log;
  PhaseHook a = world.OnPhase(FramePhase::Timers, [&] { log.push_back("a"); });
  PhaseHook b = world.OnPhase(FramePhase::Timers, [&] { log.push_back("b"); });
  // Both handles are declared ahead of the callback that uses them, as it captures them by
  // reference.
  PhaseHook late;
  PhaseHook self;
  self = world.OnPhase(FramePhase::Timers, [&] {
    log.push_back("self");
    self.Reset();  // unhooking itself while running is safe
    late = world.OnPhase(FramePhase::Timers, [&] { log.push_back("late"); });
  });
  world.Step(0.01f);
  // A hook added while its own phase is running waits for the next frame, so "late" is absent
  // here.
  EXPECT_EQ(log, (Events{"a", "b", "self"}));
  log.clear();
  { PhaseHook moved = std::move(a); }  // destroying the handle unhooks
  EXPECT_FALSE(a.active());
  world.Step(0.01f);
  EXPECT_EQ(log, (Events{"b", "late"}));
}

// Animator.cpp's Runner depends on active() turning false like this to notice that its world has
// gone.
TEST(WorldTest, HookOutlivingWorldIsHarmless) {
  PhaseHook h;
  {
    World world;
    h = world.OnPhase(FramePhase::Update, [] {});
    EXPECT_TRUE(h.active());
  }
  EXPECT_FALSE(h.active());
  h.Reset();
}

TEST(WorldTest, FixedStepsFollowScaledTime) {
  World world;
  int fixed = 0;
  double fixedTimeSeen = 0;
  float dtSeen = 0;
  PhaseHook hook = world.OnPhase(FramePhase::FixedUpdate, [&] {
    ++fixed;
    // Within a fixed step the clock reports fixed time and the fixed delta; after the frame
    // deltaTime() is the scaled frame again, 0.1 * 2 = 0.2.
    fixedTimeSeen = world.clock().time();
    dtSeen = world.clock().deltaTime();
  });
  struct Case { float dt; float scale; int steps; };
  // A fixed step covers 0.02 s of scaled time and the remainder carries over. Scaled time runs
  // 0.02, 0.07, 0.12, 0.13, 0.14, 0.14, 0.19, 0.39, so the steps total 1, 3, 6, 6, 7, 7, 9, 19,
  // and each case expects the increase.
  const Case cases[] = {{0.02f, 1, 1}, {0.05f, 1, 2}, {0.05f, 1, 3}, {0.01f, 1, 0}, {0.01f, 1, 1},
                        {0.1f, 0, 0}, {0.1f, 0.5f, 2}, {0.1f, 2, 10}};
  for (const auto& c : cases) {
    fixed = 0;
    world.clock().SetTimeScale(c.scale);
    world.Step(c.dt);
    EXPECT_EQ(fixed, c.steps) << "dt " << c.dt << " scale " << c.scale;
  }
  EXPECT_FLOAT_EQ(dtSeen, 0.02f);
  EXPECT_NEAR(fixedTimeSeen, world.clock().fixedTime(), 1e-9);
  EXPECT_EQ(world.clock().frameCount(), 8);
  EXPECT_NEAR(world.clock().unscaledTime(), 0.02 + 0.05 * 2 + 0.01 * 2 + 0.1 * 3, 1e-5);
  EXPECT_NEAR(world.clock().time(), 0.02 + 0.05 * 2 + 0.01 * 2 + 0.05 + 0.2, 1e-5);
  EXPECT_FLOAT_EQ(world.clock().deltaTime(), 0.2f);
  EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime(), 0.1f);
  world.clock().SetTimeScale(-3);
  EXPECT_EQ(world.clock().timeScale(), 0.0f);
}

TEST(WorldTest, ClockSourcesAreInjectable) {
  World world;
  double real = 5.0;
  world.clock().SetRealtimeSource([&] { return real; });
  world.clock().SetWallClockSource([] { return int64_t{1234}; });
  EXPECT_EQ(world.clock().realtimeSinceStartup(), 5.0);
  real = 7.5;
  EXPECT_EQ(world.clock().realtimeSinceStartup(), 7.5);
  EXPECT_EQ(world.clock().utcMilliseconds(), 1234);

  world.clock().UseSteppedSources(1000000);
  world.clock().SetTimeScale(0);  // real time ignores the scale
  // Three steps of 0.25 s give 0.75 s, which is 750 ms on top of the wall clock's start of
  // 1000000.
  world.Run(3, 0.25f);
  EXPECT_DOUBLE_EQ(world.clock().realtimeSinceStartup(), 0.75);
  EXPECT_EQ(world.clock().utcMilliseconds(), 1000750);
  EXPECT_EQ(world.clock().time(), 0.0);
}

TEST(WorldTest, MainThreadPostsFromWorkersRunAtTheNextFrame) {
  MainThread::Clear();
  World world;
  int ran = 0;
  std::thread t([&] { MainThread::Post([&] { ++ran; }); });
  // Joining first guarantees that the post has been made, so a count of zero shows it was queued
  // and not run on the worker.
  t.join();
  EXPECT_EQ(ran, 0);
  world.Step(0.01f);
  EXPECT_EQ(ran, 1);
}

struct Marker : Component {
  int id = 0;
};

TEST(WorldTest, ScenesActiveFindMoveUnload) {
  World world;
  Scene* main = world.activeScene();
  ASSERT_NE(main, nullptr);
  Scene* second = world.CreateScene("Second", "Assets/Scenes/Second.unity");
  EXPECT_EQ(world.sceneCount(), 2);
  EXPECT_EQ(world.GetSceneByPath("Assets/Scenes/Second.unity"), second);

  EXPECT_TRUE(world.SetActiveScene(second));
  Node* inSecond = Node::Create("inSecond");
  EXPECT_EQ(inSecond->scene(), second);
  inSecond->AddComponent<Marker>()->id = 2;
  Events log;
  inSecond->AddComponent<Hooked>()->log = &log;

  // Found across loaded scenes; inactive ones only on request.
  world.SetActiveScene(main);
  Node* hidden = Node::Create("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<Marker>()->id = 1;
  // The default search passes over the inactive `hidden` and reaches id 2, although its scene is
  // no longer the active one.
  EXPECT_EQ(FindFirstObjectOfType<Marker>()->id, 2);
  EXPECT_EQ(world.FindFirstObjectOfType<Marker>(true)->id, 1);
  EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 2u);

  // Survives the unload once moved to the don't-destroy-on-load scene.
  Node* keeper = Node::Create("keeper", inSecond);
  world.DontDestroyOnLoad(keeper);  // moves the whole tree of keeper
  EXPECT_EQ(inSecond->scene(), world.DontDestroyOnLoadScene());
  // Brought back, this tree is destroyed together with `second`, while `other` stays in the scene
  // that survives.
  world.MoveToScene(inSecond, second);
  Node* other = Node::Create("other");
  world.DontDestroyOnLoad(other);
  Ref<Node> gone(inSecond);
  EXPECT_TRUE(world.UnloadScene(second));
  EXPECT_FALSE(gone);
  // No frame was stepped, so no Start precedes the OnDestroy.
  EXPECT_EQ(log, (Events{"OnDestroy"}));
  EXPECT_EQ(other->scene(), world.DontDestroyOnLoadScene());
  EXPECT_EQ(world.sceneCount(), 1);
  EXPECT_FALSE(world.UnloadScene(main));  // the last one stays
  EXPECT_FALSE(world.UnloadScene(world.DontDestroyOnLoadScene()));
}

TEST(WorldTest, FindNodeByNameAndPath) {
  World world;
  Node* pos = Node::Create("BattlePos(Clone)");
  Node* p1 = Node::Create("Pos1", pos);
  Node* deep = Node::Create("Deep", p1);
  Node* off = Node::Create("Off", pos);
  off->SetActive(false);
  EXPECT_EQ(world.FindNode("/BattlePos(Clone)/Pos1"), p1);
  EXPECT_EQ(world.FindNode("/BattlePos(Clone)"), pos);
  EXPECT_EQ(world.FindNode("/Pos1"), nullptr);  // absolute paths start at a root
  // Without a leading slash a path may begin below the roots: Deep is two levels down.
  EXPECT_EQ(world.FindNode("Deep"), deep);
  EXPECT_EQ(world.FindNode("Pos1/Deep"), deep);
  EXPECT_EQ(world.FindNode("Off"), nullptr);  // inactive
  EXPECT_EQ(world.FindNode(""), nullptr);
}

}  // namespace
}  // namespace pf
