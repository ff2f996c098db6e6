#pragma once
// An animator's state machine as data: parameters, states (each with a length, its behaviours
// and its outgoing transitions), transitions from any state, and the default state. Shared by
// every animator that uses it. Controller assets are JSON under the content root:
//
//   {"defaultState": "Idle",
//    "parameters": [{"name": "run", "type": "Bool"}, {"name": "att2", "type": "Trigger"},
//                   {"name": "speed", "type": "Float", "default": 1}],
//    "states": [{"name": "Idle", "length": 1, "loop": true,
//                "behaviours": [{"type": "SomeBehaviour", "field": 1}],
//                "transitions": [{"to": "Run", "conditions": [{"parameter": "run", "mode": "If"}]},
//                                {"to": "Rest", "exitTime": 2}]}],
//    "anyStateTransitions": [{"to": "Attack", "conditions": [{"parameter": "att2", "mode": "If"}]}]}
//
// Condition modes: "If", "IfNot" (bools and triggers), "Greater", "Less" (numbers), "Equals",
// "NotEqual" (ints), with "threshold". A transition with an "exitTime" fires once the state has
// played that many passes (and its conditions hold); one without needs at least one condition.
// The default state is the first state unless named.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace pf {

class ContentStore;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class AnimatorController : public Object {
 public:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  // bools and triggers: 0 or 1
  };
  struct Condition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
  };
  struct Transition {
    std::string to;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    std::vector<Condition> conditions;
  };
  struct Behaviour {
    std::string type;
    nlohmann::json fields;  // the object with "type"
  };
  struct State {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<Behaviour> behaviours;
    std::vector<Transition> transitions;
  };

  explicit AnimatorController(std::string name = {}) : Object(std::move(name)) {}

  // Null (logged) for a missing or malformed asset.
  static std::shared_ptr<AnimatorController> Load(std::string_view key);
  static std::shared_ptr<AnimatorController> Load(std::string_view key, const ContentStore& store);
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, std::string_view source);

  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> anyStateTransitions;
  std::string defaultState;  // empty: the first state

  const State* FindState(std::string_view name) const;
  const Parameter* FindParameter(std::string_view name) const;
  const State* DefaultState() const;
};

}  // namespace pf
