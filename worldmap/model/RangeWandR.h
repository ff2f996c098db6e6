#pragma once
// One piece style of a mountain range: width, yaw in degrees and offset from its node.
// Prefab form {"mwidth", "mrotate", "offset": [x, y, z]}; members not named keep 0.
#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace pf {
struct PrefabContext;
}  // namespace pf

namespace hm {

struct RangeWandR {
  RangeWandR() = default;
  RangeWandR(float width, float rotate, pf::Vec3 off) : mwidth(width), mrotate(rotate), offset(off) {}

  float mwidth = 0;
  float mrotate = 0;
  pf::Vec3 offset{};

  bool Read(const nlohmann::json& v, const pf::PrefabContext& ctx);
};

}  // namespace hm
