#pragma once
// The phone whose safe area UISafeArea simulates inside the scene editor.

namespace hm {

enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2, Pixel3XL_LSL = 3, Pixel3XL_LSR = 4, CurrentScreen_NotchSize = 5 };

}  // namespace hm
