#pragma once
// The data of a map cell that the records and the player layer read: its map index, position
// and region, and what the server reports on it (controller, status, building). The world
// map's cell (Tiled) is one; code below the world map takes cells as TiledRecord.
#include <array>
#include <cstdint>

#include "foundation/records/Building.h"
#include "foundation/records/TiledOwner.h"
#include "foundation/records/TiledStatus.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hm {

class TiledRecord : public pf::Object {
 public:
  // The building's group when it has one, else the controller's.
  int64_t Gid() const { return building.gid > 0 ? building.gid : contorller.Gid; }

  // --- static record fields, copied from the map record at construction; read-only -------------
  int id = -1;                   // map index
  std::array<int32_t, 2> pos{};  // [x, y]
  pf::Vec3 position{};           // world position
  int32_t i32Region = 0;         // region (city) id

  // --- live state ------------------------------------------------------------------------------
  TiledOwner contorller;
  TiledStatus Status = TiledStatus::None;
  Building building;
};

}  // namespace hm
