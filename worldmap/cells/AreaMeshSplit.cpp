/*
 * Draws a territory's outline through its cells instead of a mesh of its own. OnShow stores the
 * record and a weak reference to the map, then RefreshMesh asks GetAroundAngle for the open sides
 * of each target and passes them to the cell. lastTileds carries the outlined cells from one
 * refresh to the next, so that cells which dropped out can be cleared.
 */
#include "worldmap/cells/AreaMeshSplit.h"

#include <algorithm>
#include <cmath>

#include "foundation/utility/UT_Helper.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

void AreaMeshSplit::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  lastTileds.clear();
}

void AreaMeshSplit::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  _lineData = std::dynamic_pointer_cast<AreaMeshSplitData>(entityData);
  pg = GameScene::Instance()->GetGround();
  RefreshMesh();
}

void AreaMeshSplit::OnHide(bool isShutdown, const std::any& userData) {
  if (_lineData && !pg.expired()) {
    const std::shared_ptr<GameScene> scene = GameScene::Instance();
    for (const pf::Ref<Tiled>& cell : _lineData->TargetTileds) {
      if (Tiled* t = cell.Get()) scene->RefreshTiledAreaLins(t);
    }
  }
  // Emptied so that the next show does not clear borders on cells that the scene has outlined
  // since.
  lastTileds.clear();
  Entity::OnHide(isShutdown, userData);
}

void AreaMeshSplit::RefreshMesh() {
  if (!_lineData || pg.expired()) return;
  std::vector<pf::Ref<Tiled>> outlined;
  for (const pf::Ref<Tiled>& ref : _lineData->TargetTileds) {
    Tiled* cell = ref.Get();
    if (cell == nullptr) continue;
    const LineLoopType loop = cell->NewControlline ? LineLoopType::HighLight : _lineData->NeedLopp;
    cell->RefreshAreaLine(GetAroundAngle(cell), loop);
    outlined.push_back(ref);
  }
  // With A and B outlined last time and B and C as targets now, only A is cleared here; B already
  // has its new border from the loop above.
  for (const pf::Ref<Tiled>& ref : lastTileds) {
    Tiled* cell = ref.Get();
    if (cell == nullptr) continue;
    const bool kept = std::any_of(outlined.begin(), outlined.end(), [cell](const pf::Ref<Tiled>& t) { return t.Get() == cell; });
    if (!kept) cell->RefreshAreaLine({}, LineLoopType::None);
  }
  lastTileds = std::move(outlined);
}

std::vector<int> AreaMeshSplit::GetAroundAngle(Tiled* tiled) const {
  std::vector<int> angles;
  const std::shared_ptr<Ground> map = pg.lock();
  if (tiled == nullptr || !map) return angles;
  for (Tiled* near : map->GetAreaTileds(tiled->pos, 1)) {
    if (GetTiledByPos(near->pos[0], near->pos[1]) != nullptr) continue;
    // nearbyint rounds halves to even in the default rounding mode.
    const int b = static_cast<int>(std::nearbyint(UT_Helper::GetAngle(near->position, tiled->position, pf::Vec3(0, 0, 1))));
    // Brings a signed bearing into 0..359: -30 becomes 330, and 360 becomes 0.
    angles.push_back(((b + 360) % 360 + 360) % 360);
  }
  return angles;
}

Tiled* AreaMeshSplit::GetTiledByPos(int x, int y) const {
  if (!_lineData) return nullptr;
  // Matches by column and row with a linear search, which GetAroundAngle repeats for every
  // neighbour, so the cost of a refresh grows with the square of the territory's size.
  for (const pf::Ref<Tiled>& ref : _lineData->TargetTileds) {
    Tiled* cell = ref.Get();
    if (cell != nullptr && cell->pos[0] == x && cell->pos[1] == y) return cell;
  }
  return nullptr;
}

}  // namespace hm
