#pragma once
// The two calls of the player model into the world-map scene, which the scene installs with
// Set; each entry says what happens while it is unset. The map's cells reach the player layer
// as TiledRecord.
#include <cstdint>
#include <functional>

namespace hm {

class AddGridArgsKey;

class WorldMapHooks {
 public:
  struct Hooks {
    // GameScene.OnAddGrid: a cell is about to join the player's territory. Unset: no map.
    std::function<void(void* sender, AddGridArgsKey& e)> OnAddGrid;
    // GameScene.GetRegionUnit: the group holding the region, -1 for none. Unset: -1.
    std::function<int64_t(int regionId)> GetRegionUnit;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();
  static void OnAddGrid(void* sender, AddGridArgsKey& e);
  static int64_t GetRegionUnit(int regionId);
};

}  // namespace hm
