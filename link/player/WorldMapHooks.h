#pragma once
// The part of the world map that the player model and the rule queries use: the cell facts
// they read and the two calls into the world-map scene. The world map's own Tiled and
// Building replace these declarations, and its scene installs the calls with Set.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Object.h"

namespace hm {

class AddGridArgsKey;

enum class TiledStatus : int { None = 0, Control = 1, Occupied = 2 };

struct TiledController {
  int32_t OwnerId = 0;
  int64_t Gid = 0;
};

struct Building {
  int32_t owner = 0;
  int64_t gid = 0;
  std::optional<std::vector<std::array<int32_t, 2>>> pos_list;
  int64_t protected_time = 0;  // server milliseconds
};

class Tiled : public pf::Object {
 public:
  std::array<int32_t, 2> pos{};  // column, row
  int32_t i32Region = 0;
  TiledController contorller;
  TiledStatus Status = TiledStatus::None;
  Building building;

  // The building's group when it has one, else the controller's.
  int64_t Gid() const { return building.gid > 0 ? building.gid : contorller.Gid; }
};

class WorldMapHooks {
 public:
  struct Scene {
    // GameScene.OnAddGrid: a cell is about to join the player's territory. Unset: no map.
    std::function<void(void* sender, AddGridArgsKey& e)> OnAddGrid;
    // GameScene.GetRegionUnit: the group holding the region, -1 for none. Unset: -1.
    std::function<int64_t(int regionId)> GetRegionUnit;
  };

  static void Set(Scene scene);
  static void OnAddGrid(void* sender, AddGridArgsKey& e);
  static int64_t GetRegionUnit(int regionId);
};

}  // namespace hm
