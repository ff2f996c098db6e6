#pragma once
// Configuration rows the map model reads. Unset entries read the game's configuration tables
// (GameEntry.GameCfg); without those they answer nothing.
#include <functional>

namespace hm {

struct TilesConfig;

class MapServices {
 public:
  struct Hooks {
    // The "tiles" row of a configuration id; null when the table or the row is missing.
    std::function<const TilesConfig*(int id)> GetTiles;
  };

  static void Set(Hooks hooks);
  static const TilesConfig* Tiles(int id);
};

}  // namespace hm
