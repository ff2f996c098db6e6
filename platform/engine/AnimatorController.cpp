/*
 * Builds an animator's controller from JSON: its parameters, states, transitions and state
 * behaviours. Load fetches the text by asset key, parses it and passes it to FromJson, which also
 * takes inline documents. Reading stops at the first fault it finds, logs it with the source's
 * name and returns null, so a half-read controller is not handed out. Names are checked as they
 * are read, but transition targets only at the end, because a state may point to one listed after
 * it.
 */
#include "platform/engine/AnimatorController.h"

#include "platform/assets/ContentStore.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

using Json = nlohmann::json;

// Carries the source name for error messages through the nested reads.
struct Reader {
  std::string_view source;
  bool ok = true;

  void Bad(const std::string& what) {
    Log::Error(Cat("[AnimatorController] Bad ", what, " in ", source));
    ok = false;
  }

  bool ReadTransition(const Json& j, AnimatorController::Transition& t) {
    // The order of the tests matters: operator[] on a const Json requires the key to exist, so
    // contains() has to come first.
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
      Bad("transition");
      return false;
    }
    t.to = j["to"].get<std::string>();
    if (auto e = j.find("exitTime"); e != j.end()) {
      // Zero is allowed and still counts as an exit time, one that has been reached on entry.
      if (!e->is_number() || e->get<float>() < 0) {
        Bad("exitTime of a transition to " + t.to);
        return false;
      }
      t.hasExitTime = true;
      t.exitTime = e->get<float>();
    }
    if (auto cs = j.find("conditions"); cs != j.end()) {
      if (!cs->is_array()) {
        Bad("conditions of a transition to " + t.to);
        return false;
      }
      // The index is cast straight to Condition::Mode, so this list must keep the enum's order:
      // "Greater" is entry 2 and becomes the mode with value 2. A condition without a mode is an
      // "If".
      static const char* const kModes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
      for (const auto& c : *cs) {
        AnimatorController::Condition cond;
        if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
          Bad("condition of a transition to " + t.to);
          return false;
        }
        cond.parameter = c["parameter"].get<std::string>();
        const std::string mode = c.value("mode", std::string("If"));
        bool found = false;
        for (int m = 0; m < 6; ++m) {
          if (mode == kModes[m]) {
            cond.mode = static_cast<AnimatorController::Condition::Mode>(m);
            found = true;
          }
        }
        if (!found) {
          Bad("condition mode '" + mode + "'");
          return false;
        }
        if (auto th = c.find("threshold"); th != c.end()) {
          if (!th->is_number()) {
            Bad("threshold of " + cond.parameter);
            return false;
          }
          cond.threshold = th->get<float>();
        }
        t.conditions.push_back(std::move(cond));
      }
    }
    // With neither, Animator::Holds would be true at once, and the state would be left on the
    // first step after its entry.
    if (!t.hasExitTime && t.conditions.empty()) {
      Bad("transition to " + t.to + " without exitTime or conditions");
      return false;
    }
    return true;
  }

  // A missing key means no transitions. On failure `out` may hold those read so far, which is
  // harmless as the caller then drops the whole controller.
  bool ReadTransitions(const Json& j, const char* key, std::vector<AnimatorController::Transition>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
      Bad(key);
      return false;
    }
    for (const auto& t : *it) {
      AnimatorController::Transition tr;
      if (!ReadTransition(t, tr)) return false;
      out.push_back(std::move(tr));
    }
    return true;
  }
};

}  // namespace

// The pointer leads into `states`, so it is valid only while that vector is unchanged and the
// controller lives.
const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view name) const {
  for (const auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// The named default, else the first state listed. Null for an empty list, in which case
// Animator::Step never enters a state on its own.
const AnimatorController::State* AnimatorController::DefaultState() const {
  if (!defaultState.empty()) return FindState(defaultState);
  return states.empty() ? nullptr : &states.front();
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view key) {
  return Load(key, ContentStore::Shared());
}

std::shared_ptr<AnimatorController> AnimatorController::Load(std::string_view key, const ContentStore& store) {
  std::optional<std::string> text = store.ReadText(key);
  if (!text) {
    if (ContentStore::IsValidKey(key)) Log::Error(Cat("[AnimatorController] No controller at ", key));
    return nullptr;
  }
  // Parsing is told not to throw: broken text yields a discarded value, which is not an object,
  // and FromJson reports it as a bad document.
  auto c = FromJson(Json::parse(*text, nullptr, false), key);
  // A nameless controller takes its key as its name; the animator passes that name on as the
  // source when it applies behaviour fields.
  if (c && c->name().empty()) c->SetName(std::string(key));
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, std::string_view source) {
  Reader r{source};
  if (!doc.is_object()) {
    r.Bad("document");
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>(doc.value("name", std::string()));
  if (auto ps = doc.find("parameters"); ps != doc.end()) {
    if (!ps->is_array()) {
      r.Bad("parameters");
      return nullptr;
    }
    // Indexed like kModes above, so the order must match AnimatorParameterType. The type defaults
    // to "Bool".
    static const char* const kTypes[] = {"Float", "Int", "Bool", "Trigger"};
    for (const auto& p : *ps) {
      Parameter param;
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
        r.Bad("parameter");
        return nullptr;
      }
      param.name = p["name"].get<std::string>();
      const std::string type = p.value("type", std::string("Bool"));
      bool found = false;
      for (int t = 0; t < 4; ++t) {
        if (type == kTypes[t]) {
          param.type = static_cast<AnimatorParameterType>(t);
          found = true;
        }
      }
      // A repeated name is refused, since the animator keeps its parameters in a map by name and
      // one would replace the other.
      if (!found || c->FindParameter(param.name)) {
        r.Bad("parameter " + param.name);
        return nullptr;
      }
      if (auto d = p.find("default"); d != p.end()) {
        // Booleans and numbers are accepted whatever the declared type and stored as a float; a
        // Trigger with a default of true starts out set.
        if (d->is_boolean()) param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
        else if (d->is_number()) param.defaultValue = d->get<float>();
        else {
          r.Bad("default of " + param.name);
          return nullptr;
        }
      }
      c->parameters.push_back(std::move(param));
    }
  }
  auto ss = doc.find("states");
  // The key is required, but an empty array passes.
  if (ss == doc.end() || !ss->is_array()) {
    r.Bad("states");
    return nullptr;
  }
  for (const auto& s : *ss) {
    State state;
    // Also refuses a second state of the same name, which FindState could never reach.
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || c->FindState(s["name"].get<std::string>())) {
      r.Bad("state");
      return nullptr;
    }
    state.name = s["name"].get<std::string>();
    if (auto l = s.find("length"); l != s.end()) {
      // Must be above zero because Animator::Step divides by it.
      if (!l->is_number() || l->get<float>() <= 0) {
        r.Bad("length of " + state.name);
        return nullptr;
      }
      state.length = l->get<float>();
    }
    if (auto l = s.find("loop"); l != s.end()) {
      if (!l->is_boolean()) {
        r.Bad("loop of " + state.name);
        return nullptr;
      }
      state.loop = l->get<bool>();
    }
    if (auto l = s.find("speed"); l != s.end()) {
      if (!l->is_number()) {
        r.Bad("speed of " + state.name);
        return nullptr;
      }
      state.speed = l->get<float>();
    }
    if (auto bs = s.find("behaviours"); bs != s.end()) {
      if (!bs->is_array()) {
        r.Bad("behaviours of " + state.name);
        return nullptr;
      }
      for (const auto& b : *bs) {
        if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
          r.Bad("behaviour of " + state.name);
          return nullptr;
        }
        const std::string type = b["type"].get<std::string>();
        if (!ComponentRegistry::IsRegistered(type)) {
          // Kept: the type may register later; the animator logs when it cannot make it.
          Log::Warning(Cat("[AnimatorController] Behaviour type '", type, "' of state ", state.name,
                           " is not registered (", source, ")"));
        }
        // The whole object is kept, "type" included; the animator later passes it to
        // ComponentFields::Apply as the behaviour's fields.
        state.behaviours.push_back({type, b});
      }
    }
    if (!r.ReadTransitions(s, "transitions", state.transitions)) return nullptr;
    c->states.push_back(std::move(state));
  }
  if (!r.ReadTransitions(doc, "anyStateTransitions", c->anyStateTransitions)) return nullptr;
  if (auto d = doc.find("defaultState"); d != doc.end()) {
    // Checked after the states are read, so DefaultState finds the state whenever a name is given.
    if (!d->is_string() || !c->FindState(d->get<std::string>())) {
      r.Bad("defaultState");
      return nullptr;
    }
    c->defaultState = d->get<std::string>();
  }
  // Ensures that each target names a state of this controller. Animator::Step relies on it, as it
  // enters a transition's target without looking it up first.
  auto checkTargets = [&](const std::vector<Transition>& ts) {
    for (const auto& t : ts) {
      if (!c->FindState(t.to)) {
        r.Bad("transition target " + t.to);
        return false;
      }
    }
    return true;
  };
  if (!checkTargets(c->anyStateTransitions)) return nullptr;
  for (const auto& s : c->states)
    if (!checkTargets(s.transitions)) return nullptr;
  return c;
}

}  // namespace pf
