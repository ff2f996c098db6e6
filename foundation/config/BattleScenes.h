#pragma once
// A battle scene with the sky states (time) and ground type (surface) it serves.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct BattleScenes : ConfigBase {
  static constexpr RefAttribute Attribute{"heroes", "battle_scenes"};

  std::string name{};
  std::string asset{};
  std::string goPosition{};
  std::string posPrefab{};
  std::vector<int32_t> time{};
  int32_t surface{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("name", name);
    v("asset", asset);
    v("goPosition", goPosition);
    v("posPrefab", posPrefab);
    v("time", time);
    v("surface", surface);
  }
};

}  // namespace hm
