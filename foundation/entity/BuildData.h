/*
 * Holds the facts a building entity is shown with: its cell, owner, kind, name, troops and asset
 * path. They are set together by the long constructor, read through getters, and put back to their
 * defaults by Clear.
 */
#pragma once
// A building on a cell.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/BuildTid.h"
#include "foundation/entity/EntityData.h"

namespace hm {

class BuildData : public EntityData {
 public:
  BuildData() = default;
  BuildData(int entityId, pf::Vec3 position, int tiledId, int owner, int64_t gid, std::string name,
            BuildTid buildTid, std::optional<std::vector<int64_t>> troops, std::string assetpath)
      : EntityData(entityId),
        owner(owner),
        gid(gid),
        name(std::move(name)),
        buildTid(buildTid),
        tiledId(tiledId),
        troops(std::move(troops)),
        _assetpath(std::move(assetpath)) {
    m_Position = position;
  }

  int Owner() const { return owner; }
  int64_t Gid() const { return gid; }
  const std::string& Name() const { return name; }
  BuildTid Tid() const { return buildTid; }
  int TiledId() const { return tiledId; }
  const std::optional<std::vector<int64_t>>& Troops() const { return troops; }
  const std::string& AssetPath() const { return _assetpath; }

  // The values here match the member initialisers below, so a field added to the class needs a
  // line in both places.
  void Clear() override {
    EntityData::Clear();
    owner = 0;
    gid = 0;
    name.clear();
    buildTid = BuildTid::None;
    // The "no cell" value is -1, which keeps 0 usable as a cell id.
    tiledId = -1;
    // No list and an empty list are different states; reset() restores the first, as in a
    // default-built record.
    troops.reset();
    _assetpath.clear();
  }

 private:
  int owner = 0;
  int64_t gid = 0;
  std::string name;
  BuildTid buildTid = BuildTid::None;
  int tiledId = -1;
  std::optional<std::vector<int64_t>> troops;
  std::string _assetpath;
};

}  // namespace hm
