/*
 * Drives one element tree through its frame and routes events into it. Update resolves styles
 * before it lays out, and lays out before it repaints, since each pass reads what the one before
 * it wrote; dirty flags decide which work runs. Input arrives through the pointer and focus
 * methods, which settle the pointer, capture or focus state and then hand an event to Dispatch.
 * Handlers may change the tree at nearly every step, so the passes walk Ref snapshots and check
 * that an element is still alive and still in this panel before they touch it.
 */
#include "platform/toolkit/Panel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/toolkit/FlexLayout.h"
#include "platform/toolkit/StyleSheet.h"

namespace pf::tk {
namespace {

// The live panels in order of construction. Being a local static, the list exists by the time the
// first panel registers, even during static initialization.
std::vector<Panel*>& Panels() {
  static std::vector<Panel*> v;
  return v;
}

// Two NaNs count as equal here. With plain == an element without a layout would differ from
// itself, and SendGeometryEvents would report it on every pass.
bool SameRect(const Rect& a, const Rect& b) {
  auto same = [](float x, float y) { return (std::isnan(x) && std::isnan(y)) || x == y; };
  return same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) && same(a.height, b.height);
}

// The subtree in draw order (parents first), as Refs so callbacks may change the tree meanwhile.
void Collect(VisualElement& e, std::vector<Ref<VisualElement>>& out) {
  out.emplace_back(&e);
  for (int i = 0; i < e.hierarchy().childCount(); ++i) Collect(*e.hierarchy().ElementAt(i), out);
}

// These properties start from the parent's value in ResolveStyles; the others start from their
// initial value.
bool Inherited(StyleProperty p) {
  return p == StyleProperty::FontSize || p == StyleProperty::Color || p == StyleProperty::Visibility;
}

// Index of the transition entry that covers a property, or -1.
int TransitionIndex(const StyleData& names, StyleProperty p) {
  const std::string_view name = StylePropertyName(p);
  // The first covering entry wins, so an "all" in front hides a later entry for the same property.
  // The index then picks the duration, delay and ease through Nth.
  for (size_t i = 0; i < names.names.size(); ++i)
    if (names.names[i] == "all" || names.names[i] == name) return static_cast<int>(i);
  return -1;
}

template <typename T>
T Nth(const std::vector<T>& v, int i, T fallback) {
  // Shorter lists repeat: with durations {0.2, 0.5}, index 2 wraps to 0.2. An empty list gives the
  // fallback.
  return v.empty() ? fallback : v[static_cast<size_t>(i) % v.size()];
}

}  // namespace

Panel::Panel(std::string name) : Object(std::move(name)) {
  root_ = std::make_unique<VisualElement>();
  root_->Object::SetName("PanelRoot");
  root_->panel_ = this;
  // The root itself is never a hit, but PickIn still searches its children.
  root_->pickingMode = PickingMode::Ignore;
  Panels().push_back(this);
  world_ = World::Current();
  // Without a current world there is no per-frame call; AttachDocument tries again later.
  if (world_) hook_ = world_->OnPhase(FramePhase::LateUpdate, [this] { Update(); });
}

Panel::~Panel() {
  std::erase(Panels(), this);
  std::vector<Ref<VisualElement>> all;
  Collect(*root_, all);
  // Elements may be held elsewhere, so each one's back pointer is cleared before the panel goes.
  for (auto& e : all)
    if (e) e->panel_ = nullptr;
  ReleaseRefs();
}

void Panel::SetSettings(const PanelSettings& s) {
  settings_ = s;
  // The scale may have changed and with it size(), which the layout pass reads.
  MarkLayoutDirty();
}

float Panel::scale() const {
  return settings_.ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Vec2 Panel::size() const {
  const float s = scale();
  // A 1600x1200 screen at scale 2 gives a panel of 800x600 units.
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

Vec2 Panel::ScreenToPanel(Vec2 screen) const {
  const float s = scale();
  // The y axis flips before scaling: on a screen 1200 high at scale 2, screen y 200 becomes (1200
  // - 200) / 2 = 500.
  return {screen.x / s, (static_cast<float>(Screen::height()) - screen.y) / s};
}

Vec2 Panel::PanelToScreen(Vec2 p) const {
  const float s = scale();
  return {p.x * s, static_cast<float>(Screen::height()) - p.y * s};
}

double Panel::timeMs() const {
  // world_ is a plain pointer that cannot tell when its world has ended, so it is read only while
  // the hook is active. Time added by AdvanceTime counts on top of the world's.
  const double world = hook_.active() && world_ ? world_->clock().unscaledTime() * 1000.0 : 0.0;
  return world + ownTimeMs_;
}

// Update ----------------------------------------------------------------------------------------

void Panel::Update() {
  // Documents whose node went without disabling them (their world ended).
  std::vector<Ref<VisualElement>> gone;
  // Roots are gathered first because DetachDocument erases from documents_, which would break this
  // loop.
  for (const DocumentEntry& d : documents_)
    if (!d.node) gone.push_back(d.root);
  for (auto& r : gone) DetachDocument(r.Get());
  const double now = timeMs();
  TypeText();
  std::vector<Ref<VisualElement>> all;
  // Schedulers and animations share this snapshot. Elements their callbacks add wait for the next
  // frame, and elements they remove fail the checks below.
  Collect(*root_, all);
  // Schedulers count in whole milliseconds, rounded to the nearest; animations and transitions
  // keep the fraction.
  const auto nowMs = static_cast<int64_t>(std::llround(now));
  for (auto& e : all)
    if (e && e->panel_ == this) RunSchedulers(*e, nowMs);
  for (auto& e : all)
    if (e && e->panel_ == this) RunAnimations(*e, now);
  ValidateLayout();
  // Collected again so that elements added by the callbacks above are painted in this same frame.
  all.clear();
  Collect(*root_, all);
  for (auto& e : all)
    if (e && e->panel_ == this) Repaint(*e);
}

void Panel::ValidateLayout() {
  const double now = timeMs();
  std::vector<Ref<VisualElement>> all;
  Collect(*root_, all);
  if (styleDirty_) {
    // Cleared before the pass, so a mark set by a transition event handler survives and brings
    // another style pass at the next call.
    styleDirty_ = false;
    layoutDirty_ = true;
    // Parents come first in the snapshot, which ResolveStyles relies on when it reads the parent's
    // computed values.
    for (auto& e : all)
      if (e && e->panel_ == this) ResolveStyles(*e, now);
  }
  bool animating = false;
  for (auto& e : all) {
    if (!e || e->panel_ != this || e->transitions_.empty()) continue;
    // Runs even when no style is dirty, since transitions move with time alone. Each call with a
    // transition present also forces a layout below, because the animated value may affect it.
    AdvanceTransitions(*e, now);
    animating = true;
  }
  if (animating) layoutDirty_ = true;
  if (!layoutDirty_) return;
  // Cleared before the layout and its events, so a geometry handler that marks the layout dirty
  // again gets a new pass at the next call.
  layoutDirty_ = false;
  FlexLayout::Run(*root_, size());
  all.clear();
  Collect(*root_, all);
  SendGeometryEvents(*root_);
}

// Builds the new values in layers, each overriding the last: inherited or initial, sheet rules,
// then inline style. Comparing the result with computed_ starts, restarts or cancels transitions.
// computed_ holds the target values, while current_ holds what is shown at the moment.
void Panel::ResolveStyles(VisualElement& e, double now) {
  std::array<StyleData, kStylePropertyCount> next;
  for (int i = 0; i < kStylePropertyCount; ++i) {
    const auto p = static_cast<StyleProperty>(i);
    // Takes the parent's target value, not its mid-transition one, so a child does not restyle on
    // each frame of the parent's transition.
    next[static_cast<size_t>(i)] = Inherited(p) && e.parent_ ? e.parent_->computed_[static_cast<size_t>(i)] : InitialStyle(p);
  }
  // Style sheets of the element and its ancestors, by specificity then sheet order.
  std::vector<const VisualElement*> chain;
  for (const VisualElement* a = &e; a; a = a->parent_) chain.push_back(a);
  struct Match {
    int specificity;
    int order;
    const StyleRule* rule;
  };
  std::vector<Match> matches;
  int order = 0;
  // Walks from the outermost ancestor inwards, so rules from sheets nearer the element are
  // collected later.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& sheet : (*it)->styleSheets_) {
      if (!sheet) continue;
      for (const StyleRule& r : sheet->rules())
        if (r.selector.Matches(e)) matches.push_back({r.selector.specificity(), order++, &r});
    }
  // The sort must be stable: rules of equal specificity keep their collection order, and as later
  // ones are applied last, the nearer or later sheet wins.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const Match& a, const Match& b) { return a.specificity < b.specificity; });
  auto apply = [&](StyleProperty p, const StyleData& d) {
    // An unset value leaves the layer below in place, while the Initial keyword resets even an
    // inherited property.
    if (!d.set()) return;
    next[static_cast<size_t>(p)] = d.keyword == StyleKeyword::Initial ? InitialStyle(p) : d;
  };
  for (const Match& m : matches)
    for (const auto& [p, d] : m.rule->declarations) apply(p, d);
  // Inline values go last and so beat sheet rules of any specificity.
  for (int i = 0; i < kStylePropertyCount; ++i) apply(static_cast<StyleProperty>(i), e.style_.Get(static_cast<StyleProperty>(i)));

  // Transitions of the properties that changed.
  struct Fire {
    int kind;  // 0 run, 1 cancel
    StyleProperty property;
  };
  std::vector<Fire> fire;
  // The transition settings come from the new style, so the state being entered decides how the
  // change animates.
  const StyleData& names = next[static_cast<size_t>(StyleProperty::TransitionProperty)];
  const StyleData& durations = next[static_cast<size_t>(StyleProperty::TransitionDuration)];
  const StyleData& delays = next[static_cast<size_t>(StyleProperty::TransitionDelay)];
  const StyleData& eases = next[static_cast<size_t>(StyleProperty::TransitionTimingFunction)];
  for (int i = 0; i < kStylePropertyCount; ++i) {
    const auto p = static_cast<StyleProperty>(i);
    const auto k = static_cast<size_t>(i);
    // An unchanged target leaves a transition already under way to run on.
    if (next[k] == e.computed_[k]) continue;
    e.repaintDirty_ = true;  // a style change shows at the next repaint pass
    auto running = std::find_if(e.transitions_.begin(), e.transitions_.end(),
                                [&](const VisualElement::Transition& t) { return t.property == p; });
    const int index = TransitionIndex(names, p);
    const float duration = index < 0 ? 0.0f : Nth(durations.times, index, 0.0f);
    // Starting from the shown value lets an interrupted transition turn round without a jump: one
    // stopped at 30 on its way to 100 sets out from 30.
    const StyleData from = e.current_[k];
    if (running != e.transitions_.end()) {
      e.transitions_.erase(running);
      fire.push_back({1, p});
    }
    // The first resolve never animates, as there is no earlier style to come from. A property that
    // is not animatable, or has no duration, jumps to its target.
    if (e.styleResolved_ && IsAnimatable(p) && duration > 0) {
      VisualElement::Transition t;
      t.property = p;
      t.from = from;
      t.to = next[k];
      // Milliseconds become seconds, the unit of duration and delay in AdvanceTransitions.
      t.runAt = now / 1000.0;
      t.duration = duration;
      t.delay = Nth(delays.times, index, 0.0f);
      t.ease = Nth(eases.eases, index, Ease::InOutSine);
      e.transitions_.push_back(t);
      fire.push_back({0, p});
    } else {
      e.current_[k] = next[k];
    }
  }
  // Stored before the events go out, so handlers see the finished style and do not disturb the
  // comparison above.
  e.computed_ = next;
  e.styleResolved_ = true;
  Ref<VisualElement> self(&e);
  for (const Fire& f : fire) {
    // A handler may have destroyed the element or moved it out of the panel; the remaining events
    // are then dropped.
    if (!self || self->panel_ != this) break;
    if (f.kind == 1) {
      auto ev = TransitionCancelEvent::GetPooled();
      ev->stylePropertyNames = {std::string(StylePropertyName(f.property))};
      ev->SetTarget(&e);
      SendEvent(*ev);
    } else {
      auto ev = TransitionRunEvent::GetPooled();
      ev->stylePropertyNames = {std::string(StylePropertyName(f.property))};
      ev->SetTarget(&e);
      SendEvent(*ev);
    }
  }
}

// Moves each transition to the given time and queues its events until the loop is over, since
// handlers may change transitions_. A transition whose delay and duration both pass within one
// call sends its start and its end, in that order.
void Panel::AdvanceTransitions(VisualElement& e, double nowMs) {
  const double now = nowMs / 1000.0;
  struct Fire {
    bool start;
    StyleProperty property;
    double elapsed;
  };
  std::vector<Fire> fire;
  for (auto it = e.transitions_.begin(); it != e.transitions_.end();) {
    VisualElement::Transition& t = *it;
    const double elapsed = now - t.runAt;
    const auto k = static_cast<size_t>(t.property);
    // The small tolerance keeps rounding from putting off the start by a frame. A negative delay
    // starts at once, part of the way in: delay -0.5 with duration 1 gives f = 0.5 at elapsed 0.
    if (!t.started && elapsed >= t.delay - 1e-6) {
      t.started = true;
      fire.push_back({true, t.property, 0.0});
    }
    if (!t.started) {
      // The old value stays on show until the delay is over.
      e.current_[k] = t.from;
      ++it;
      continue;
    }
    // ResolveStyles creates transitions only with a positive duration, so this never divides by
    // zero. With delay 0.5 and duration 1, elapsed 1.0 gives f = 0.5.
    const double f = (elapsed - t.delay) / t.duration;
    if (f >= 1 - 1e-6) {
      // Sets the exact target rather than an eased value close to it.
      e.current_[k] = t.to;
      fire.push_back({false, t.property, t.duration});
      // Erasing ends the life of t, so its property and duration are queued first.
      it = e.transitions_.erase(it);
      continue;
    }
    e.current_[k] = LerpStyle(t.property, t.from, t.to, Easing::Evaluate(t.ease, static_cast<float>(f)));
    ++it;
  }
  Ref<VisualElement> self(&e);
  for (const Fire& f : fire) {
    if (!self || self->panel_ != this) break;
    if (f.start) {
      auto ev = TransitionStartEvent::GetPooled();
      ev->stylePropertyNames = {std::string(StylePropertyName(f.property))};
      ev->SetTarget(&e);
      SendEvent(*ev);
    } else {
      auto ev = TransitionEndEvent::GetPooled();
      ev->stylePropertyNames = {std::string(StylePropertyName(f.property))};
      ev->elapsedTime = f.elapsed;
      ev->SetTarget(&e);
      SendEvent(*ev);
    }
  }
}

void Panel::RunSchedulers(VisualElement& e, int64_t nowMs) {
  if (e.schedule_.items_.empty()) return;
  auto items = e.schedule_.items_;  // actions may schedule more
  Ref<VisualElement> self(&e);
  for (auto& item : items) {
    if (!self || self->panel_ != this) return;
    // A false Tick means the item is finished. It is erased by value from the live list, which an
    // action may have changed since the copy was made.
    if (!item->Tick(nowMs)) std::erase(e.schedule_.items_, item);
  }
}

void Panel::RunAnimations(VisualElement& e, double nowMs) {
  auto& running = e.experimental_.animation.running_;
  if (running.empty()) return;
  // Walks a copy, since a Tick may start or stop animations on this element.
  auto list = running;
  Ref<VisualElement> self(&e);
  for (auto& a : list) {
    if (!self || self->panel_ != this) return;
    if (!a->Tick(e, nowMs)) std::erase(e.experimental_.animation.running_, a);
  }
}

void Panel::SendGeometryEvents(VisualElement& root) {
  std::vector<Ref<VisualElement>> all;
  Collect(root, all);
  for (auto& e : all) {
    if (!e || e->panel_ != this || SameRect(e->layout_, e->reportedLayout_)) continue;
    auto ev = GeometryChangedEvent::GetPooled();
    ev->oldRect = e->reportedLayout_;
    ev->newRect = e->layout_;
    // Updated before the event is sent, so a handler that runs the layout again does not get the
    // same change reported twice.
    e->reportedLayout_ = e->layout_;
    e->repaintDirty_ = true;
    ev->SetTarget(e.Get());
    SendEvent(*ev);
  }
}

void Panel::Repaint(VisualElement& e) {
  if (!e.repaintDirty_) return;
  // Cleared first, so a repaint requested while the content is generated is kept for the next
  // pass.
  e.repaintDirty_ = false;
  MeshGenerationContext mgc(e);
  e.GenerateVisualContent(mgc);
}

void Panel::TypeText() {
  VisualElement* f = focused_.Get();
  if (!f || f->panel_ != this) return;
  const std::string& typed = Input::inputString();
  if (!typed.empty()) f->ReceiveTypedText(typed);
}

// Events ----------------------------------------------------------------------------------------

void Panel::SendEvent(EventBase& e) { Dispatch(e); }

// Sends the event from the root down to the target, back up, and then to the target's default
// actions. The path is fixed at the start: moving elements in a handler does not change the route,
// and elements destroyed on the way are skipped.
void Panel::Dispatch(EventBase& e) {
  VisualElement* target = e.target();
  if (!target || target->panel_ != this) return;
  e.timestamp_ = timeMs();
  std::vector<Ref<VisualElement>> path;  // target first
  for (VisualElement* a = target; a; a = a->parent_) path.emplace_back(a);
  auto* pointer = dynamic_cast<IPointerEvent*>(&e);
  auto enter = [&](VisualElement* current, PropagationPhase phase) {
    e.currentTarget_ = current;
    e.phase_ = phase;
    // Each element on the path sees the pointer in its own coordinates, so this is worked out
    // afresh at each stop.
    if (pointer) pointer->localPosition = current->worldTransform().Inverse().Apply(pointer->position);
  };
  if (e.tricklesDown()) {
    // Counts down to 1 and leaves the target at index 0 to the next step: a path of three visits
    // 2, then 1.
    for (size_t i = path.size(); i-- > 1 && !e.isPropagationStopped();) {
      if (!path[i]) continue;
      enter(path[i].Get(), PropagationPhase::TrickleDown);
      path[i]->Invoke(e, true);
    }
  }
  if (!e.isPropagationStopped() && path[0]) {
    enter(path[0].Get(), PropagationPhase::AtTarget);
    path[0]->Invoke(e, true);
    // The target runs both its handler sets. Stopping propagation in the first does not skip the
    // second; only an immediate stop does.
    if (!e.isImmediatePropagationStopped() && path[0]) path[0]->Invoke(e, false);
  }
  if (e.bubbles()) {
    for (size_t i = 1; i < path.size() && !e.isPropagationStopped(); ++i) {
      if (!path[i]) continue;
      enter(path[i].Get(), PropagationPhase::BubbleUp);
      path[i]->Invoke(e, false);
    }
  }
  // Default actions depend on preventDefault alone and still run after propagation was stopped.
  if (!e.isDefaultPrevented() && path[0]) {
    enter(path[0].Get(), PropagationPhase::DefaultAction);
    path[0]->ExecuteDefaultActionAtTarget(e);
    if (path[0]) path[0]->ExecuteDefaultAction(e);
  }
  e.currentTarget_.Reset();
  e.phase_ = PropagationPhase::None;
}

namespace {
// Finds the topmost element at p, children before their parent. With a list given, it collects
// every hit in that order instead of stopping at the first.
VisualElement* PickIn(VisualElement& e, Vec2 p, std::vector<VisualElement*>* all) {
  // Display none rules out the whole subtree, whereas the checks after the loop rule out only the
  // element itself.
  if (static_cast<DisplayStyle>(static_cast<int>(e.resolvedStyle().Get(StyleProperty::Display).number)) ==
      DisplayStyle::None)
    return nullptr;
  // Later children are drawn on top, so they are tried first. They are tried even when p lies
  // outside this element, so children that overflow it can be hit.
  for (int i = e.hierarchy().childCount(); i-- > 0;) {
    if (VisualElement* hit = PickIn(*e.hierarchy().ElementAt(i), p, all); hit && !all) return hit;
  }
  // A NaN width means the element has no layout yet.
  if (e.pickingMode != PickingMode::Position || !e.visible() || std::isnan(e.layout().width)) return nullptr;
  if (!e.ContainsPoint(e.worldTransform().Inverse().Apply(p))) return nullptr;
  if (all) all->push_back(&e);
  return &e;
}
}  // namespace

VisualElement* Panel::Pick(Vec2 panelPoint) const { return PickIn(*root_, panelPoint, nullptr); }

std::vector<VisualElement*> Panel::PickAll(Vec2 panelPoint) const {
  std::vector<VisualElement*> out;
  PickIn(*root_, panelPoint, &out);
  return out;
}

VisualElement* Panel::PointerTarget(int pointerId, Vec2 pos) const {
  // A capture beats position, so a drag keeps its target even after the pointer has left it.
  if (VisualElement* c = GetCapturingElement(pointerId)) return c;
  return Pick(pos);
}

template <typename E>
void Panel::SendPointer(VisualElement* target, int pointerId, Vec2 pos, int clickCount) {
  if (!target) return;
  auto ev = E::GetPooled(pointerId, pos);
  ev->clickCount = clickCount;
  auto& s = pointers_[pointerId];
  // The delta is measured from the stored position, which is why callers update that only after
  // sending.
  ev->deltaPosition = pos - s.position;
  ev->SetTarget(target);
  SendEvent(*ev);
}

// Works out which elements the mouse left and entered. Moving from C in A > B > C to D in A > D
// leaves C, then B, and enters D; A holds both and hears nothing. Other pointers only have their
// over element recorded.
void Panel::UpdateHover(PointerState& s, VisualElement* over, int pointerId, Vec2 pos) {
  VisualElement* old = s.over.Get();
  s.over = over;
  if (old == over || pointerId != PointerId::mousePointerId) return;
  std::vector<VisualElement*> leave, enter;
  for (VisualElement* a = old; a; a = a->parent_)
    if (!over || !a->Contains(over)) leave.push_back(a);
  for (VisualElement* a = over; a; a = a->parent_)
    if (!old || !a->Contains(old)) enter.push_back(a);
  // Held as Refs because a leave or enter handler may destroy elements still waiting. Leaving runs
  // from the inside out, entering from the outside in.
  std::vector<Ref<VisualElement>> l(leave.begin(), leave.end()), en(enter.rbegin(), enter.rend());
  for (auto& e : l) SendPointer<MouseLeaveEvent>(e.Get(), pointerId, pos);
  for (auto& e : en) SendPointer<MouseEnterEvent>(e.Get(), pointerId, pos);
}

void Panel::PointerDown(int pointerId, Vec2 p, int clickCount) {
  PointerState& s = pointers_[pointerId];
  // A pointer that was not down starts here, so its down event has no false delta from an older
  // position.
  if (!s.down) s.position = p;
  VisualElement* picked = Pick(p);
  UpdateHover(s, picked, pointerId, p);
  // Looked up again instead of using picked, since the hover handlers may have changed the tree or
  // taken the capture.
  VisualElement* target = PointerTarget(pointerId, p);
  // Looked up by id again, because a handler may have erased the entry that s refers to.
  pointers_[pointerId].down = true;
  pointers_[pointerId].pressed = target;
  // Takes the nearest focusable and enabled element from the target up. If there is none,
  // Focus(nullptr) clears the focus.
  VisualElement* focus = nullptr;
  for (VisualElement* a = target; a; a = a->parent_)
    if (a->focusable && a->enabledInHierarchy()) {
      focus = a;
      break;
    }
  Focus(focus);
  Ref<VisualElement> t(target);
  SendPointer<PointerDownEvent>(t.Get(), pointerId, p, clickCount);
  if (pointerId == PointerId::mousePointerId) SendPointer<MouseDownEvent>(t.Get(), pointerId, p, clickCount);
  pointers_[pointerId].position = p;
}

void Panel::PointerMove(int pointerId, Vec2 p) {
  PointerState& s = pointers_[pointerId];
  // A pointer at rest is ignored unless nothing is known to be under it, in which case it is
  // picked again.
  if (p == s.position && s.over) return;
  UpdateHover(s, Pick(p), pointerId, p);
  SendPointer<PointerMoveEvent>(PointerTarget(pointerId, p), pointerId, p);
  pointers_[pointerId].position = p;
}

void Panel::PointerUp(int pointerId, Vec2 p) {
  Ref<VisualElement> target(PointerTarget(pointerId, p));
  // Copied because the up handlers may cancel the pointer and erase its state.
  Ref<VisualElement> pressed = pointers_[pointerId].pressed;
  SendPointer<PointerUpEvent>(target.Get(), pointerId, p, 1);
  if (pointerId == PointerId::mousePointerId) SendPointer<MouseUpEvent>(target.Get(), pointerId, p, 1);
  // The click goes to the pressed element when the release lands inside it: pressing a button and
  // releasing over its label clicks the button.
  if (pressed && target && pressed->Contains(target.Get()) && pressed->enabledInHierarchy())
    SendPointer<ClickEvent>(pressed.Get(), pointerId, p, 1);
  PointerState& s = pointers_[pointerId];
  s.down = false;
  s.pressed.Reset();
  s.position = p;
  // Other pointers end when lifted, so their capture and state go. The mouse lives on, and its
  // capture lasts until it is released.
  if (pointerId != PointerId::mousePointerId) {
    if (VisualElement* c = GetCapturingElement(pointerId)) ReleasePointer(c, pointerId);
    pointers_.erase(pointerId);
  }
}

// Drops the capture and the state without sending an up or a click.
void Panel::PointerCancel(int pointerId) {
  if (VisualElement* c = GetCapturingElement(pointerId)) ReleasePointer(c, pointerId);
  pointers_.erase(pointerId);
}

void Panel::PointerLeave(int pointerId) {
  auto it = pointers_.find(pointerId);
  // Keeps the last position, as the leave events need one.
  if (it != pointers_.end()) UpdateHover(it->second, nullptr, pointerId, it->second.position);
}

VisualElement* Panel::GetCapturingElement(int pointerId) const {
  auto it = captures_.find(pointerId);
  return it == captures_.end() ? nullptr : it->second.Get();
}

void Panel::CapturePointer(VisualElement* e, int pointerId) {
  if (!e || e->panel_ != this) return;
  Ref<VisualElement> old = GetCapturingElement(pointerId);
  if (old.Get() == e) return;
  // The new owner is stored before the event, so a handler of the old one already finds it through
  // GetCapturingElement.
  captures_[pointerId] = e;
  if (old) {
    auto ev = PointerCaptureOutEvent::GetPooled();
    ev->pointerId = pointerId;
    ev->relatedTarget = e;
    ev->SetTarget(old.Get());
    SendEvent(*ev);
  }
}

void Panel::ReleasePointer(VisualElement* e, int pointerId) {
  // Only the current holder can release; a call for another element does nothing.
  if (!e || GetCapturingElement(pointerId) != e) return;
  captures_.erase(pointerId);
  auto ev = PointerCaptureOutEvent::GetPooled();
  ev->pointerId = pointerId;
  ev->SetTarget(e);
  SendEvent(*ev);
}

void Panel::Focus(VisualElement* e) {
  Ref<VisualElement> old = focused_;
  if (old.Get() == e) return;
  // Changed before the events, so a blur handler sees the new focus and may move it again.
  focused_ = e;
  if (old) {
    auto ev = BlurEvent::GetPooled();
    ev->SetTarget(old.Get());
    SendEvent(*ev);
  }
  // If the blur handler moved the focus elsewhere, that nested call has sent its own event and
  // this one is skipped.
  if (e && focused_.Get() == e) {
    auto ev = FocusEvent::GetPooled();
    ev->SetTarget(e);
    SendEvent(*ev);
  }
}

// Gives up the element's captures and focus. Its panel_ must still be this panel at this point, or
// Dispatch would drop the capture-out and blur events.
void Panel::OnDetach(VisualElement& e) {
  // The ids are gathered first because ReleasePointer erases from captures_.
  std::vector<int> held;
  for (auto& [id, c] : captures_)
    if (c.Get() == &e) held.push_back(id);
  for (int id : held) ReleasePointer(&e, id);
  if (focused_.Get() == &e) Focus(nullptr);
}

// Documents -------------------------------------------------------------------------------------

void Panel::AttachDocument(VisualElement* root, Node* node, float sortingOrder) {
  if (!root) return;
  // Entries whose node has gone are cleared out first, so they do not affect the placement below.
  std::erase_if(documents_, [this](const DocumentEntry& d) {
    if (d.node) return false;
    if (d.root && d.root->parent_ == root_.get()) d.root->RemoveFromHierarchy();
    return true;
  });
  // Attaching a root a second time moves it rather than listing it twice.
  DetachDocument(root);
  // Equal orders keep their order of attachment: among {0, 10, 10}, a new 10 goes to index 3 and a
  // new 5 to index 1.
  size_t at = 0;
  while (at < documents_.size() && documents_[at].sortingOrder <= sortingOrder) ++at;
  documents_.insert(documents_.begin() + static_cast<long>(at), DocumentEntry{root, node, sortingOrder});
  // An entry's root may have left the tree, so the child index counts only roots still under the
  // panel root.
  int index = 0;
  for (size_t i = 0; i < at; ++i)
    if (documents_[i].root && documents_[i].root->parent_ == root_.get()) ++index;
  root_->InsertChild(index, root);
  // Joins the current world if the panel was made without one or its hook is no longer active.
  if (!hook_.active() && World::Current()) {
    world_ = World::Current();
    hook_ = world_->OnPhase(FramePhase::LateUpdate, [this] { Update(); });
  }
}

void Panel::DetachDocument(VisualElement* root) {
  // A null root matches the first entry whose root has gone, so entries without a root can be
  // removed too.
  auto it = std::find_if(documents_.begin(), documents_.end(), [&](const DocumentEntry& d) { return d.root.Get() == root; });
  if (it == documents_.end()) return;
  documents_.erase(it);
  if (root && root->parent_ == root_.get()) root->RemoveFromHierarchy();
}

Node* Panel::NodeOf(const VisualElement* e) const {
  const VisualElement* top = e;
  while (top && top->parent_ && top->parent_ != root_.get()) top = top->parent_;
  // Only document roots have a node, so the panel root itself or a tree outside the documents
  // gives null.
  for (const DocumentEntry& d : documents_)
    if (d.root.Get() == top) return d.node.Get();
  return nullptr;
}

void Panel::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
  // The topmost document whose node is live and active, and its topmost element there.
  const Vec2 at = ScreenToPanel(eventData.position);
  Node* node = nullptr;
  // Runs from the highest order down and stops at the first hit, so at most one result is added.
  // An inactive document lets the pointer through to those below.
  for (auto it = documents_.rbegin(); it != documents_.rend() && !node; ++it) {
    if (!it->root || !it->node || !it->node->activeInHierarchy()) continue;
    if (PickIn(*it->root, at, nullptr)) node = it->node.Get();
  }
  if (!node) return;
  RaycastResult r;
  r.node = node;
  r.sortingOrder = sortingOrder();
  r.rootId = GetInstanceID();
  r.screenPosition = eventData.position;
  results.push_back(std::move(r));
}

bool Panel::raycastEnabled() const { return !documents_.empty(); }

Panel* Panel::ForSettings(const std::string& key, const PanelSettings& settings) {
  // Allocated once and never freed, so the returned panels stay valid until the program ends. The
  // settings count only when the key is first used; later calls return the existing panel
  // unchanged.
  static std::map<std::string, std::unique_ptr<Panel>>* panels = new std::map<std::string, std::unique_ptr<Panel>>();
  auto& p = (*panels)[key];
  if (!p) {
    p = std::make_unique<Panel>(key.empty() ? "Panel" : key);
    p->SetSettings(settings);
  }
  return p.get();
}

const std::vector<Panel*>& Panel::all() { return Panels(); }

}  // namespace pf::tk
