/*
 * Holds what a placeholder is shown with: its cell, owner, pose and asset path, where a cell of -1
 * means none.
 */
#pragma once
// A placeholder object on a cell.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"

namespace hm {

class EmptyData : public EntityData {
 public:
  EmptyData() = default;
  EmptyData(int entityId, int tiledId, int owner, pf::Vec3 position, pf::Quat rotation, std::string assetPath)
      : EntityData(entityId), tiledId(tiledId), owner(owner), _assetPath(std::move(assetPath)) {
    m_Position = position;
    // Both halves of the pose go to the base, where Entity::OnShow reads them to place the object.
    m_Rotation = rotation;
  }

  int TiledId() const { return tiledId; }
  int Owner() const { return owner; }
  const std::string& AssetPath() const { return _assetPath; }

  // The base clears its own fields first, then the three declared here return to their initial
  // values.
  void Clear() override {
    EntityData::Clear();
    tiledId = -1;
    owner = 0;
    _assetPath.clear();
  }

 private:
  int tiledId = -1;
  int owner = 0;
  std::string _assetPath;
};

}  // namespace hm
