/*
 * Keeps one process-wide screen state that the getters read and the setters change, without
 * locking. A safe area counts only while its flag is set.
 */
#include "platform/engine/Screen.h"

#include "platform/core/Log.h"

namespace pf {
namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = 160.0f;
  bool hasSafeArea = false;
  Rect safeArea;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};
ScreenState& State() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

Rect Screen::safeArea() {
  const ScreenState& s = State();
  if (s.hasSafeArea) return s.safeArea;
  // Worked out from the current size, so it follows SetResolution: 1280 x 720 gives (0, 0, 1280,
  // 720).
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

ScreenOrientation Screen::orientation() { return State().orientation; }

void Screen::SetResolution(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error(Cat("[Screen.SetResolution] Refused size ", width, "x", height));
    return;
  }
  State().width = width;
  State().height = height;
}

void Screen::SetSafeArea(Rect area) {
  State().safeArea = area;
  State().hasSafeArea = true;
}

// The old rectangle stays stored but is not read while the flag is off.
void Screen::ClearSafeArea() { State().hasSafeArea = false; }

void Screen::SetOrientation(ScreenOrientation orientation) { State().orientation = orientation; }

void Screen::SetDpi(float dpi) {
  // Zero, negative and NaN values fail this test and leave the dpi as it was.
  if (dpi > 0) State().dpi = dpi;
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace pf
