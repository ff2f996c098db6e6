#pragma once
// Touches, mouse and keys of the current frame, fed by scripts (tests, the headless client).
// Process-wide, main thread.
//
// Scripted events queue up and apply at the start of the next frame, in order. An event for a
// finger, mouse button or key that already changed in that frame waits for the frame after,
// together with everything queued behind it, so BeginTouch + EndTouch queued at once give a
// press in one frame and a release in the next.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/PhaseHook.h"

namespace pf {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  LeftShift = 304,
  LeftControl = 306,
  LeftAlt = 308,
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;

  // Reading: the state of the current frame.
  static int touchCount();
  // A default touch (and a log line) when out of range.
  static Touch GetTouch(int index);
  static std::vector<Touch> touches();
  static Vec3 mousePosition();
  static Vec2 mouseScrollDelta();
  // True once any mouse event was scripted (a phone has no mouse until a script uses one).
  static bool mousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();
  // Characters typed this frame; "\b" is a backspace, "\n" the return key.
  static const std::string& inputString();

  // Scripting: applied from the next frame on.
  static void BeginTouch(int fingerId, Vec2 position);
  static void MoveTouch(int fingerId, Vec2 position);
  static void EndTouch(int fingerId);
  static void EndTouch(int fingerId, Vec2 position);
  static void CancelTouch(int fingerId);
  static void MoveMouse(Vec2 position);
  static void PressMouse(int button = 0);
  static void ReleaseMouse(int button = 0);
  static void ScrollMouse(Vec2 delta);
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  static void TypeText(std::string text);
  // Scripted events not yet applied.
  static int pendingEventCount();

  // Advances to the given frame of the world's clock (once per frame; later calls for the
  // same frame do nothing): ended touches go, the rest turn stationary, per-frame flags
  // clear, then queued events apply.
  static void BeginFrame(int64_t frame, float deltaTime);
  // Calls BeginFrame at the start of every frame of the world.
  [[nodiscard]] static PhaseHook Attach(World& world);
  // Drops every touch, button, key and queued event.
  static void Reset();
};

}  // namespace pf
