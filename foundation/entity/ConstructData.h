/*
 * Holds the facts a construction site is shown with: cell, owner, ids, kind, name, troops, asset
 * path and an optional offset. The constructor sets them all at once and the getters only read
 * them. Those returning a reference point into the record, so what they refer to changes when
 * Clear runs.
 */
#pragma once
// A building under construction.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/BuildTid.h"
#include "foundation/entity/EntityData.h"

namespace hm {

class ConstructData : public EntityData {
 public:
  ConstructData() = default;
  // Troops and offset are optional, so a caller can pass std::nullopt for "not given", which
  // readers can tell apart from an empty list.
  ConstructData(int entityId, pf::Vec3 position, int tiledId, int owner, int64_t gid, int configId, std::string name,
                BuildTid buildTid, std::optional<std::vector<int64_t>> troops, std::string assetpath,
                std::optional<std::vector<double>> offset)
      : EntityData(entityId),
        owner(owner),
        gid(gid),
        m_iConfigID(configId),
        name(std::move(name)),
        buildTid(buildTid),
        tiledId(tiledId),
        troops(std::move(troops)),
        _assetpath(std::move(assetpath)),
        offset(std::move(offset)) {
    // The offset is stored beside the position and not added to it, so whoever places the object
    // has to combine the two.
    m_Position = position;
  }

  int Owner() const { return owner; }
  int64_t Gid() const { return gid; }
  int ConfigID() const { return m_iConfigID; }
  const std::string& Name() const { return name; }
  BuildTid Tid() const { return buildTid; }
  int TiledId() const { return tiledId; }
  const std::optional<std::vector<int64_t>>& Troops() const { return troops; }
  const std::string& AssetPath() const { return _assetpath; }
  const std::optional<std::vector<double>>& Offset() const { return offset; }

  void Clear() override {
    EntityData::Clear();
    owner = 0;
    gid = 0;
    m_iConfigID = 0;
    name.clear();
    buildTid = BuildTid::None;
    // Back to -1, the same "no cell" mark as the member's initial value, since 0 may be a real
    // cell id.
    tiledId = -1;
    troops.reset();
    _assetpath.clear();
    offset.reset();
  }

 private:
  int owner = 0;
  int64_t gid = 0;
  int m_iConfigID = 0;
  std::string name;
  BuildTid buildTid = BuildTid::None;
  int tiledId = -1;
  std::optional<std::vector<int64_t>> troops;
  std::string _assetpath;
  std::optional<std::vector<double>> offset;
};

}  // namespace hm
