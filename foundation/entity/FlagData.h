/*
 * Carries a flag's cell, owner, asset path and pose from the code that shows it to the entity that
 * displays it. The rotation goes into the base record, but the position does not, so the two are
 * read from different places.
 */
#pragma once
// A cell flag. Its position is kept apart (TiledPossition); the base position stays zero.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"

namespace hm {

class FlagData : public EntityData {
 public:
  FlagData() = default;
  FlagData(int entityId, int tiledId, int owner, pf::Vec3 position, std::string assetPath, pf::Quat rotation)
      : EntityData(entityId), tiledId(tiledId), owner(owner), m_poxition(position), _assetPath(std::move(assetPath)) {
    m_Rotation = rotation;
  }

  int TiledId() const { return tiledId; }
  int Owner() const { return owner; }
  // Use this to place the flag; Position() stays at zero unless someone calls SetPosition.
  pf::Vec3 TiledPossition() const { return m_poxition; }
  const std::string& AssetPath() const { return _assetPath; }

  void Clear() override {
    EntityData::Clear();
    // Back to the same "no cell" value a default record has.
    tiledId = -1;
    owner = 0;
    m_poxition = pf::Vec3::zero();
    _assetPath.clear();
  }

 private:
  int tiledId = -1;
  int owner = 0;
  pf::Vec3 m_poxition{};
  std::string _assetPath;
};

}  // namespace hm
