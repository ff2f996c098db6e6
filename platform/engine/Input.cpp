/*
 * Turns queued input events into a state that stays steady for a whole frame. The methods that
 * simulate input only append to a queue; BeginFrame clears what lasted one frame, then applies
 * events in order until one would change something already changed in that frame. The query
 * methods read the resulting state, so an event shows up only after the next BeginFrame. All of it
 * lives in one process-wide state without a lock, so calls must not overlap across threads.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace pf {
namespace {

enum class EventKind { TouchBegin, TouchMove, TouchEnd, TouchCancel, MouseMove, MouseDown, MouseUp, Scroll, KeyDown, KeyUp, Text };

struct Event {
  EventKind kind;
  int id = 0;  // finger, button or key
  // For a scroll event this holds the delta, not a place on the screen.
  Vec2 position;
  // False for a touch that ends or is cancelled without a position, which then keeps its last one.
  bool hasPosition = false;
  std::string text;
};

// The held sets carry over from frame to frame, while down, up, scroll and text last one frame.
// Pending events wait here until BeginFrame takes them.
struct InputState {
  std::vector<Touch> touches;
  Vec2 mouse;
  Vec2 scroll;
  std::array<bool, Input::kMouseButtons> held{};
  std::array<bool, Input::kMouseButtons> down{};
  std::array<bool, Input::kMouseButtons> up{};
  std::set<int> keysHeld, keysDown, keysUp;
  std::string text;
  std::deque<Event> pending;
  // The last frame begun; -1 means none yet.
  int64_t frame = -1;
  bool mousePresent = false;
};

InputState& S() {
  static InputState s;
  return s;
}

// The pointer goes into the touches vector, so it must not be kept past an insertion or removal.
Touch* FindTouch(int fingerId) {
  for (auto& t : S().touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Queue(Event e) { S().pending.push_back(std::move(e)); }

// Guards the fixed-size button arrays. Presses and releases are checked before they are queued,
// which is why Apply can index by id without a check.
bool ValidButton(int button, const char* who) {
  if (button >= 0 && button < Input::kMouseButtons) return true;
  Log::Error(Cat("[Input.", who, "] No mouse button ", button));
  return false;
}

// The key of what an event changes, for the one-change-per-frame rule; empty for none.
std::string ChangeKey(const Event& e) {
  switch (e.kind) {
    case EventKind::TouchBegin:
    case EventKind::TouchMove:
    case EventKind::TouchEnd:
    // The prefix keeps finger 1, button 1 and key 1 apart, as "t1", "b1" and "k1".
    case EventKind::TouchCancel: return Cat("t", e.id);
    case EventKind::MouseDown:
    case EventKind::MouseUp: return Cat("b", e.id);
    case EventKind::MouseMove: return "m";
    case EventKind::KeyDown:
    case EventKind::KeyUp: return Cat("k", e.id);
    case EventKind::Scroll:
    // Scroll and text add up, so any number of them fits in one frame.
    case EventKind::Text: return {};
  }
  return {};
}

void Apply(const Event& e, float dt) {
  InputState& s = S();
  if (e.kind == EventKind::MouseMove || e.kind == EventKind::MouseDown || e.kind == EventKind::MouseUp ||
      e.kind == EventKind::Scroll)
    s.mousePresent = true;
  switch (e.kind) {
    case EventKind::TouchBegin:
      // A second begin for the same finger is dropped, which keeps finger ids unique in the list.
      if (FindTouch(e.id)) {
        Log::Warning(Cat("[Input.BeginTouch] Finger ", e.id, " is already down"));
        return;
      }
      s.touches.push_back(Touch{e.id, e.position, Vec2::zero(), dt, 1, TouchPhase::Began});
      return;
    case EventKind::TouchMove:
    case EventKind::TouchEnd:
    case EventKind::TouchCancel: {
      Touch* t = FindTouch(e.id);
      if (!t) {
        Log::Warning(Cat("[Input] Finger ", e.id, " is not down"));
        return;
      }
      // Without a position the delta stays at the zero that BeginFrame set.
      if (e.hasPosition) {
        t->deltaPosition = e.position - t->position;
        t->position = e.position;
      }
      t->deltaTime = dt;
      // An ended or cancelled touch stays listed for this frame, so readers can see its last
      // phase; the next BeginFrame removes it.
      t->phase = e.kind == EventKind::TouchMove ? TouchPhase::Moved
                 : e.kind == EventKind::TouchEnd ? TouchPhase::Ended
                                                 : TouchPhase::Canceled;
      return;
    }
    case EventKind::MouseMove: s.mouse = e.position; return;
    case EventKind::MouseDown:
      // Only a change from released to held counts as down, so pressing a held button again
      // reports nothing new. The release below mirrors this.
      if (!s.held[e.id]) s.down[e.id] = true;
      s.held[e.id] = true;
      return;
    case EventKind::MouseUp:
      if (s.held[e.id]) s.up[e.id] = true;
      s.held[e.id] = false;
      return;
    case EventKind::Scroll: s.scroll += e.position; return;
    case EventKind::KeyDown:
      // insert reports whether the key was new, so a repeated press gives no second down.
      if (s.keysHeld.insert(e.id).second) s.keysDown.insert(e.id);
      return;
    case EventKind::KeyUp:
      // erase returns 0 for a key that was not held, so a stray release is ignored.
      if (s.keysHeld.erase(e.id)) s.keysUp.insert(e.id);
      return;
    case EventKind::Text: s.text += e.text; return;
  }
}

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    Log::Error(Cat("[Input.GetTouch] Index out of range: ", index));
    return Touch{};
  }
  return S().touches[index];
}

std::vector<Touch> Input::touches() { return S().touches; }
Vec3 Input::mousePosition() { return Vec3(S().mouse); }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return S().mousePresent; }

bool Input::GetMouseButton(int button) { return ValidButton(button, "GetMouseButton") && S().held[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button, "GetMouseButtonDown") && S().down[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button, "GetMouseButtonUp") && S().up[button]; }
bool Input::GetKey(KeyCode key) { return S().keysHeld.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return S().keysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp.count(static_cast<int>(key)) > 0; }
bool Input::anyKey() {
  const InputState& s = S();
  return !s.keysHeld.empty() || std::any_of(s.held.begin(), s.held.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
  const InputState& s = S();
  return !s.keysDown.empty() || std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; });
}
// Returns a reference to live state: the text changes at the next BeginFrame, so copy it to keep
// it.
const std::string& Input::inputString() { return S().text; }

void Input::BeginTouch(int fingerId, Vec2 position) { Queue({EventKind::TouchBegin, fingerId, position, true, {}}); }
void Input::MoveTouch(int fingerId, Vec2 position) { Queue({EventKind::TouchMove, fingerId, position, true, {}}); }
void Input::EndTouch(int fingerId) { Queue({EventKind::TouchEnd, fingerId, {}, false, {}}); }
void Input::EndTouch(int fingerId, Vec2 position) { Queue({EventKind::TouchEnd, fingerId, position, true, {}}); }
void Input::CancelTouch(int fingerId) { Queue({EventKind::TouchCancel, fingerId, {}, false, {}}); }
void Input::MoveMouse(Vec2 position) { Queue({EventKind::MouseMove, 0, position, true, {}}); }
void Input::PressMouse(int button) {
  if (ValidButton(button, "PressMouse")) Queue({EventKind::MouseDown, button, {}, false, {}});
}
void Input::ReleaseMouse(int button) {
  if (ValidButton(button, "ReleaseMouse")) Queue({EventKind::MouseUp, button, {}, false, {}});
}
void Input::ScrollMouse(Vec2 delta) { Queue({EventKind::Scroll, 0, delta, true, {}}); }
void Input::PressKey(KeyCode key) { Queue({EventKind::KeyDown, static_cast<int>(key), {}, false, {}}); }
void Input::ReleaseKey(KeyCode key) { Queue({EventKind::KeyUp, static_cast<int>(key), {}, false, {}}); }
void Input::TypeText(std::string text) {
  if (!text.empty()) Queue({EventKind::Text, 0, {}, false, std::move(text)});
}
int Input::pendingEventCount() { return static_cast<int>(S().pending.size()); }

void Input::BeginFrame(int64_t frame, float deltaTime) {
  InputState& s = S();
  // A repeated call for the same frame must do nothing, or it would wipe the down and up flags
  // before everyone has read them.
  if (frame == s.frame) return;
  s.frame = frame;
  s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                 [](const Touch& t) {
                                   return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                 }),
                  s.touches.end());
  // Runs before the events are applied, so a finger without an event this frame reads as
  // stationary with no movement.
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2::zero();
    t.deltaTime = deltaTime;
  }
  s.down.fill(false);
  s.up.fill(false);
  s.keysDown.clear();
  s.keysUp.clear();
  s.scroll = Vec2::zero();
  s.text.clear();

  std::set<std::string> changed;
  while (!s.pending.empty()) {
    const Event& e = s.pending.front();
    std::string key = ChangeKey(e);
    // Stops instead of skipping, so later events cannot overtake this one. If a key is pressed and
    // released between two frames, the press is applied in the first and the release, with
    // everything behind it, waits for the next. That way the down is not lost.
    if (!key.empty() && !changed.insert(key).second) break;
    Apply(e, deltaTime);
    // Popped only after Apply, because e refers to the front element.
    s.pending.pop_front();
  }
}

PhaseHook Input::Attach(World& world) {
  // Forgets the last frame number, so a new world whose count happens to match the old one is not
  // taken for a repeated call.
  S().frame = -1;
  World* w = &world;
  // The callback holds a plain pointer, so it must not run once the world is gone. Unscaled time
  // keeps touch delta times independent of the time scale.
  return world.OnPhase(FramePhase::Input, [w] { BeginFrame(w->clock().frameCount(), w->clock().unscaledDeltaTime()); });
}

// Also drops pending events and held buttons and keys, with no up reported for them.
void Input::Reset() { S() = InputState{}; }

}  // namespace pf
