#pragma once
// Registers the recycling list types with the prefab loader and installs their Lua export,
// once per process.

namespace hm {

class ListTypes {
 public:
  static void Register();
};

}  // namespace hm
