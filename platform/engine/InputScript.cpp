/*
 * Turns a JSON list of steps into queued Input events and plays them against a running world.
 * Parse validates the whole list before storing it, and Start hooks Tick into the Input phase.
 * Tick works on the step at index_, while stage_ remembers how far that step has got and
 * stepStart_ when it began. Touch and typing steps move on once Input has no pending events, so
 * queued input is applied before the next step begins. Parse, the locator and the callbacks come
 * before Start.
 */
#include "platform/engine/InputScript.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Input.h"

namespace pf {
namespace {
using Json = nlohmann::json;

// A gesture longer than this is a mistake in the script.
constexpr int64_t kMaxGestureFrames = 100000;

// Fills out from one JSON step, or sets why and returns false. Kinds are tested in a fixed order
// and the first key found wins, so an object with both "click" and "wait" is a click. Keys the
// chosen kind does not use are ignored.
bool ReadStep(const Json& j, InputScript::Step& out, std::string& why) {
  using Kind = InputScript::StepKind;
  if (!j.is_object()) {
    why = "not an object";
    return false;
  }
  auto text = [&](const char* key, std::string& dst) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
      why = Cat("'", key, "' must be non-empty text");
      return false;
    }
    dst = it->get<std::string>();
    return true;
  };
  if (j.contains("click")) {
    out.kind = Kind::Click;
    return text("click", out.path);
  }
  if (j.contains("type")) {
    out.kind = Kind::Type;
    if (!text("type", out.path)) return false;
    // Unlike the path, the text may be empty: the step then clicks the node and types just the
    // return that Tick appends.
    auto it = j.find("text");
    if (it == j.end() || !it->is_string()) {
      why = "'text' must be text";
      return false;
    }
    out.text = it->get<std::string>();
    return true;
  }
  if (j.contains("wait_until")) {
    out.kind = Kind::WaitUntil;
    if (!text("wait_until", out.path)) return false;
    if (auto it = j.find("arg"); it != j.end()) {
      if (!it->is_string()) {
        why = "'arg' must be text";
        return false;
      }
      out.text = it->get<std::string>();
    }
    out.seconds = InputScript::kDefaultTimeout;
    if (auto it = j.find("timeout"); it != j.end()) {
      if (!it->is_number() || it->get<double>() <= 0) {
        why = "'timeout' must be a positive number";
        return false;
      }
      out.seconds = it->get<float>();
    }
    return true;
  }
  if (j.contains("do")) {
    out.kind = Kind::Do;
    if (!text("do", out.path)) return false;
    auto it = j.find("arg");
    // The argument is passed on as serialized JSON, so the string abc reaches the action with its
    // quotes, and a missing "arg" looks the same as an explicit null.
    out.text = it == j.end() ? "null" : it->dump();
    return true;
  }
  auto point = [&](const char* key, Vec2& dst) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !std::isfinite((*it)[0].get<double>()) || !std::isfinite((*it)[1].get<double>())) {
      why = Cat("'", key, "' must be a screen point [x, y]");
      return false;
    }
    dst = Vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    return true;
  };
  auto distance = [&](const char* key, float& dst) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
      why = Cat("'", key, "' must be a distance in pixels, 0 or more");
      return false;
    }
    dst = it->get<float>();
    return true;
  };
  // Floating-point numbers are refused even when whole, such as 10.0. The range is checked as
  // int64_t first, so the later conversion to int cannot overflow, and the lower limit of 1 keeps
  // Gesture from dividing by zero.
  auto frames = [&](int& dst) {
    auto it = j.find("frames");
    if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMaxGestureFrames) {
      why = Cat("'frames' must be a whole number from 1 to ", kMaxGestureFrames);
      return false;
    }
    dst = it->get<int>();
    return true;
  };
  if (j.contains("drag")) {
    out.kind = Kind::Drag;
    // "to" is a point here but a distance in a pinch, which is why the kind is settled before the
    // key is read.
    return point("drag", out.from) && point("to", out.to) && frames(out.frames);
  }
  if (j.contains("pinch")) {
    out.kind = Kind::Pinch;
    return point("pinch", out.from) && distance("from", out.spreadFrom) && distance("to", out.spreadTo) &&
           frames(out.frames);
  }
  if (auto it = j.find("wait"); it != j.end()) {
    out.kind = Kind::Wait;
    if (!it->is_number() || it->get<double>() < 0) {
      why = "'wait' must be a number of seconds, 0 or more";
      return false;
    }
    out.seconds = it->get<float>();
    return true;
  }
  why = "no step kind (click, type, wait_until, wait, drag, pinch, do)";
  return false;
}

}  // namespace

// Old steps go first, so a failed parse leaves an empty script. New ones collect in a local list
// and replace steps_ only when all of them are good. An empty "steps" array is valid, and such a
// script finishes on its first Tick.
bool InputScript::Parse(std::string_view json, std::string_view source) {
  steps_.clear();
  // The false argument makes the parser return a discarded value for bad JSON instead of throwing.
  Json doc = Json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
    Log::Error(Cat("[InputScript.Parse] Malformed script (expected {\"steps\": [...]}): ", source));
    return false;
  }
  std::vector<Step> steps;
  const Json& list = doc["steps"];
  for (size_t i = 0; i < list.size(); ++i) {
    Step s;
    std::string why;
    if (!ReadStep(list[i], s, why)) {
      Log::Error(Cat("[InputScript.Parse] Bad step ", i, " in ", source, ": ", why));
      return false;
    }
    steps.push_back(std::move(s));
  }
  steps_ = std::move(steps);
  return true;
}

// A second registration under the same name replaces the first. An empty callback can be stored,
// but Tick treats it as unknown.
void InputScript::RegisterCondition(std::string name, Condition condition) {
  conditions_[std::move(name)] = std::move(condition);
}

void InputScript::RegisterAction(std::string name, Action action) {
  actions_[std::move(name)] = std::move(action);
}

// Starts from step 0 and clears the last error. The callback captures this and world_ is a plain
// pointer, so neither the script nor the world may be moved or destroyed while the script is
// hooked.
void InputScript::Start(World& world) {
  world_ = &world;
  index_ = 0;
  stage_ = 0;
  error_.clear();
  state_ = State::Running;
  stepStart_ = world.clock().unscaledTime();
  hook_ = world.OnPhase(FramePhase::Input, [this] { Tick(); });
}

// A finished or failed script keeps its state, so the result can still be read after Stop.
void InputScript::Stop() {
  hook_.Reset();
  if (state_ == State::Running) state_ = State::Idle;
}

// index_ stays on the failing step, so currentStep() still names it, counted from 0.
void InputScript::Fail(std::string message) {
  error_ = std::move(message);
  Log::Error(Cat("[InputScript] Step ", index_, ": ", error_));
  state_ = State::Failed;
  hook_.Reset();
}

// The following step is not run here but on the next Tick, so even a step that completes at once
// takes a frame.
void InputScript::Next() {
  ++index_;
  stage_ = 0;
  stepStart_ = world_->clock().unscaledTime();
}

// The node is looked up when the step plays, not when it is parsed, so it may have been created by
// an earlier step. Without a locator there is no point, and the step fails.
bool InputScript::Press(const Step& step) {
  Node* node = world_->FindNode(step.path);
  if (!node) {
    Fail(Cat("Node not found: ", step.path));
    return false;
  }
  std::optional<Vec2> point = locator_ ? locator_(*node) : std::nullopt;
  if (!point) {
    Fail(Cat("No screen point for node: ", step.path));
    return false;
  }
  Input::BeginTouch(kFingerId, *point);
  Input::EndTouch(kFingerId, *point);
  return true;
}

// One call does one stage. With 10 frames, stage 0 puts the fingers down, 1 to 10 move them, 11
// lifts them and 12 calls Next.
void InputScript::Gesture(const Step& step) {
  // Holding back until the queue is empty keeps moves from piling up, and holds the final stage
  // until the lifts are applied.
  if (stage_ > 0 && Input::pendingEventCount() != 0) return;
  const bool pinch = step.kind == StepKind::Pinch;
  // Finger points at a share of the way: the drag's finger, or the pinch's two fingers.
  auto place = [&](float share, bool down) {
    if (pinch) {
      // Half the current distance goes to each side of the centre. From 100 to 300 at share 0.5
      // gives 200, so half is 100 and a centre x of 960 puts the fingers at 860 and 1060.
      const float half = (step.spreadFrom + (step.spreadTo - step.spreadFrom) * share) * 0.5f;
      const Vec2 a(step.from.x - half, step.from.y), b(step.from.x + half, step.from.y);
      if (down) {
        Input::BeginTouch(kFingerId, a);
        Input::BeginTouch(kSecondFingerId, b);
      } else {
        Input::MoveTouch(kFingerId, a);
        Input::MoveTouch(kSecondFingerId, b);
      }
    } else {
      const Vec2 p = step.from + (step.to - step.from) * share;
      if (down) {
        Input::BeginTouch(kFingerId, p);
      } else {
        Input::MoveTouch(kFingerId, p);
      }
    }
  };
  if (stage_ == 0) {
    place(0, true);
  } else if (stage_ <= step.frames) {
    // The last move has share 1 and so lands on the end point. For a drag from x 100 to 140 over
    // 10 frames, stage 1 gives 104 and stage 10 gives 140.
    place(static_cast<float>(stage_) / static_cast<float>(step.frames), false);
  } else if (stage_ == step.frames + 1) {
    Input::EndTouch(kFingerId);
    if (pinch) Input::EndTouch(kSecondFingerId);
  } else {
    Next();
    return;
  }
  ++stage_;
}

void InputScript::Tick() {
  if (state_ != State::Running) return;
  if (index_ >= static_cast<int>(steps_.size())) {
    state_ = State::Done;
    hook_.Reset();
    return;
  }
  const Step& step = steps_[index_];
  // Unscaled time, so slowing or pausing the game's time scale does not stretch waits and
  // time-outs.
  const double elapsed = world_->clock().unscaledTime() - stepStart_;
  switch (step.kind) {
    case StepKind::Click:
      if (stage_ == 0) {
        if (Press(step)) stage_ = 1;
      } else if (Input::pendingEventCount() == 0) {
        Next();
      }
      return;
    case StepKind::Type:
      if (stage_ == 0) {
        if (Press(step)) stage_ = 1;
      } else if (stage_ == 1) {
        // Text is held until the release has been applied, so the click is over before the
        // characters arrive.
        if (Input::pendingEventCount() == 0) {
          Input::TypeText(step.text + "\n");
          stage_ = 2;
        }
      } else if (Input::pendingEventCount() == 0) {
        Next();
      }
      return;
    case StepKind::WaitUntil: {
      auto it = conditions_.find(step.path);
      if (it == conditions_.end() || !it->second) {
        Fail(Cat("Unknown condition: ", step.path));
        return;
      }
      // The condition is asked before the time-out is checked, so one that turns true on a late
      // frame still passes.
      if (it->second(step.text)) {
        Next();
      } else if (elapsed > step.seconds) {
        Fail(Cat("Timed out after ", step.seconds, " s waiting for ", step.path, "(", step.text, ")"));
      }
      return;
    }
    case StepKind::Wait:
      if (elapsed >= step.seconds) Next();
      return;
    case StepKind::Do: {
      auto it = actions_.find(step.path);
      if (it == actions_.end() || !it->second) {
        Fail(Cat("Unknown action: ", step.path));
      } else if (!it->second(step.text)) {
        Fail(Cat("Action failed: ", step.path, "(", step.text, ")"));
      } else {
        Next();
      }
      return;
    }
    case StepKind::Drag:
    case StepKind::Pinch:
      Gesture(step);
      return;
  }
}

}  // namespace pf
