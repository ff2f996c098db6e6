#pragma once
// What the adapt manager calls on each registered adapter when it applies an orientation.

namespace hm {

class IAdaptBase {
 public:
  virtual ~IAdaptBase() = default;
  virtual void OnChange() = 0;
  virtual void OnLandscape() = 0;
  virtual void OnPortrait() = 0;
};

}  // namespace hm
