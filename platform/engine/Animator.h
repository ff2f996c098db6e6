#pragma once
// An animation state machine stand-in. It holds parameters (float, int, bool, trigger), the
// current state and a recorded history of what it was asked and did, for tests. With a
// controller it follows the controller's states and transitions and its state behaviours hear
// OnStateEnter and OnStateExit; parameters not in the controller are refused with a debug
// line. Without a controller any parameter name is taken, and Play names any state.
//
// Animators step in the world's Animation phase (scaled time, or unscaled with
// UpdateMode::UnscaledTime): the first step enters the default state; each step advances the
// state's time and takes at most one transition, consuming the triggers it used.
//
// Prefab type "Animator": "controller" (a controller asset key or an inline controller),
// "speed", "updateMode" ("Normal" or "UnscaledTime").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/StateMachineBehaviour.h"

namespace pf {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  static void RegisterType();

  std::shared_ptr<AnimatorController> runtimeAnimatorController() const { return controller_; }
  // Leaves the current state (without exit calls) and takes the controller's parameter defaults;
  // the next step enters its default state.
  void SetController(std::shared_ptr<AnimatorController> controller);

  float speed = 1.0f;
  UpdateMode updateMode = UpdateMode::Normal;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Set and not yet consumed by a transition nor reset.
  bool IsTriggerSet(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;

  // Leaves the current state and enters `state` at once (at the normalised time). With a
  // controller, an unknown state logs a warning and changes nothing.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
  bool HasState(const std::string& state) const;
  // Empty before the first state.
  const std::string& currentState() const { return state_.name; }
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

  // "SetTrigger run", "ResetTrigger run", "SetBool run true", "SetInteger n 3",
  // "SetFloat f 0.5", "Play Idle", "Enter Idle", "Exit Idle", in order; the last kHistoryLimit.
  static constexpr size_t kHistoryLimit = 256;
  const std::vector<std::string>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

  // One step of dt seconds (the Animation phase calls it).
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Param {
    AnimatorParameterType type;
    float value = 0;  // ints, bools and triggers kept as numbers
  };
  using Behaviours = std::vector<std::shared_ptr<StateMachineBehaviour>>;

  // The controller's parameters at their defaults, once per controller (copies that start
  // without parameters take them on first use).
  void EnsureParams() const;
  Param* Find(const std::string& name, AnimatorParameterType type, const char* op);
  const Param* FindConst(const std::string& name, AnimatorParameterType type) const;
  void Record(std::string line);
  void Enter(const std::string& state, float normalizedTime);
  void Leave();
  bool Holds(const AnimatorController::Transition& t) const;
  void Consume(const AnimatorController::Transition& t);
  const Behaviours& BehavioursOf(const std::string& state);

  std::shared_ptr<AnimatorController> controller_;
  mutable std::map<std::string, Param, std::less<>> params_;
  mutable const AnimatorController* paramsFor_ = nullptr;
  AnimatorStateInfo state_;
  bool entered_ = false;
  bool changing_ = false;
  std::optional<std::pair<std::string, float>> pending_;
  std::vector<std::string> history_;
  // This animator's behaviour instances per state, made on first use for the current controller.
  std::map<std::string, Behaviours, std::less<>> behaviours_;
  int behavioursOwner_ = 0;  // instance id they were made for (copies make their own)
  const AnimatorController* behavioursFor_ = nullptr;
};

}  // namespace pf
