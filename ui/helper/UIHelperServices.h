#pragma once
// What the UI helpers ask of the account layer above them. The start scene sets them once.
#include <functional>

namespace hm {

class UIHelperServices {
 public:
  struct Hooks {
    // Whether the account holds the maintenance notice. Unset: none is held.
    std::function<bool()> HasMaintainNotify;
    // Fetches the maintenance notice; the callback hears whether one is held afterwards.
    // Unset: the callback hears false at once.
    std::function<void(std::function<void(bool)> callback)> RequestMaintainNotify;
    // Whether the loading form exists and is visible. Unset: false.
    std::function<bool()> IsLoading;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static bool HasMaintainNotify();
  static bool IsLoading();
  static void RequestMaintainNotify(std::function<void(bool)> callback);
};

}  // namespace hm
