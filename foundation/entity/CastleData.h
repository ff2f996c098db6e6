/*
 * Keeps a city's own copy of its Building record together with an asset path, a 2D position and a
 * tutorial flag. Later changes to the caller's Building do not reach the copy; MutableBuilding
 * edits it in place.
 */
#pragma once
// A player city.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"
#include "foundation/records/Building.h"

namespace hm {

class CastleData : public EntityData {
 public:
  CastleData() = default;
  CastleData(int entityId, pf::Vec3 position, const hm::Building& building, std::string assetpath)
      : EntityData(entityId), _building(building), _assetpath(std::move(assetpath)) {
    m_Position = position;
  }

  pf::Vec2 Pos() const { return pos; }
  void SetPos(pf::Vec2 value) { pos = value; }
  // The type is written hm::Building because this method's name hides it inside the class.
  const hm::Building& Building() const { return _building; }
  hm::Building& MutableBuilding() { return _building; }
  const std::string& AssetPath() const { return _assetpath; }

  void Clear() override {
    EntityData::Clear();
    pos = pf::Vec2::zero();
    _building = hm::Building{};
    _assetpath.clear();
    isTutorialCreate = false;
  }

  bool isTutorialCreate = false;

 private:
  // Separate from the inherited m_Position: the constructor leaves it at zero until SetPos is
  // called.
  pf::Vec2 pos{};
  hm::Building _building{};
  std::string _assetpath;
};

}  // namespace hm
