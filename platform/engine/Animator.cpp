/*
 * Runs each enabled animator through its controller's states once per frame. OnEnable puts the
 * animator on a shared list, whose hook in the Animation phase calls Step; Step enters the default
 * state or advances time, picks a transition, consumes its triggers, then calls Leave and Enter.
 * Those two call the state behaviours, which may call back into Play or SetController or destroy
 * the animator. Hence the code around them works on copies, checks a Ref to itself between calls,
 * and holds back a nested Play until the running change is done.
 */
#include "platform/engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/PhaseHook.h"
#include "platform/core/World.h"

namespace pf {
namespace {

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

// Steps the enabled animators in the Animation phase of the current world.
struct Runner {
  std::vector<Ref<Animator>> live;
  World* world = nullptr;
  PhaseHook hook;

  // Called on each enable, so the hook follows the current world. The pointer comparison alone is
  // not enough, since a new world can have the address of a dead one; hook.active() tells them
  // apart.
  void Bind() {
    World* w = World::Current();
    if (w == world && hook.active()) return;
    world = w;
    if (!w) {
      hook.Reset();
      return;
    }
    hook = w->OnPhase(FramePhase::Animation, [this, w] { Step(w->clock().deltaTime(), w->clock().unscaledDeltaTime()); });
  }
  void Step(float dt, float unscaled) {
    // Stepping runs behaviours that may enable or disable animators and so change `live`; the loop
    // therefore walks a copy. One enabled meanwhile waits for the next frame, and one disabled or
    // destroyed is caught by the check below.
    std::vector<Ref<Animator>> now = live;
    for (Ref<Animator>& a : now) {
      Animator* an = a.Get();
      if (!an || !an->isActiveAndEnabled()) continue;
      an->Step(an->updateMode == Animator::UpdateMode::UnscaledTime ? unscaled : dt);
    }
    live.erase(std::remove_if(live.begin(), live.end(), [](const Ref<Animator>& a) { return !a.Get(); }), live.end());
  }
};

Runner& R() {
  // Never deleted, so the hook and the Refs are not torn down during static destruction.
  static Runner* r = new Runner();
  return *r;
}

}  // namespace

void Animator::RegisterType() {
  using Json = nlohmann::json;
  ComponentFields::Register<Animator>("Animator")
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode,
             [](Animator& a, const Json& v) {
               // Takes the name or its number; another value is refused and leaves the mode as it
               // was.
               if (v == "Normal" || v == 0) a.updateMode = UpdateMode::Normal;
               else if (v == "UnscaledTime" || v == 1) a.updateMode = UpdateMode::UnscaledTime;
               else return false;
               return true;
             })
      .Field("controller", &Animator::controller_, [](Animator& a, const Json& v, const PrefabContext& ctx) {
        // A string is an asset key, an object is an inline controller and null removes the
        // controller. If loading fails, the animator keeps the controller it had.
        std::shared_ptr<AnimatorController> c;
        if (v.is_string()) c = AnimatorController::Load(v.get<std::string>());
        else if (v.is_object()) c = AnimatorController::FromJson(v, ctx.source);
        else if (!v.is_null()) return false;
        if (!v.is_null() && !c) return false;
        a.SetController(std::move(c));
        return true;
      });
}

void Animator::OnEnable() {
  R().Bind();
  R().live.emplace_back(this);
}

void Animator::OnDisable() {
  auto& v = R().live;
  // Dead entries are swept out along with this animator.
  v.erase(std::remove_if(v.begin(), v.end(), [this](const Ref<Animator>& a) { return a.Get() == this || !a.Get(); }),
          v.end());
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  behaviours_.clear();
  behavioursFor_ = nullptr;
  state_ = {};
  entered_ = false;
  params_.clear();
  // Forgetting the owner makes EnsureParams reload the defaults even when the same controller is
  // set again.
  paramsFor_ = nullptr;
  EnsureParams();
}

// Does nothing while the parameters belong to the current controller. With no controller both
// pointers are null, so names made up by the setters persist.
void Animator::EnsureParams() const {
  if (paramsFor_ == controller_.get()) return;
  params_.clear();
  paramsFor_ = controller_.get();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) params_[p.name] = Param{p.type, p.defaultValue};
}

void Animator::Record(std::string line) {
  // At 256 lines the oldest 64 go at once, leaving 192 before the new one, so the vector is not
  // shifted for each further line.
  if (history_.size() >= kHistoryLimit) history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 4);
  history_.push_back(std::move(line));
}

// Returns the parameter to write, or null if the request is refused. Without a controller the
// first write creates the name and fixes its type: after SetBool("x", true), SetFloat("x", 1) is
// refused.
Animator::Param* Animator::Find(const std::string& name, AnimatorParameterType type, const char* op) {
  EnsureParams();
  auto it = params_.find(name);
  if (it == params_.end()) {
    if (controller_) {
      Log::Debug(Cat("[Animator] ", op, ": parameter '", name, "' does not exist on ", node() ? node()->name() : ""));
      return nullptr;
    }
    it = params_.emplace(name, Param{type, 0}).first;
  }
  if (it->second.type != type) {
    Log::Debug(Cat("[Animator] ", op, ": parameter '", name, "' is a ", TypeName(it->second.type), " on ",
                   node() ? node()->name() : ""));
    return nullptr;
  }
  return &it->second;
}

// Lookup for the getters: it neither creates nor logs, so an unknown name or a wrong type reads as
// 0 or false.
const Animator::Param* Animator::FindConst(const std::string& name, AnimatorParameterType type) const {
  EnsureParams();
  auto it = params_.find(name);
  return it != params_.end() && it->second.type == type ? &it->second : nullptr;
}

void Animator::SetTrigger(const std::string& name) {
  // The setters record before they look the parameter up, so the history also shows refused
  // requests.
  Record("SetTrigger " + name);
  if (Param* p = Find(name, AnimatorParameterType::Trigger, "SetTrigger")) p->value = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  Record("ResetTrigger " + name);
  if (Param* p = Find(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->value = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
  const Param* p = FindConst(name, AnimatorParameterType::Trigger);
  return p && p->value != 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  Record(Cat("SetBool ", name, value ? " true" : " false"));
  if (Param* p = Find(name, AnimatorParameterType::Bool, "SetBool")) p->value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
  const Param* p = FindConst(name, AnimatorParameterType::Bool);
  return p && p->value != 0;
}

void Animator::SetInteger(const std::string& name, int value) {
  Record(Cat("SetInteger ", name, " ", value));
  if (Param* p = Find(name, AnimatorParameterType::Int, "SetInteger")) p->value = static_cast<float>(value);
}

int Animator::GetInteger(const std::string& name) const {
  const Param* p = FindConst(name, AnimatorParameterType::Int);
  return p ? static_cast<int>(p->value) : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
  Record(Cat("SetFloat ", name, " ", value));
  if (Param* p = Find(name, AnimatorParameterType::Float, "SetFloat")) p->value = value;
}

float Animator::GetFloat(const std::string& name) const {
  const Param* p = FindConst(name, AnimatorParameterType::Float);
  return p ? p->value : 0.0f;
}

// False without a controller, even though Play then accepts any name.
bool Animator::HasState(const std::string& state) const { return controller_ && controller_->FindState(state); }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return state_; }

// There is a single state machine, so the layer is ignored.
void Animator::Play(const std::string& state, int, float normalizedTime) {
  Record("Play " + state);
  if (controller_ && !controller_->FindState(state)) {
    Log::Warning(Cat("[Animator] Play: no state '", state, "' on ", node() ? node()->name() : ""));
    return;
  }
  // A behaviour called Play during an enter or exit. The single slot keeps the latest request, and
  // Enter replays it once its behaviours are done. If A's exit plays C while Play("B") runs, the
  // history reads Play B, Exit A, Play C, Enter B, Play C, Exit B, Enter C.
  if (changing_) {
    pending_ = {state, normalizedTime};
    return;
  }
  if (entered_) Leave();
  Enter(state, normalizedTime);
}

// Makes a state's behaviours on first use and caches them, including an empty list, so a type that
// fails is logged once and not on each entry. The reference returned is only good until the cache
// is cleared.
const Animator::Behaviours& Animator::BehavioursOf(const std::string& state) {
  static const Behaviours kNone;
  if (!controller_) return kNone;
  // A copied animator brings along the original's shared behaviours; the differing instance id
  // makes it drop them and create its own.
  if (behavioursOwner_ != GetInstanceID() || behavioursFor_ != controller_.get()) {
    behaviours_.clear();
    behavioursOwner_ = GetInstanceID();
    behavioursFor_ = controller_.get();
  }
  auto it = behaviours_.find(state);
  if (it != behaviours_.end()) return it->second;
  Behaviours made;
  if (const AnimatorController::State* s = controller_->FindState(state)) {
    for (const auto& b : s->behaviours) {
      std::unique_ptr<Component> c = ComponentRegistry::Create(b.type);
      auto* behaviour = dynamic_cast<StateMachineBehaviour*>(c.get());
      if (!behaviour) {
        Log::Error(Cat("[Animator] '", b.type, "' of state ", state, " is not a state behaviour type."));
        continue;
      }
      PrefabContext ctx;
      ctx.source = controller_->name();
      ComponentFields::Apply(*behaviour, b.type, b.fields, ctx);
      // Ownership passes to the shared_ptr on the next line; without the release both would delete
      // the object.
      c.release();
      made.emplace_back(behaviour);
    }
  }
  return behaviours_.emplace(state, std::move(made)).first->second;
}

void Animator::Enter(const std::string& state, float normalizedTime) {
  state_ = {};
  state_.name = state;
  if (controller_) {
    if (const AnimatorController::State* s = controller_->FindState(state)) {
      state_.length = s->length;
      state_.loop = s->loop;
    }
  }
  state_.normalizedTime = normalizedTime;
  entered_ = true;
  Record("Enter " + state);
  changing_ = true;
  Ref<Animator> self(this);
  // A copy: a behaviour may swap the controller.
  Behaviours list = BehavioursOf(state);
  // A snapshot, so that each behaviour hears about the same state even if an earlier one changed
  // state_.
  const AnimatorStateInfo info = state_;
  for (auto& b : list) {
    // An earlier behaviour may have destroyed this animator, and then no member may be touched.
    if (!self.Get()) return;
    b->OnStateEnter(*this, info, 0);
  }
  changing_ = false;
  if (pending_ && self.Get()) {
    auto next = *pending_;
    pending_.reset();
    Play(next.first, -1, next.second);
  }
}

void Animator::Leave() {
  if (!entered_) return;
  const AnimatorStateInfo info = state_;
  Record("Exit " + info.name);
  changing_ = true;
  Ref<Animator> self(this);
  Behaviours list = BehavioursOf(info.name);
  for (auto& b : list) {
    if (!self.Get()) return;
    b->OnStateExit(*this, info, 0);
  }
  changing_ = false;
  entered_ = false;
}

// True if the exit time has been reached and all the conditions hold; a condition on an unknown
// parameter fails. normalizedTime is not wrapped, so an exitTime of 1.5 on a looping state means
// halfway through the second round.
bool Animator::Holds(const AnimatorController::Transition& t) const {
  EnsureParams();
  if (t.hasExitTime && state_.normalizedTime < t.exitTime) return false;
  using Mode = AnimatorController::Condition::Mode;
  for (const auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it == params_.end()) return false;
    const float v = it->second.value;
    bool ok = false;
    switch (c.mode) {
      case Mode::If:
        ok = v != 0;
        break;
      case Mode::IfNot:
        ok = v == 0;
        break;
      case Mode::Greater:
        ok = v > c.threshold;
        break;
      case Mode::Less:
        ok = v < c.threshold;
        break;
      case Mode::Equals:
        // Compared as whole numbers, because ints are stored as floats: 2.4 equals 2, but 2.5
        // rounds to 3.
        ok = std::lround(v) == std::lround(c.threshold);
        break;
      case Mode::NotEqual:
        ok = std::lround(v) != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears just the triggers named in the transition taken; other triggers stay set for later steps.
void Animator::Consume(const AnimatorController::Transition& t) {
  for (const auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.value = 0;
  }
}

void Animator::Step(float dt) {
  if (!controller_) return;
  Ref<Animator> self(this);
  // The entering step ends here, so its dt is not added to the new state's time.
  if (!entered_) {
    if (const AnimatorController::State* s = controller_->DefaultState()) Enter(s->name, 0);
    return;
  }
  if (const AnimatorController::State* s = controller_->FindState(state_.name)) {
    // Time counts in state lengths: 0.5 s at speed 1 in a state of length 2 adds 0.25. The length
    // check avoids dividing by zero.
    if (state_.length > 0) state_.normalizedTime += dt * speed * s->speed / state_.length;
  }
  // Keep the controller alive while its transitions are read: a behaviour may replace it.
  std::shared_ptr<AnimatorController> c = controller_;
  const AnimatorController::Transition* take = nullptr;
  for (const auto& t : c->anyStateTransitions) {
    // Any-state transitions come before the state's own and skip the current state; otherwise one
    // whose condition stays true would re-enter it on each step.
    if (t.to != state_.name && Holds(t)) {
      take = &t;
      break;
    }
  }
  if (!take) {
    if (const AnimatorController::State* s = c->FindState(state_.name)) {
      for (const auto& t : s->transitions) {
        if (Holds(t)) {
          take = &t;
          break;
        }
      }
    }
  }
  if (!take) return;
  // Done before the behaviours run, so a trigger set again by one of them is kept for the next
  // step.
  Consume(*take);
  const std::string to = take->to;
  Leave();
  // If an exit behaviour swapped the controller, `to` belongs to the old one; the next step enters
  // the new default state instead.
  if (self.Get() && controller_ == c) Enter(to, 0);
}

}  // namespace pf
