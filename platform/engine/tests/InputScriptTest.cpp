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
    world.clock().UseSteppedSources();
    hook = Input::Attach(world);
    Log::AddListener(this, [this](const std::string& m, const std::string&, LogLevel l) {
      if (l >= LogLevel::Error) errors.push_back(m);
    });
  }
  void TearDown() override {
    Log::RemoveListener(this);
    Input::Reset();
  }
  World world;
  PhaseHook hook;
  std::vector<std::string> errors;
};

TEST_F(InputScriptTest, MalformedScriptsAreRefused) {
  const char* bad[] = {
      "not json",
      "[]",
      R"({"steps": {}})",
      R"({"steps": [{"click": ""}]})",
      R"({"steps": [{"type": "a/b"}]})",
      R"({"steps": [{"wait_until": "form_open", "timeout": -1}]})",
      R"({"steps": [{"wait": "soon"}]})",
      R"({"steps": [{"jump": 1}]})",
  };
  for (const char* text : bad) {
    InputScript s;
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
  s.RegisterCondition(InputScript::kFormOpen, [&](const std::string& arg) {
    asked.push_back(arg);
    return arg == openForm;
  });
  Node* root = Node::Create("Root");
  Node::Create("Button", root);
  s.SetLocator([](const Node& n) -> std::optional<Vec2> {
    if (n.name() == "Button") return Vec2(100, 200);
    return std::nullopt;
  });
  s.Start(world);
  world.Run(3, 0.1f);
  EXPECT_EQ(s.currentStep(), 0);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "Login");

  openForm = "Login";
  world.Step(0.1f);
  EXPECT_EQ(s.currentStep(), 1);
  world.Run(4, 0.1f);  // 0.4 s of the 0.5 s wait
  EXPECT_EQ(s.currentStep(), 1);
  world.Run(2, 0.1f);
  EXPECT_EQ(s.currentStep(), 2);

  // The click: a touch at the located point, down one frame and up the next.
  bool sawBegan = false, sawEnded = false;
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
  };
  for (const Case& c : cases) {
    InputScript s;
    ASSERT_TRUE(s.Parse(c.script, "test"));
    s.RegisterCondition(InputScript::kProcedureCurrent, [](const std::string&) { return false; });
    errors.clear();
    s.Start(world);
    world.Run(10, 0.1f);
    EXPECT_EQ(s.state(), InputScript::State::Failed) << c.script;
    EXPECT_EQ(s.currentStep(), 0) << c.script;
    EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
    EXPECT_EQ(errors.size(), 1u) << c.script;
  }
}

}  // namespace
}  // namespace pf
