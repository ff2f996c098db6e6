/*
 * Plays scripted input against a stepped World and checks the touches, callbacks and errors that
 * result. A script is parsed, given its conditions, actions and locator, and started; after that
 * each world step moves it on until its state is Done or Failed. The fixture attaches Input to the
 * world and gathers messages of error level. Input and Log are static, so both are put back after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputScript.h"

namespace pf {
namespace {

class InputScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    // Waits and timeouts below are measured in steps of 0.1 s, so the clock has to follow the
    // steps and not real time.
    world.clock().UseSteppedSources();
    // Kept in a member so that it lasts for the whole test and not just for SetUp.
    hook = Input::Attach(world);
    Log::AddListener(this, [this](const std::string& m, const std::string&, LogLevel l) {
      // Lower levels are left out, so the counts in the tests are of errors alone.
      if (l >= LogLevel::Error) errors.push_back(m);
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does.
    Log::RemoveListener(this);
    Input::Reset();
  }
  World world;
  PhaseHook hook;
  std::vector<std::string> errors;
};

TEST_F(InputScriptTest, MalformedScriptsAreRefused) {
  // Among the rules shown: a drag needs two points of two numbers each, a pinch needs a centre
  // point and two spreads that are not negative, and frames must be a whole number of at least 1
  // and below an upper limit that 1000000000 exceeds.
  const char* bad[] = {
      "not json",
      "[]",
      R"({"steps": {}})",
      R"({"steps": [{"click": ""}]})",
      R"({"steps": [{"type": "a/b"}]})",
      R"({"steps": [{"wait_until": "form_open", "timeout": -1}]})",
      R"({"steps": [{"do": ""}]})",
      R"({"steps": [{"wait": "soon"}]})",
      R"({"steps": [{"jump": 1}]})",
      R"({"steps": [{"drag": [1, 2], "frames": 3}]})",
      R"({"steps": [{"drag": [1], "to": [3, 4], "frames": 3}]})",
      R"({"steps": [{"drag": [1, "2"], "to": [3, 4], "frames": 3}]})",
      R"({"steps": [{"drag": [1, 2], "to": [3, 4], "frames": 0}]})",
      R"({"steps": [{"drag": [1, 2], "to": [3, 4], "frames": 2.5}]})",
      R"({"steps": [{"drag": [1, 2], "to": [3, 4]}]})",
      R"({"steps": [{"pinch": [1, 2], "from": -5, "to": 300, "frames": 3}]})",
      R"({"steps": [{"pinch": [1, 2], "from": 100, "frames": 3}]})",
      R"({"steps": [{"pinch": 5, "from": 100, "to": 300, "frames": 3}]})",
      R"({"steps": [{"pinch": [1, 2], "from": 100, "to": 300, "frames": 1000000000}]})",
  };
  for (const char* text : bad) {
    InputScript s;
    // Emptied for each text, so that each refusal is seen to log exactly one error.
    errors.clear();
    EXPECT_FALSE(s.Parse(text, "test")) << text;
    EXPECT_TRUE(s.steps().empty()) << text;
    EXPECT_EQ(errors.size(), 1u) << text;
  }
}

TEST_F(InputScriptTest, WaitsForNamedConditionsThenClicksThroughTheLocator) {
  InputScript s;
  ASSERT_TRUE(s.Parse(R"({"steps": [
      {"wait_until": "form_open", "arg": "Login"},
      {"wait": 0.5},
      {"click": "Root/Button"}]})",
                      "test"));
  std::string openForm;
  std::vector<std::string> asked;
  // Asked again while the script waits, with the step's "arg"; it turns true only when the test
  // sets openForm.
  s.RegisterCondition(InputScript::kFormOpen, [&](const std::string& arg) {
    asked.push_back(arg);
    return arg == openForm;
  });
  Node* root = Node::Create("Root");
  Node::Create("Button", root);
  // The script finds the node by its path, and the locator turns that node into a screen point. No
  // value means the node has no such point.
  s.SetLocator([](const Node& n) -> std::optional<Vec2> {
    if (n.name() == "Button") return Vec2(100, 200);
    return std::nullopt;
  });
  s.Start(world);
  world.Run(3, 0.1f);
  // Three steps have passed and the form is not open, so the script still stands at its first
  // step.
  EXPECT_EQ(s.currentStep(), 0);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "Login");

  openForm = "Login";
  world.Step(0.1f);
  EXPECT_EQ(s.currentStep(), 1);
  world.Run(4, 0.1f);  // 0.4 s of the 0.5 s wait
  EXPECT_EQ(s.currentStep(), 1);
  // Two steps and not one, because 0.1 has no exact binary form and five of them need not add up
  // to 0.5.
  world.Run(2, 0.1f);
  EXPECT_EQ(s.currentStep(), 2);

  // The click: a touch at the located point, down one frame and up the next.
  bool sawBegan = false, sawEnded = false;
  // The limit of 5 keeps a script that hangs from looping forever. Began and Ended come in
  // different frames, so the flags gather them over the loop.
  for (int i = 0; i < 5 && s.state() == InputScript::State::Running; ++i) {
    world.Step(0.1f);
    for (const Touch& t : Input::touches()) {
      EXPECT_EQ(t.position, Vec2(100, 200));
      sawBegan |= t.phase == TouchPhase::Began;
      sawEnded |= t.phase == TouchPhase::Ended;
    }
  }
  world.Step(0.1f);
  EXPECT_TRUE(sawBegan);
  EXPECT_TRUE(sawEnded);
  EXPECT_EQ(s.state(), InputScript::State::Done);
  EXPECT_TRUE(errors.empty());
}

TEST_F(InputScriptTest, DragsAndPinchesPlayFingersFrameByFrame) {
  struct Frame {
    std::vector<Touch> touches;
  };
  // Runs one script to its end and returns a copy of the touches after each step, frames without
  // touches included. The limit of 20 ends a script that never finishes.
  auto play = [&](const char* script) {
    InputScript s;
    EXPECT_TRUE(s.Parse(script, "test")) << script;
    s.Start(world);
    std::vector<Frame> frames;
    for (int i = 0; i < 20 && s.state() == InputScript::State::Running; ++i) {
      world.Step(0.1f);
      frames.push_back({Input::touches()});
    }
    EXPECT_EQ(s.state(), InputScript::State::Done) << script;
    return frames;
  };

  // Down at the first point, two moves, lifted at the last one.
  auto drag = play(R"({"steps": [{"drag": [100, 200], "to": [140, 180], "frames": 2}]})");
  // With 2 frames each move covers half the way, (20, -10). The press and the lift take a frame
  // each on top, so "frames": 2 gives four frames with a touch.
  const std::vector<std::pair<Vec2, TouchPhase>> dragged = {
      {{100, 200}, TouchPhase::Began}, {{120, 190}, TouchPhase::Moved}, {{140, 180}, TouchPhase::Moved},
      {{140, 180}, TouchPhase::Ended}};
  std::vector<std::pair<Vec2, TouchPhase>> seen;
  for (const Frame& f : drag)
    if (!f.touches.empty()) seen.emplace_back(f.touches[0].position, f.touches[0].phase);
  EXPECT_EQ(seen, dragged);
  for (const Frame& f : drag) EXPECT_LE(f.touches.size(), 1u);

  // Two fingers on the line through the centre, spread from 100 to 300 px.
  auto pinch = play(R"({"steps": [{"pinch": [500, 400], "from": 100, "to": 300, "frames": 2}]})");
  std::vector<float> spreads;
  std::vector<TouchPhase> phases;
  for (const Frame& f : pinch) {
    // A frame with a single finger would be passed over here but then be missing from the lists
    // compared below.
    if (f.touches.size() != 2) continue;
    EXPECT_EQ(f.touches[0].fingerId, InputScript::kFingerId);
    EXPECT_EQ(f.touches[1].fingerId, InputScript::kSecondFingerId);
    EXPECT_EQ((f.touches[0].position + f.touches[1].position) * 0.5f, Vec2(500, 400));
    EXPECT_EQ(f.touches[0].position.y, 400.0f);
    spreads.push_back(f.touches[1].position.x - f.touches[0].position.x);
    phases.push_back(f.touches[0].phase);
    EXPECT_EQ(f.touches[0].phase, f.touches[1].phase);
  }
  // The second 300 is the frame in which the fingers lift, at the place of the last move.
  EXPECT_EQ(spreads, (std::vector<float>{100, 200, 300, 300}));
  EXPECT_EQ(phases,
            (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(InputScriptTest, ActionsRunOnceInOrderWithTheirArgumentAsJson) {
  InputScript s;
  // The argument may be any JSON value and reaches the action as compact text; a step without one
  // passes "null".
  ASSERT_TRUE(s.Parse(R"({"steps": [{"do": "send", "arg": ["op", ["forward", [1001, [46, 40]]]]},
                                     {"wait": 0.05}, {"do": "send"}]})",
                      "test"));
  std::vector<std::string> args;
  s.RegisterAction("send", [&](const std::string& arg) {
    args.push_back(arg);
    // True lets the script go on; false would stop it as failed.
    return true;
  });
  s.Start(world);
  world.Run(10, 0.1f);
  EXPECT_EQ(s.state(), InputScript::State::Done);
  // Exactly two entries, although ten steps were run, show that no action is repeated.
  EXPECT_EQ(args, (std::vector<std::string>{R"(["op",["forward",[1001,[46,40]]]])", "null"}));
}

TEST_F(InputScriptTest, FailuresStopTheScript) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {R"({"steps": [{"wait_until": "procedure_current", "arg": "ProcedureGame", "timeout": 0.3}, {"wait": 0}]})",
       "Timed out"},
      {R"({"steps": [{"wait_until": "no_such_condition"}]})", "Unknown condition"},
      {R"({"steps": [{"click": "Missing/Node"}]})", "Node not found"},
      {R"({"steps": [{"do": "no_such_action"}]})", "Unknown action"},
      {R"({"steps": [{"do": "refuse", "arg": 1}]})", "Action failed"},
  };
  for (const Case& c : cases) {
    InputScript s;
    // Parsing accepts unknown names and missing nodes; they come to light only when the step runs.
    ASSERT_TRUE(s.Parse(c.script, "test"));
    s.RegisterCondition(InputScript::kProcedureCurrent, [](const std::string&) { return false; });
    s.RegisterAction("refuse", [](const std::string&) { return false; });
    errors.clear();
    s.Start(world);
    // Goes on stepping after the failure, so the single error below also shows that a failed
    // script does not log again.
    world.Run(10, 0.1f);
    EXPECT_EQ(s.state(), InputScript::State::Failed) << c.script;
    // The script stays at the step that failed.
    EXPECT_EQ(s.currentStep(), 0) << c.script;
    EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
    EXPECT_EQ(errors.size(), 1u) << c.script;
  }
}

}  // namespace
}  // namespace pf
