#pragma once
// The calls of the player model into the world-map scene and its map, which the scene
// installs with Set; each entry says what happens while it is unset. The map's cells reach the
// player layer as TiledRecord.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace hm {

class AddGridArgsKey;
class TiledRecord;

class WorldMapHooks {
 public:
  struct Hooks {
    // GameScene.OnAddGrid: a cell is about to join the player's territory. Unset: no map.
    std::function<void(void* sender, AddGridArgsKey& e)> OnAddGrid;
    // GameScene.GetRegionUnit: the camp owning the region, 0 when unowned, -1 for a region the
    // scene does not know. Unset: -1.
    std::function<int64_t(int regionId)> GetRegionUnit;
    // Ground.GetAreaTileds: the cells within hex distance radius of pos, row by row (the
    // centre among them). Unset: no map, no cells.
    std::function<std::vector<TiledRecord*>(const std::array<int32_t, 2>& pos, int radius)> GetAreaTileds;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();
  static void OnAddGrid(void* sender, AddGridArgsKey& e);
  static int64_t GetRegionUnit(int regionId);
  // Null while the map is not installed.
  static std::optional<std::vector<TiledRecord*>> GetAreaTileds(const std::array<int32_t, 2>& pos, int radius);
};

}  // namespace hm
