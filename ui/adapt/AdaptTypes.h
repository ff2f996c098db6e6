#pragma once
// Registers the adapt manager, the orientation adapters and UISafeArea with the prefab
// loader, once per process.

namespace hm {

class AdaptTypes {
 public:
  static void Register();
};

}  // namespace hm
