#pragma once
// The device screen: size in pixels, safe area, orientation. Process-wide, main thread.
// Defaults to a 1920 x 1080 landscape-left screen with no insets; tests and the app set it.
#include "platform/core/Math.h"

namespace pf {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

class Screen {
 public:
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;

  static int width();
  static int height();
  static float dpi();
  // The part of the screen free of notches, in pixels (origin bottom left). The whole screen
  // unless one was set.
  static Rect safeArea();
  static ScreenOrientation orientation();

  // Sizes below 1 are refused with a log line.
  static void SetResolution(int width, int height);
  static void SetSafeArea(Rect area);
  // Back to the whole screen.
  static void ClearSafeArea();
  static void SetOrientation(ScreenOrientation orientation);
  static void SetDpi(float dpi);
  // Default size, orientation, dpi and safe area.
  static void Reset();
};

}  // namespace pf
