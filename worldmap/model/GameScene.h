#pragma once
// The world-map scene, a plain-class singleton: the first access creates it, Dispose empties
// the slot. The world-map phase hands it the map it built.
#include "foundation/utility/Singleton.h"
#include "platform/core/Math.h"

namespace hm {

class Ground;

class GameScene : public Singleton<GameScene> {
 public:
  // The map of the world-map phase; null outside it. Owned by the phase.
  Ground* ground = nullptr;

  // Ground.TiledPos2Index; x + y * MAP_WIDTH while there is no map.
  int TiledPos2Index(int x, int y) const;
  // World position of the cell; the zero vector when there is no such cell.
  pf::Vec3 GetTiledPos(int x, int y) const;
  pf::Vec3 GetTiledPos(int index) const;
  // Ground kind 0, 1 or 2 of a cell; 0 while the scene has no ground link.
  int Geti32Ground(int posx, int posy) const;
};

}  // namespace hm
