#pragma once
// One territory in view: the cells of its record get border pieces on the sides that face
// cells outside it; cells that left the territory since the last refresh lose theirs. Hidden,
// it hands its cells back to the scene, which outlines them from the map's own ownership.
// Works on the map the scene held when shown and does nothing once that map is gone.
#include <memory>
#include <vector>

#include "foundation/entity/AreaMeshSplitData.h"
#include "foundation/entity/Entity.h"
#include "platform/core/Ref.h"

namespace hm {

class Ground;
class Tiled;

class AreaMeshSplit : public Entity {
 public:
  // The cells outlined by the last refresh.
  std::vector<pf::Ref<Tiled>> lastTileds;
  std::shared_ptr<AreaMeshSplitData> _lineData;
  // The world-map phase's map.
  std::weak_ptr<Ground> pg;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  // Outlines the target cells (HighLight for a newly taken one, else the record's loop type)
  // and clears the cells that are no longer targets.
  void RefreshMesh();
  // Bearings (30, 90, ..., 330) of the sides towards neighbours that are not targets; none
  // towards the map's edge; empty for a null cell.
  std::vector<int> GetAroundAngle(Tiled* tiled) const;
  // The target cell at the column and row; null when none is.
  Tiled* GetTiledByPos(int x, int y) const;
};

}  // namespace hm
