#pragma once
// What the map model and its cells ask of the map's owner and the configuration tables. The
// start scene sets them once; each entry says what happens while it is unset.
#include <functional>

namespace hm {

class Tiled;
struct TilesConfig;

class MapServices {
 public:
  struct Hooks {
    // The "tiles" row of a configuration id; null when the table or the row is missing.
    // Unset: null.
    std::function<const TilesConfig*(int id)> GetTiles;
    // Ground kind 0, 1 or 2 of the cell at a position. Unset: 0.
    std::function<int(int x, int y)> Geti32Ground;
    // The cell at a position on the current map; null off the map or without one. Unset: null.
    std::function<Tiled*(int x, int y)> GetTiledByPos;
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static const TilesConfig* Tiles(int id);
  static int Geti32Ground(int x, int y);
  static Tiled* GetTiledByPos(int x, int y);
};

}  // namespace hm
