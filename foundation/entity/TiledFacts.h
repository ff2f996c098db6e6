#pragma once
// What the records read of a map cell. The map model's cell carries its id and world position;
// a cell type without them (the player layer's reduced cell) answers -1 and zero.
#include <vector>

#include "link/player/WorldMapHooks.h"
#include "platform/core/Math.h"

namespace hm::tiled_facts {

template <typename T>
int IdOf(const T& tiled) {
  if constexpr (requires { tiled.id; }) {
    return static_cast<int>(tiled.id);
  } else {
    return -1;
  }
}

template <typename T>
pf::Vec3 PositionOf(const T& tiled) {
  if constexpr (requires { tiled.position; }) {
    return tiled.position;
  } else {
    return pf::Vec3::zero();
  }
}

template <typename T>
std::vector<int> PosOf(const T& tiled) {
  return std::vector<int>(tiled.pos.begin(), tiled.pos.end());
}

}  // namespace hm::tiled_facts
