/*
 * Forwards cell queries to the current map, falling back to row arithmetic over the static map
 * width or to the zero vector; asking for a position can create the cell on the way.
 */
#include "worldmap/model/GameScene.h"

#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"

namespace hm {

int GameScene::TiledPos2Index(int x, int y) const {
  return ground ? ground->TiledPos2Index(x, y) : x + y * Ground::MAP_WIDTH;
}

pf::Vec3 GameScene::GetTiledPos(int x, int y) const {
  Tiled* cell = ground ? ground->GetTiledByPos(x, y) : nullptr;
  return cell ? cell->position : pf::Vec3::zero();
}

pf::Vec3 GameScene::GetTiledPos(int index) const {
  Tiled* cell = ground ? ground->GetTiledByIndex(index) : nullptr;
  return cell ? cell->position : pf::Vec3::zero();
}

int GameScene::Geti32Ground(int posx, int posy) const {
  (void)posx;
  (void)posy;
  return 0;
}

}  // namespace hm
