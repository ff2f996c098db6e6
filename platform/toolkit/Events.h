#pragma once
// Toolkit events. An event travels from the panel root down to the target's parent (trickle
// down: callbacks registered with TrickleDown::TrickleDown), reaches the target (its trickle-down
// callbacks, then the others), then, for events that bubble, climbs back to the root (bubble
// up); then the target's default-action step runs unless PreventDefault was called.
// Event kinds are C++ classes; EventTypeId<E>() is a kind's id. Change events and pointer
// events come from per-kind pools (GetPooled) and return to them when released.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/toolkit/Style.h"

namespace pf::tk {

class VisualElement;

enum class TrickleDown { NoTrickleDown = 0, TrickleDown = 1 };
enum class PropagationPhase { None = 0, TrickleDown, AtTarget, BubbleUp, DefaultAction };

namespace detail {
int NextEventTypeId();
}
template <typename E>
int EventTypeId() {
  static const int id = detail::NextEventTypeId();
  return id;
}

class EventBase {
 public:
  virtual ~EventBase() = default;
  virtual int eventTypeId() const = 0;
  virtual const char* typeName() const = 0;
  bool bubbles() const { return bubbles_; }
  bool tricklesDown() const { return tricklesDown_; }

  VisualElement* target() const { return target_.Get(); }
  void SetTarget(VisualElement* t) { target_ = t; }
  VisualElement* currentTarget() const { return currentTarget_.Get(); }
  PropagationPhase propagationPhase() const { return phase_; }
  double timestamp() const { return timestamp_; }

  void StopPropagation() { stopped_ = true; }
  void StopImmediatePropagation() { stopped_ = immediateStopped_ = true; }
  void PreventDefault() { defaultPrevented_ = true; }
  bool isPropagationStopped() const { return stopped_; }
  bool isImmediatePropagationStopped() const { return immediateStopped_; }
  bool isDefaultPrevented() const { return defaultPrevented_; }

 protected:
  EventBase(bool bubbles, bool tricklesDown) : bubbles_(bubbles), tricklesDown_(tricklesDown) {}
  void ResetBase();

 private:
  friend class Panel;
  friend class VisualElement;
  bool bubbles_;
  bool tricklesDown_;
  Ref<VisualElement> target_;
  Ref<VisualElement> currentTarget_;
  PropagationPhase phase_ = PropagationPhase::None;
  double timestamp_ = 0;
  bool stopped_ = false;
  bool immediateStopped_ = false;
  bool defaultPrevented_ = false;
};

// Pools of reusable events, one per kind. Pooled<E> returns the event to its pool.
template <typename E>
struct PoolReturn {
  void operator()(E* e) const;
};
template <typename E>
using Pooled = std::unique_ptr<E, PoolReturn<E>>;

template <typename E>
class EventPool {
 public:
  static Pooled<E> Get() {
    auto& free = Free();
    if (free.empty()) return Pooled<E>(new E());
    E* e = free.back().release();
    free.pop_back();
    e->Init();
    return Pooled<E>(e);
  }
  static void Release(E* e) {
    e->Init();
    Free().emplace_back(e);
  }
  static size_t freeCount() { return Free().size(); }

 private:
  static std::vector<std::unique_ptr<E>>& Free() {
    static std::vector<std::unique_ptr<E>> v;
    return v;
  }
};
template <typename E>
void PoolReturn<E>::operator()(E* e) const {
  EventPool<E>::Release(e);
}

template <typename Derived, bool kBubbles = true, bool kTrickles = true>
class EventOf : public EventBase {
 public:
  EventOf() : EventBase(kBubbles, kTrickles) {}
  int eventTypeId() const override { return EventTypeId<Derived>(); }
  static int TypeId() { return EventTypeId<Derived>(); }
  static Pooled<Derived> GetPooled() { return EventPool<Derived>::Get(); }
  void Init() {
    ResetBase();
    static_cast<Derived*>(this)->ResetFields();
  }
  void ResetFields() {}
};

// Pointer events (touches and the mouse). Ids: the mouse is 0, touch finger f is 1 + f.
struct PointerId {
  static constexpr int mousePointerId = 0;
  static constexpr int touchPointerIdBase = 1;
  static constexpr int maxPointers = 32;
};

// What every pointer event carries; localPosition follows the current target as it travels.
struct IPointerEvent {
  virtual ~IPointerEvent() = default;
  int pointerId = 0;
  std::string pointerType;       // "mouse" or "touch"
  Vec2 position;                 // panel position
  Vec2 localPosition;            // in the current target's space (set as the event travels)
  Vec2 deltaPosition;
  int button = 0;
  int clickCount = 0;
  bool isPrimary = true;
};

template <typename Derived, bool kBubbles = true, bool kTrickles = true>
class PointerEventOf : public EventOf<Derived, kBubbles, kTrickles>, public IPointerEvent {
 public:
  static Pooled<Derived> GetPooled(int id, Vec2 pos) {
    auto e = EventPool<Derived>::Get();
    e->pointerId = id;
    e->pointerType = id == PointerId::mousePointerId ? "mouse" : "touch";
    e->position = pos;
    e->localPosition = pos;
    return e;
  }
  void ResetFields() {
    pointerId = 0;
    pointerType.clear();
    position = localPosition = deltaPosition = {};
    button = clickCount = 0;
    isPrimary = true;
  }
};

class PointerDownEvent : public PointerEventOf<PointerDownEvent> {
 public:
  const char* typeName() const override { return "PointerDownEvent"; }
};
class PointerMoveEvent : public PointerEventOf<PointerMoveEvent> {
 public:
  const char* typeName() const override { return "PointerMoveEvent"; }
};
class PointerUpEvent : public PointerEventOf<PointerUpEvent> {
 public:
  const char* typeName() const override { return "PointerUpEvent"; }
};
class ClickEvent : public PointerEventOf<ClickEvent> {
 public:
  const char* typeName() const override { return "ClickEvent"; }
};
// The mouse-only forms. Enter and leave go to each element entered or left, without bubbling.
class MouseDownEvent : public PointerEventOf<MouseDownEvent> {
 public:
  const char* typeName() const override { return "MouseDownEvent"; }
};
class MouseUpEvent : public PointerEventOf<MouseUpEvent> {
 public:
  const char* typeName() const override { return "MouseUpEvent"; }
};
class MouseEnterEvent : public PointerEventOf<MouseEnterEvent, false, true> {
 public:
  const char* typeName() const override { return "MouseEnterEvent"; }
};
class MouseLeaveEvent : public PointerEventOf<MouseLeaveEvent, false, true> {
 public:
  const char* typeName() const override { return "MouseLeaveEvent"; }
};

class PointerCaptureOutEvent : public EventOf<PointerCaptureOutEvent> {
 public:
  int pointerId = 0;
  Ref<VisualElement> relatedTarget;  // the element that takes the capture, if any
  const char* typeName() const override { return "PointerCaptureOutEvent"; }
  void ResetFields() {
    pointerId = 0;
    relatedTarget.Reset();
  }
};

class GeometryChangedEvent : public EventOf<GeometryChangedEvent, false, false> {
 public:
  Rect oldRect{kNaN, kNaN, kNaN, kNaN};
  Rect newRect;
  const char* typeName() const override { return "GeometryChangedEvent"; }
  void ResetFields() {
    oldRect = {kNaN, kNaN, kNaN, kNaN};
    newRect = {};
  }
};

class AttachToPanelEvent : public EventOf<AttachToPanelEvent, false, false> {
 public:
  const char* typeName() const override { return "AttachToPanelEvent"; }
};
class DetachFromPanelEvent : public EventOf<DetachFromPanelEvent, false, false> {
 public:
  const char* typeName() const override { return "DetachFromPanelEvent"; }
};

template <typename Derived>
class TransitionEventOf : public EventOf<Derived> {
 public:
  std::vector<std::string> stylePropertyNames;
  double elapsedTime = 0;  // seconds into the transition
  void ResetFields() {
    stylePropertyNames.clear();
    elapsedTime = 0;
  }
};
class TransitionRunEvent : public TransitionEventOf<TransitionRunEvent> {
 public:
  const char* typeName() const override { return "TransitionRunEvent"; }
};
class TransitionStartEvent : public TransitionEventOf<TransitionStartEvent> {
 public:
  const char* typeName() const override { return "TransitionStartEvent"; }
};
class TransitionEndEvent : public TransitionEventOf<TransitionEndEvent> {
 public:
  const char* typeName() const override { return "TransitionEndEvent"; }
};
class TransitionCancelEvent : public TransitionEventOf<TransitionCancelEvent> {
 public:
  const char* typeName() const override { return "TransitionCancelEvent"; }
};

class FocusEvent : public EventOf<FocusEvent, false, true> {
 public:
  const char* typeName() const override { return "FocusEvent"; }
};
class BlurEvent : public EventOf<BlurEvent, false, true> {
 public:
  const char* typeName() const override { return "BlurEvent"; }
};

// A value control's change: previous and new value (bool, text, float, int).
template <typename T>
class ChangeEvent : public EventOf<ChangeEvent<T>> {
 public:
  T previousValue{};
  T newValue{};
  static Pooled<ChangeEvent> GetPooled(T previous, T next) {
    auto e = EventPool<ChangeEvent>::Get();
    e->previousValue = std::move(previous);
    e->newValue = std::move(next);
    return e;
  }
  const char* typeName() const override;
  void ResetFields() {
    previousValue = T{};
    newValue = T{};
  }
};
template <>
inline const char* ChangeEvent<bool>::typeName() const { return "ChangeEvent<bool>"; }
template <>
inline const char* ChangeEvent<std::string>::typeName() const { return "ChangeEvent<string>"; }
template <>
inline const char* ChangeEvent<float>::typeName() const { return "ChangeEvent<float>"; }
template <>
inline const char* ChangeEvent<int>::typeName() const { return "ChangeEvent<int>"; }
template <>
inline const char* ChangeEvent<Vec2>::typeName() const { return "ChangeEvent<Vector2>"; }

}  // namespace pf::tk
