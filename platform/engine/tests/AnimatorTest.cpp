/*
 * Steps a World by hand and checks which state each Animator is in and what its state behaviours
 * heard on the way. The fixture registers the Recorder type and parses one controller, whose Idle
 * and Run states carry a Recorder; tests then set parameters, step the world and compare the
 * state. Recorders report to a static list that outlives a single test, so the fixture empties it
 * each time. Two tests work without a controller and look at the animator's history of calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/ComponentFields.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/EngineTypes.h"

namespace pf {
namespace {

constexpr float kDt = 0.125f;

// Writes what it hears into a list shared by the test.
std::vector<std::string>& Heard() {
  // The behaviours are made from JSON and a test holds no pointer to them, so they need a fixed
  // place to report to.
  static std::vector<std::string> heard;
  return heard;
}

class Recorder : public StateMachineBehaviour {
 public:
  std::string tag;
  // Counted per instance and printed as #n, which shows whether two animators share one behaviour.
  int entered = 0;
  void OnStateEnter(Animator& a, const AnimatorStateInfo& s, int) override {
    ++entered;
    Heard().push_back(Cat(tag, " enter ", s.name, " on ", a.node()->name(), " #", entered));
  }
  // The line names neither node nor count, so the exits of two animators look alike in the list.
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override {
    Heard().push_back(Cat(tag, " exit ", s.name));
  }
};

// Idle stands second in the list, so entering it first shows that defaultState decides and not the
// order. Attack and Dead have no behaviours and leave no line in the heard list.
const char* kController = R"({
  "parameters": [{"name": "run", "type": "Bool"}, {"name": "att2", "type": "Trigger"},
                 {"name": "hp", "type": "Int", "default": 3}],
  "defaultState": "Idle",
  "states": [
    {"name": "Run", "loop": true, "behaviours": [{"type": "Recorder", "tag": "r"}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "run", "mode": "IfNot"}]}]},
    {"name": "Idle", "loop": true, "behaviours": [{"type": "Recorder", "tag": "i"}],
     "transitions": [{"to": "Run", "conditions": [{"parameter": "run", "mode": "If"}]},
                     {"to": "Dead", "conditions": [{"parameter": "hp", "mode": "Less", "threshold": 1}]}]},
    {"name": "Attack", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Dead"}],
  "anyStateTransitions": [{"to": "Attack", "conditions": [{"parameter": "att2", "mode": "If"}]}]})";

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    EngineTypes::Register();
    // Comes before FromJson below, because the controller names this type and sets its tag.
    ComponentFields::Register<Recorder>("Recorder").Field("tag", &Recorder::tag);
    Heard().clear();
    controller = AnimatorController::FromJson(nlohmann::json::parse(kController), "test");
  }
  // Animators made here share the fixture's controller object and have no current state until the
  // world is stepped.
  Animator* Make(const char* name) {
    auto* a = Node::Create(name)->AddComponent<Animator>();
    a->SetController(controller);
    return a;
  }
  World world;
  std::shared_ptr<AnimatorController> controller;
};

TEST_F(AnimatorTest, TriggersAreRecordedInOrderAndResetClearsThem) {
  auto* a = Node::Create("model")->AddComponent<Animator>();
  a->SetTrigger("run");
  EXPECT_TRUE(a->IsTriggerSet("run"));
  a->ResetTrigger("run");
  a->SetTrigger("idle");
  // The history keeps a reset beside the set it undoes; IsTriggerSet tells only what holds now.
  EXPECT_EQ(a->history(), (std::vector<std::string>{"SetTrigger run", "ResetTrigger run", "SetTrigger idle"}));
  EXPECT_FALSE(a->IsTriggerSet("run"));
  EXPECT_TRUE(a->IsTriggerSet("idle"));
  // Without a controller any parameter is taken and Play names any state.
  a->SetBool("moving", true);
  a->SetFloat("speed", 0.5f);
  a->Play("Walk");
  EXPECT_TRUE(a->GetBool("moving"));
  EXPECT_EQ(a->GetFloat("speed"), 0.5f);
  EXPECT_EQ(a->currentState(), "Walk");
}

TEST_F(AnimatorTest, ControllerTransitionsFollowParametersAndConsumeTriggers) {
  ASSERT_NE(controller, nullptr);
  Animator* a = Make("monster");
  EXPECT_EQ(a->currentState(), "");
  // The first step enters the default state; a transition needs a further step.
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_EQ(a->GetInteger("hp"), 3);
  a->SetBool("run", true);
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "Run");
  a->SetTrigger("att2");
  // Run itself has no transition to Attack; the any-state transition takes it there.
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "Attack");
  EXPECT_FALSE(a->IsTriggerSet("att2")) << "the transition used the trigger";
  world.Run(3, kDt);
  EXPECT_EQ(a->currentState(), "Attack") << "0.375 s of 0.5";
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "Idle");
  // One transition is taken per step: the step before went from Attack to Idle although run was
  // already true, and this one goes on to Run.
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "Run") << "run is still set";
  a->SetBool("run", false);
  a->SetInteger("hp", 0);
  // The first step goes from Run to Idle because run is false, the second from Idle to Dead
  // because hp 0 is less than 1.
  world.Run(2, kDt);
  EXPECT_EQ(a->currentState(), "Dead");
  // The number goes on rising when a state is entered again, so an animator keeps its behaviour
  // instances between entries.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"i enter Idle on monster #1", "i exit Idle", "r enter Run on monster #1",
                                               "r exit Run", "i enter Idle on monster #2", "i exit Idle",
                                               "r enter Run on monster #2", "r exit Run",
                                               "i enter Idle on monster #3", "i exit Idle"}));
}

TEST_F(AnimatorTest, UnknownParametersAndStatesChangeNothing) {
  Animator* a = Make("m");
  // Enters Idle before the log is captured, so that Play below has a current state it must leave
  // alone.
  world.Step(kDt);
  LogCapture log;
  a->SetBool("fly", true);
  a->SetFloat("run", 1.0f);  // a bool, not a float
  EXPECT_FALSE(a->GetBool("fly"));
  EXPECT_FALSE(a->GetBool("run"));
  // Four calls, two lines: one for each refused setter, none for reading an unknown parameter.
  ASSERT_EQ(log.Lines().size(), 2u);
  a->Play("Swim");
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(a->HasState("Dead"));
  EXPECT_FALSE(a->HasState("Swim"));
}

TEST_F(AnimatorTest, CopiesOfAPrefabHaveTheirOwnBehaviours) {
  // In these initializer lists a list of string-first pairs becomes an object; the extra braces
  // around the component make it an array of one. The controller is given inline here instead of
  // by asset key.
  auto prefab = PrefabLoader::Parse(
      nlohmann::json({{"name", "Hero"},
                      {"components", {{{"type", "Animator"}, {"speed", 2}, {"controller", nlohmann::json::parse(kController)}}}}})
          .dump(),
      "hero.prefab");
  ASSERT_NE(prefab, nullptr);
  ASSERT_NE(prefab->GetComponent<Animator>()->runtimeAnimatorController(), nullptr);
  Node* first = Instantiate(*prefab);
  Node* second = Instantiate(*prefab);
  first->SetName("first");
  second->SetName("second");
  EXPECT_EQ(first->GetComponent<Animator>()->speed, 2.0f);
  // The nodes are renamed before this step because a Recorder writes the node's name at the moment
  // of entry.
  world.Step(kDt);
  first->GetComponent<Animator>()->Play("Run");
  second->GetComponent<Animator>()->Play("Run");
  // Each animator's behaviour counts its own entries.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"i enter Idle on first #1", "i enter Idle on second #1", "i exit Idle",
                                               "r enter Run on first #1", "i exit Idle", "r enter Run on second #1"}));
}

TEST_F(AnimatorTest, HistoryKeepsTheLatestEntries) {
  auto* a = Node::Create("busy")->AddComponent<Animator>();
  for (int i = 0; i < 1000; ++i) a->SetInteger("n", i);
  // Trimming must drop the oldest entries: the last of the 1000 calls has to be there still, and
  // the parameter's value does not depend on the history.
  EXPECT_LE(a->history().size(), Animator::kHistoryLimit);
  EXPECT_EQ(a->history().back(), "SetInteger n 999");
  EXPECT_EQ(a->GetInteger("n"), 999);
}

TEST_F(AnimatorTest, BadControllersAreRefused) {
  // In order: states that are no array, a transition to an unknown state, one with neither
  // condition nor exit time, a repeated state name, an unknown default state, an unknown parameter
  // type and a length of zero.
  const char* bad[] = {
      R"({"states": "Idle"})",
      R"({"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]})",
      R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
      R"({"states": [{"name": "A"}, {"name": "A"}]})",
      R"({"states": [{"name": "A"}], "defaultState": "B"})",
      R"({"parameters": [{"name": "p", "type": "Colour"}], "states": [{"name": "A"}]})",
      R"({"states": [{"name": "A", "length": 0}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // A new capture for each document, so the single expected line belongs to that document alone.
    LogCapture log;
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(text), "bad"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

}  // namespace
}  // namespace pf
