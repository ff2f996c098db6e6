#pragma once
// A scripted session of touches and waits, read from JSON and played through Input, one step
// after another, in the Input phase of a world.
//
//   {"steps": [
//     {"click": "UIRoot/Login/Btn_Enter"},                 node by path (World::FindNode)
//     {"type": "UIRoot/Login/InputName", "text": "abc"},   click it, type, then return
//     {"wait_until": "form_open", "arg": "Assets/GameMain/UI/Prefabs/Login.prefab", "timeout": 30},
//     {"wait": 1.5},                                       seconds of unscaled time
//     {"drag": [100, 200], "to": [140, 200], "frames": 10}, finger 0 moved over 10 frames, lifted
//     {"pinch": [960, 540], "from": 100, "to": 300, "frames": 10},
//     {"do": "send", "arg": ["op", ["forward", [1001, [46, 40]]]]}   a registered action
//   ]}
//
// A pinch puts fingers 0 and 1 on the horizontal line through the centre, `from` pixels apart,
// spreads them to `to` pixels over the frames and lifts both. Drags and pinches move their
// fingers once a frame, one frame after they go down, and lift them the frame after the last
// move.
//
// Conditions are callbacks registered by name; the framework and the app supply
// "form_open" (a UI form is open) and "procedure_current" (a procedure is current).
// Clicks land on the screen point the locator gives for the node (the canvas layer supplies
// one). A missing node or condition, or a wait that times out, fails the script with a log
// line; the remaining steps are dropped. Actions are registered by name like conditions and get
// the step's "arg" as JSON text ("null" without one); an unknown action, or one that answers
// false, fails the script.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/PhaseHook.h"

namespace pf {

class Node;
class World;

class InputScript {
 public:
  static constexpr const char* kFormOpen = "form_open";
  static constexpr const char* kProcedureCurrent = "procedure_current";
  static constexpr float kDefaultTimeout = 30.0f;
  static constexpr int kFingerId = 0;
  static constexpr int kSecondFingerId = 1;

  using Condition = std::function<bool(const std::string& arg)>;
  using Action = std::function<bool(const std::string& argJson)>;
  using Locator = std::function<std::optional<Vec2>(const Node& node)>;

  enum class State { Idle, Running, Done, Failed };
  enum class StepKind { Click, Type, WaitUntil, Wait, Drag, Pinch, Do };
  struct Step {
    StepKind kind = StepKind::Wait;
    std::string path;  // click, type; the condition's name for wait_until; the action's for do
    std::string text;  // type; the condition's argument for wait_until; do: "arg" as JSON text
    float seconds = 0; // wait; the time-out for wait_until
    Vec2 from;         // drag: the first point; pinch: the centre
    Vec2 to;           // drag: the last point
    float spreadFrom = 0;  // pinch: finger distances in pixels
    float spreadTo = 0;
    int frames = 0;    // drag, pinch: frames of movement
  };

  // Replaces the steps. False (and no steps) with a log line for a malformed script.
  bool Parse(std::string_view json, std::string_view source);
  const std::vector<Step>& steps() const { return steps_; }

  void RegisterCondition(std::string name, Condition condition);
  void RegisterAction(std::string name, Action action);
  void SetLocator(Locator locator) { locator_ = std::move(locator); }

  // Plays the steps from the first, one frame at a time, in the world's Input phase.
  void Start(World& world);
  void Stop();

  State state() const { return state_; }
  int currentStep() const { return index_; }
  const std::string& error() const { return error_; }

 private:
  void Tick();
  void Fail(std::string message);
  void Next();
  bool Press(const Step& step);
  // Drags and pinches: fingers down at stage 0, moves at stages 1..frames, lifted after.
  void Gesture(const Step& step);

  std::vector<Step> steps_;
  std::unordered_map<std::string, Condition> conditions_;
  std::unordered_map<std::string, Action> actions_;
  Locator locator_;
  World* world_ = nullptr;
  PhaseHook hook_;
  State state_ = State::Idle;
  int index_ = 0;
  int stage_ = 0;
  double stepStart_ = 0;
  std::string error_;
};

}  // namespace pf
