/*
 * Pairs a copy of a Building record with the asset path to show it with; the copy can be read but
 * not edited through this class.
 */
#pragma once
// A city.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"
#include "foundation/records/Building.h"

namespace hm {

class CityData : public EntityData {
 public:
  CityData() = default;
  CityData(int entityId, pf::Vec3 position, const hm::Building& building, std::string assetpath)
      : EntityData(entityId), _building(building), _assetpath(std::move(assetpath)) {
    m_Position = position;
  }

  const hm::Building& Building() const { return _building; }
  const std::string& AssetPath() const { return _assetpath; }

  void Clear() override {
    EntityData::Clear();
    // Assigning a fresh Building drops the old copy's contents, so a reused record starts without
    // them.
    _building = hm::Building{};
    _assetpath.clear();
  }

 private:
  hm::Building _building{};
  std::string _assetpath;
};

}  // namespace hm
